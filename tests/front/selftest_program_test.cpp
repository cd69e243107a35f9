// --selftest-gfx run by the real program: what it draws where, by palette
// index, with and without its sprite, and its missing data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/bmp_reader.h"
#include "fixtures/front_flow.h"
#include "fixtures/run_program.h"
#include "fixtures/screen_files.h"
#include "fixtures/sprite_sets.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

class SelfTestProgram : public testing::Test {
   protected:
    fx::ProgramRun run(const std::vector<std::string>& extra) {
        // A fresh folder each run: files a case leaves out are not there from before.
        const auto folder = cwd.path() / ("Game" + std::to_string(runs++));
        game.writeTo(folder);
        std::vector<std::string> args = {"--data", folder.string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return fx::runProgram(ZV_BINARY, args, cwd.path(), 120);
    }
    fx::IndexedBmp shot() {
        const fx::ProgramRun r = run({"--shot", "shot.bmp", "--shot-after", "1.5", "--selftest-gfx"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        auto bmp = fx::readIndexedBmp(cwd.path() / "shot.bmp");
        EXPECT_TRUE(bmp) << r.err;
        return bmp.value_or(fx::IndexedBmp{.width = 320, .height = 200, .pixels = std::vector<uint8_t>(64000)});
    }
    fx::TempDir cwd;
    fx::SyntheticGame game;
    int runs = 0;
};

bool patternOn(uint8_t pattern, int x, int y) {
    const unsigned nibble = (y & 1) ? pattern >> 4 : pattern & 15;
    return (nibble >> (3 - (x & 3))) & 1;
}

TEST_F(SelfTestProgram, PrimitivesFontsPointersAndSprites) {
    const fx::IndexedBmp b = shot();
    // Text in white: the 4x6 line at (4, 4), the three fonts below it.
    EXPECT_GT(b.count(4, 4, 90, 10, 15), 20);
    EXPECT_GT(b.count(4, 12, 120, 50, 15), 60);
    // The circles: 0x28 in the ring, the inner disc dithered 0x0F over it.
    EXPECT_EQ(b.at(170 + 20, 90), 0x28);
    EXPECT_EQ(b.at(170 - 20, 90), 0x28);
    for (int x = 165; x < 175; ++x) EXPECT_EQ(b.at(x, 90), patternOn(0x5A, x, 90) ? 0x0F : 0x28) << x;
    // The triangle and the quadrilateral.
    EXPECT_EQ(b.at(245, 105), 0x0C);
    EXPECT_EQ(b.at(225, 175), 0x09);
    // The dithered rectangle in its outline.
    for (int x = 10; x < 14; ++x) EXPECT_EQ(b.at(x, 170), patternOn(0xA5, x, 170) ? 0x0E : 0) << x;
    EXPECT_EQ(b.at(2, 148), 0x0F);
    EXPECT_EQ(b.at(65, 191), 0x0F);
    // The clipped line stays inside (100, 140, 80, 50).
    int inside = 0, outside = 0;
    for (int y = 120; y < 200; ++y)
        for (int x = 80; x < 210; ++x)
            if (b.at(x, y) == 0x0A) (x >= 100 && x < 180 && y >= 140 && y < 190 ? inside : outside) += 1;
    EXPECT_GT(inside, 30);
    EXPECT_EQ(outside, 0);
    // Six pointers through their mask from x 200, 18 apart.
    const fx::PointerShape arrow = fx::pointerShape(0);
    for (int k = 0; k < 6; ++k)
        for (int y = 0; y < arrow.height; ++y)
            for (int x = 0; x < arrow.width; ++x)
                if (fx::pointerMaskBit(arrow, x, y)) {
                    EXPECT_EQ(b.at(200 + 18 * k + x, 4 + y), arrow.pixels[size_t(y * arrow.width + x)]) << k;
                }
    // The renderer's first soldier frame, a solid 12 x 24, at its size,
    // half and double (clipped at the page's edge).
    const uint8_t soldier = fx::spriteColour("us", 0);
    EXPECT_EQ(b.count(270, 120, 282, 144, soldier), 12 * 24);
    EXPECT_EQ(b.count(290, 120, 296, 132, soldier), 6 * 12);
    EXPECT_EQ(b.count(300, 150, 320, 198, soldier), 20 * 48);
}

TEST_F(SelfTestProgram, WithoutTheSpriteEverythingElse) {
    ASSERT_TRUE(game.archive(fx::SyntheticGame::kRenderArchive).remove("usf1r1.rle"));
    const fx::IndexedBmp b = shot();
    EXPECT_EQ(b.at(245, 105), 0x0C);
    const uint8_t soldier = fx::spriteColour("us", 0);
    EXPECT_EQ(b.count(270, 120, 282, 144, soldier), 0);
    EXPECT_EQ(b.count(300, 150, 320, 198, soldier), 0);
}

TEST_F(SelfTestProgram, MissingDataStops) {
    struct Case {
        const char* remove;
        bool loose;
        const char* message;
    } cases[] = {
        {"MT.PAL", false, "[error] selftest: missing data\n"},
        {"cursor.msk", false, "[error] selftest: missing data\n"},
        {"prop.fnt", true, "Couldn't load prop.fnt"},  // the game's own fonts load first
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.remove);
        game = fx::SyntheticGame();
        if (c.loose) {
            game.files().erase(c.remove);
        } else {
            game.archive(fx::SyntheticGame::kScreenArchive).remove(c.remove);
        }
        const fx::ProgramRun r = run({"--selftest-gfx"});
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
