// The real program's start-up services on the synthetic Game folder: the
// first palette shown, and the fonts, palette and pointer it cannot start
// without.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/run_program.h"
#include "fixtures/screen_files.h"
#include "fixtures/sprite_sets.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "platform/gfx/video_memory.h"

namespace {

// Writes the game into cwd/data and runs the program in --original mode, asking for a screenshot
// 0.2 s after start.
fx::ProgramRun runShot(const fx::SyntheticGame& game, const fx::TempDir& cwd) {
    game.writeTo(cwd.path() / "data");
    return fx::runProgram(ZV_BINARY, {"--data", (cwd.path() / "data").string(), "--shot", "shot.bmp", "--shot-after",
                                      "0.2", "--original"},
                          cwd.path());
}

// Reads a little-endian 32-bit value starting at `at`. The caller must make sure bytes at to at +
// 3 exist.
uint32_t le32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}

// The page as start-up leaves it, before any screen: F12's test command
// shoots it beside a private copy of the program.
TEST(StartUpProgram, TheScreenshotHoldsPaletteZero) {
    fx::TempDir cwd;
    fx::SyntheticGame().writeTo(cwd.path() / "data");
    const auto program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin");
    const auto r = fx::runProgram(program.string(), {"--data", (cwd.path() / "data").string(), "--test-f12"},
                                  cwd.path());
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The F12 shot lands in the private program's folder, not in the working folder.
    const auto bmp = fx::readAll(program.parent_path() / "zuveride-shot-test.bmp");
    // 54 bytes is the 14-byte BMP file header plus the 40-byte info header. The 1024 bytes are 256
    // colour-table entries of 4 bytes each.
    ASSERT_GE(bmp.size(), 54u + 1024u);
    // The info header starts with its own size, so the colour table begins at 14 + that size. With
    // a 40-byte header that is byte 54.
    const size_t table = 14 + le32(bmp, 14);
    ASSERT_GE(bmp.size(), table + 1024);
    const auto pal = fx::spreadPalette();  // palette 0 of the synthetic game: the day palette
    for (size_t i = 0; i < 256; ++i) {
        SCOPED_TRACE(i);
        // BMP colour entries are stored blue, green, red, reserved, so byte + 2 holds red, from
        // pal[3i]. The palette's 6-bit values are compared after expand6to8.
        EXPECT_EQ(bmp[table + 4 * i + 2], mt::VideoMemory::expand6to8(pal[3 * i]));
        EXPECT_EQ(bmp[table + 4 * i + 1], mt::VideoMemory::expand6to8(pal[3 * i + 1]));
        EXPECT_EQ(bmp[table + 4 * i + 0], mt::VideoMemory::expand6to8(pal[3 * i + 2]));
    }
}

TEST(StartUpProgram, AMissingFontPaletteOrPointerEndsIt) {
    struct Case {
        const char* missing;
        const char* message;
    } cases[] = {
        {"memo.fnt", "Couldn't load memo.fnt"},     {"propbold.fnt", "Couldn't load propbold.fnt"},
        {"prop.fnt", "Couldn't load prop.fnt"},     {"4x6.fnt", "Couldn't load 4x6.fnt"},
        {"DAYPAL.pal", "Couldn't load DAYPAL.pal"}, {"cursor.pic", "Couldn't load cursor.pic"},
        {"sight.pic", "Couldn't load sight.pic"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        fx::SyntheticGame game;
        const std::string name = c.missing;
        // Fonts are loose files in the Game folder. Every other file comes from the screen
        // archive, which is rebuilt from an empty writer through addScreenFiles with the missing
        // file's name.
        if (name.ends_with(".fnt")) {
            game.files().erase(name);
        } else {
            game.archive(fx::SyntheticGame::kScreenArchive) = fx::KrlibWriter{};
            fx::addScreenFiles(game.archive(fx::SyntheticGame::kScreenArchive), {name});
        }
        fx::TempDir cwd;
        const auto r = runShot(game, cwd);
        EXPECT_EQ(r.exitCode, 1);
        // The message must appear as a whole "[error] " line ending in a newline.
        EXPECT_NE(r.err.find(std::string("[error] ") + c.message + "\n"), std::string::npos) << r.err;
        // The program stops before its 0.2 s screenshot, so no shot.bmp is written.
        EXPECT_FALSE(std::filesystem::exists(cwd.path() / "shot.bmp"));
    }
}

// The same rebuild as above, given the three mask names. The program must still exit 0 and take
// its screenshot.
TEST(StartUpProgram, MissingMasksGiveOpaquePointers) {
    fx::SyntheticGame game;
    game.archive(fx::SyntheticGame::kScreenArchive) = fx::KrlibWriter{};
    fx::addScreenFiles(game.archive(fx::SyntheticGame::kScreenArchive), {"cursor.msk", "wait.msk", "sight.msk"});
    fx::TempDir cwd;
    const auto r = runShot(game, cwd);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(cwd.path() / "shot.bmp"));
}

}  // namespace
