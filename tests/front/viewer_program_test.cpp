// The renderer's developer commands run by the real program on the synthetic
// Game folder: usage and failures, screenshots checked pixel by pixel, the
// benchmark's report and the heading self-test.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>

#include "fixtures/bmp_reader.h"
#include "fixtures/game_models.h"
#include "fixtures/run_program.h"
#include "fixtures/sky_files.h"
#include "fixtures/sprite_sets.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "fixtures/viewer_files.h"
#include "platform/gfx/palette_fade.h"
#include "render/impactfx.h"

namespace {

// Long enough for the first frame to be shown before the shot, even slowed down.
const char* const kShotAfter = "3";
constexpr uint8_t kTextColour = 15;
constexpr uint8_t kSkyLo = 128, kSkyHi = 159, kGroundLo = 32, kGroundHi = 95;

class ViewerProgram : public testing::Test {
   protected:
    void SetUp() override { game.writeTo(cwd.path() / "Game"); }

    fx::ProgramRun run(std::vector<std::string> args) {
        args.insert(args.begin(), {"--data", (cwd.path() / "Game").string()});
        return fx::runProgram(ZV_BINARY, args, cwd.path(), 120);
    }
    // Runs a command until its screenshot; the shot's pixels.
    fx::IndexedBmp shot(const std::vector<std::string>& command) {
        std::vector<std::string> args = {"--shot", "shot.bmp", "--shot-after", kShotAfter};
        args.insert(args.end(), command.begin(), command.end());
        const fx::ProgramRun r = run(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        auto bmp = fx::readIndexedBmp(cwd.path() / "shot.bmp");
        EXPECT_TRUE(bmp) << r.out << r.err;
        return bmp.value_or(fx::IndexedBmp{});
    }

    fx::TempDir cwd;
    fx::SyntheticGame game;
};

TEST_F(ViewerProgram, WrongFirstWordsPrintTheUsage) {
    struct Case {
        std::vector<std::string> args;
        const char* usage;
    } cases[] = {
        {{"--view-world", "0"},
         "[error] usage: --view-world <mission 1..80> [x y z heading pitch] [enhanced [native|N [dist%|max]]]\n"},
        {{"--view-world", "81"},
         "[error] usage: --view-world <mission 1..80> [x y z heading pitch] [enhanced [native|N [dist%|max]]]\n"},
        {{"--bench-view"},
         "[error] usage: --bench-view <mission 1..80> [enhanced [native|N [dist%|max]]] [size WxH] [frames N]\n"},
        {{"--view-model", "97"}, "[error] usage: --view-model <0..96> [pose] [enhanced [scale]]\n"},
        {{"--view-model", "-1"}, "[error] usage: --view-model <0..96> [pose] [enhanced [scale]]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0]);
        const fx::ProgramRun r = run(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.err, c.usage);
    }
}

TEST_F(ViewerProgram, MissingOrShortMissionFile) {
    fx::SyntheticGame broken;
    ASSERT_TRUE(broken.archive(fx::SyntheticGame::kRenderArchive).remove("c1m05.mci"));
    broken.writeTo(cwd.path() / "Game");
    fx::ProgramRun r = run({"--view-world", "5"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "cannot read c1m05.mci\n");

    // 373 bytes, in an archive opened before the renderer's.
    fx::ViewerMci shortFile = fx::viewerMission(5);
    shortFile.size = 373;
    fx::SyntheticGame cut;
    cut.archive(0).add("c1m05.mci", fx::viewerMciFile(shortFile));
    cut.writeTo(cwd.path() / "Game");
    r = run({"--bench-view", "5"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "cannot read c1m05.mci\n");
}

TEST_F(ViewerProgram, WorldViewShowsSkyGroundCubeAndStatus) {
    const fx::IndexedBmp b = shot({"--view-world", "5", "100", "0", "200", "90", "0"});
    ASSERT_EQ(b.width, 320);
    ASSERT_EQ(b.height, 200);
    // The view fills rows 8..178: sky above the centre line, ground below.
    EXPECT_EQ(b.count(0, 9, 320, 10, kSkyLo, kSkyHi), 320);
    EXPECT_EQ(b.count(0, 176, 320, 177, kGroundLo, kGroundHi), 320);
    // The cube straight ahead (150 units away, heading 90 looks along -x),
    // behind a few of the scatter's plants.
    EXPECT_GT(b.count(120, 60, 200, 130, fx::kCubeColour), 1000);
    int left = 320, right = -1;
    for (int y = 60; y < 130; ++y)
        for (int x = 0; x < 320; ++x)
            if (b.at(x, y) == fx::kCubeColour) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_NEAR(left + right, 319, 2);
    // Both status lines.
    EXPECT_GT(b.count(0, 1, 320, 7, kTextColour), 50);
    EXPECT_GT(b.count(0, 181, 320, 187, kTextColour), 50);
}

TEST_F(ViewerProgram, EnhancedWorldViewIsDrawnAtTwiceTheSize) {
    const std::filesystem::path cfg = std::filesystem::path(ZV_BINARY).parent_path() / "zuveride.cfg";
    const bool hadCfg = std::filesystem::exists(cfg);
    const std::vector<uint8_t> before = hadCfg ? fx::readAll(cfg) : std::vector<uint8_t>{};

    const fx::IndexedBmp b = shot({"--view-world", "5", "100", "0", "200", "90", "0", "enhanced", "2", "max"});
    ASSERT_EQ(b.width, 640);
    ASSERT_EQ(b.height, 400);
    EXPECT_EQ(b.count(0, 20, 640, 21, kSkyLo, kSkyHi), 640);
    EXPECT_EQ(b.count(0, 350, 640, 351, kGroundLo, kGroundHi), 640);
    EXPECT_GT(b.count(240, 120, 400, 260, fx::kCubeColour), 4000);
    EXPECT_GT(b.count(0, 2, 640, 14, kTextColour), 200);

    // The command's settings were for this run only.
    EXPECT_EQ(std::filesystem::exists(cfg), hadCfg);
    if (hadCfg) {
        EXPECT_EQ(fx::readAll(cfg), before);
    }
}

TEST_F(ViewerProgram, ModelViewOfACubeAndOfARunningSoldier) {
    fx::IndexedBmp b = shot({"--view-model", "0"});
    ASSERT_EQ(b.width, 320);
    EXPECT_EQ(b.at(160, 100), fx::kCubeColour);
    EXPECT_EQ(b.at(160, 10), 136);  // the world's sky colour
    EXPECT_EQ(b.at(160, 175), 42);  // and its ground colour
    EXPECT_GT(b.count(0, 181, 320, 187, kTextColour), 50);

    b = shot({"--view-model", std::to_string(fx::kSoldierEntry), "run"});
    // Running upright: "uq" frame 0, and no other soldier frame.
    EXPECT_GT(b.count(0, 8, 320, 179, fx::spriteColour("uq", 0)), 20);
    EXPECT_EQ(b.count(0, 8, 320, 179, fx::spriteColour("u", 0)), 0);
    EXPECT_EQ(b.count(0, 8, 320, 179, fx::kCubeColour), 0);
}

TEST_F(ViewerProgram, ModelWithoutALodIsAnError) {
    const fx::ProgramRun r = run({"--view-model", std::to_string(fx::kNoLodEntry)});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_NE(r.err.find("view-model: table entry 96 has a model without a LOD"), std::string::npos) << r.err;
}

TEST_F(ViewerProgram, ImpactSheetShowsEverySurfaceInItsRow) {
    const fx::IndexedBmp b = shot({"--impact-test"});
    ASSERT_EQ(b.width, 960);
    ASSERT_EQ(b.height, 600);
    // The remaps the sheet should use, from the same (spread) palette.
    mt::engine::paletteFade().base = fx::spreadPalette();
    const uint8_t puff = fx::spriteColour("impc", 0);
    for (int i = 1; i <= 7; ++i) {
        SCOPED_TRACE(i);
        const uint8_t* remap = mt::render::impactRemap(mt::game::ImpactSurface(i));
        const uint8_t colour = remap ? remap[puff] : puff;
        const int top = 24 + 78 * (i - 1);
        // Four rotations side by side from x = 96, 24 pixels high at 3x.
        EXPECT_GT(b.count(96, top, 960, top + 72, colour), 4 * 24 * 24) << int(colour);
        EXPECT_EQ(b.count(96, top, 960, top + 72, colour) + b.count(96, top, 960, top + 72, 0) +
                      b.count(96, top, 960, top + 72, kTextColour),
                  864 * 72);
        // The surface's name in the margin.
        EXPECT_GT(b.count(0, 57 + 78 * (i - 1), 90, 75 + 78 * (i - 1), kTextColour), 20);
    }
    EXPECT_GT(b.count(0, 6, 960, 24, kTextColour), 200);  // the heading line
}

TEST_F(ViewerProgram, ScriptedKeysEndTheViewers) {
    for (const std::vector<std::string>& command : {std::vector<std::string>{"--view-world", "5", "--keys", "Esc"},
                                                    std::vector<std::string>{"--view-model", "0", "--keys", "q"},
                                                    std::vector<std::string>{"--impact-test", "--keys", "Enter"}}) {
        SCOPED_TRACE(command[0]);
        const fx::ProgramRun r = run(command);
        EXPECT_EQ(r.exitCode, 0) << r.err;
    }
}

TEST_F(ViewerProgram, KeysHideTheStatusAndFireTestShots) {
    // "b" fires a shot ahead every half second, each at the next surface: a
    // puff in one of the surfaces' colours stands ahead on the layer.
    mt::engine::paletteFade().base = fx::spreadPalette();
    const uint8_t puff = fx::spriteColour("impc", 0);
    int puffs = 0;
    // How far a puff has grown when the shot is taken, and whether one
    // stands at all between two shots, depends on how busy the machine is:
    // any puff pixel in one of a few runs shows the shots were fired and drawn.
    for (int attempt = 0; attempt < 3 && puffs == 0; ++attempt) {
        const fx::IndexedBmp b =
            shot({"--view-world", "5", "100", "0", "200", "90", "0", "enhanced", "1", "--keys", "h@0.1,b@0.2"});
        ASSERT_EQ(b.width, 320);
        EXPECT_EQ(b.count(0, 0, 320, 8, kTextColour), 0);
        EXPECT_EQ(b.count(0, 180, 320, 200, kTextColour), 0);
        for (int i = 1; i <= 7; ++i) {
            const uint8_t* remap = mt::render::impactRemap(mt::game::ImpactSurface(i));
            const uint8_t c = remap ? remap[puff] : puff;
            const bool backdrop = (c >= kSkyLo && c <= kSkyHi) || (c >= kGroundLo && c <= kGroundHi);
            if (!backdrop) puffs += b.count(120, 40, 200, 140, c);
        }
    }
    EXPECT_GT(puffs, 0);
}

// A world the game cannot show whole is shown as the original showed it,
// and told once, as the mission's and the camp scenes' loads tell it.
TEST_F(ViewerProgram, TheWorldViewWarnsOfAWorldItCannotShowWhole) {
    const std::string lib = game.libraryName(fx::SyntheticGame::kRenderArchive);
    const std::string damaged = "[warn] wld_load: W03.w in " + lib + " is damaged: ";
    std::vector<fx::WorldRec> pastTable = fx::viewerWorldRecords(fx::kViewWorld);
    pastTable.push_back({.x = fx::kViewCubeX, .z = fx::kViewCubeZ, .model = 200});
    std::vector<uint8_t> cut = fx::worldFile(fx::viewerWorldRecords(fx::kViewWorld));
    cut.resize(22, 0);
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        std::string warning;
    } cases[] = {
        {"an object of a model past the table", fx::worldFile(pastTable),
         damaged + "object 1's model 200 is past the model table's 97\n"},
        {"cut inside its second object", cut,
         damaged + "22 bytes, cut at byte 22 inside object 1 (bytes 18..35); the part of object 1 is left out\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(game.archive(fx::SyntheticGame::kRenderArchive).remove("W03.w"));
        game.archive(fx::SyntheticGame::kRenderArchive).add("W03.w", c.file);
        game.writeTo(cwd.path() / "Game");
        const fx::ProgramRun r = run({"--view-world", "5", "--keys", "Esc"});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.err, c.warning);
    }
}

// A view with more objects than the renderer keeps comes back short every
// frame: told once through the log, in words, not a bare number a frame.
TEST_F(ViewerProgram, ACrowdedViewIsToldOnce) {
    std::vector<fx::WorldRec> crowded;
    for (int i = 0; i < 500; ++i)
        crowded.push_back({.x = fx::kViewCubeX - 4 * (i % 25), .z = fx::kViewCubeZ - 48 + 4 * (i / 25), .model = 0});
    ASSERT_TRUE(game.archive(fx::SyntheticGame::kRenderArchive).remove("W03.w"));
    game.archive(fx::SyntheticGame::kRenderArchive).add("W03.w", fx::worldFile(crowded));
    game.writeTo(cwd.path() / "Game");
    const fx::ProgramRun r = run({"--view-world", "5", "100", "0", "200", "90", "0", "--keys", "Esc@2"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const auto count = [&](const std::string& text) {
        size_t n = 0;
        for (size_t at = r.err.find(text); at != std::string::npos; at = r.err.find(text, at + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("[warn] viewer: renderView status 2: more objects were in view than the view list holds; those "
                    "past it were drawn, and are tested afresh in later frames (told once)\n"),
              1u)
        << r.err;
    EXPECT_LE(count("[warn] viewer: renderView status 1: "), 1u) << r.err;
    EXPECT_EQ(count("\nrenderView status"), 0u) << r.err;
    EXPECT_NE(r.err.rfind("renderView status", 0), 0u) << r.err;
}

TEST_F(ViewerProgram, BenchRunsOneFrameAndReports) {
    const fx::ProgramRun r = run({"--bench-view", "5", "frames", "0"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::regex report(
        "bench-view: mission 5 \\(W03\\), Original , distance 100%, 320x200, 1 frames\n"
        "  objects drawn: avg [0-9]+, max [0-9]+\n"
        "  render:  avg [0-9]+\\.[0-9]{2} ms, max [0-9]+\\.[0-9]{2} ms\n"
        "  present: avg [0-9]+\\.[0-9]{2} ms, max [0-9]+\\.[0-9]{2} ms\n"
        "    lock: avg [0-9.]+ ms, max [0-9.]+ ms; compose\\+convert: avg [0-9.]+ ms, max [0-9.]+ ms; "
        "upload\\+present: avg [0-9.]+ ms, max [0-9.]+ ms\n"
        "  frame:   avg [0-9]+\\.[0-9]{2} ms \\([0-9]+\\.[0-9] fps\\), max [0-9]+\\.[0-9]{2} ms\n$");
    const size_t at = r.out.find("bench-view:");
    ASSERT_NE(at, std::string::npos) << r.out;
    EXPECT_TRUE(std::regex_match(r.out.substr(at), report)) << r.out;
    EXPECT_NE(r.out.find("[info] view-world: mission 5 c1m05.mci, world 3 W03 (Test world 3), "), std::string::npos);
}

// The usage writes the distance "dist%", and the report prints it so: the
// word "80%" is taken, not refused.
TEST_F(ViewerProgram, TheDistanceIsTakenAsTheUsageWritesIt) {
    const fx::ProgramRun r = run({"--bench-view", "5", "enhanced", "1", "80%", "frames", "0"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    const std::regex report(
        "bench-view: mission 5 \\(W03\\), Enhanced 320x200, distance 80%, [0-9]+x[0-9]+, 1 frames\n");
    EXPECT_TRUE(std::regex_search(r.out, report)) << r.out;
}

TEST_F(ViewerProgram, HeadingSelfTest) {
    const fx::ProgramRun r = run({"--test-heading"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(std::regex_search(
        r.out, std::regex("test-heading: 2312 headings and pitches, worst error [0-2] deg, 0 over 2 deg: ok\n")))
        << r.out;
}

}  // namespace
