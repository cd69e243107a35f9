// The intelligence, bulletin and speech screens in the real program on the
// synthetic Game folder, by the screen command and through the main loop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/area_files.h"
#include "fixtures/bmp_reader.h"
#include "fixtures/narrated_screens.h"
#include "fixtures/run_program.h"
#include "fixtures/save_files.h"
#include "fixtures/screen_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

struct NarratedRun {
    fx::ProgramRun run;
    std::optional<fx::IndexedBmp> shot;
};

// The screen command with a screenshot taken after three seconds (the
// transition and the map's zoom are over by then).
NarratedRun narratedShot(const fx::SyntheticGame& game, const std::vector<std::string>& screenArgs) {
    fx::TempDir cwd;
    game.writeTo(cwd.path() / "data");
    std::vector<std::string> args = {"--data", (cwd.path() / "data").string()};
    args.insert(args.end(), screenArgs.begin(), screenArgs.end());
    for (const char* a : {"--shot", "shot.bmp", "--shot-after", "3"}) args.push_back(a);
    NarratedRun r;
    r.run = fx::runProgram(fx::privateProgram(ZV_BINARY, cwd.path()).string(), args, cwd.path());
    r.shot = fx::readIndexedBmp(cwd.path() / "shot.bmp");
    return r;
}

TEST(NarratedProgram, IntelligenceInPracticeAfterTheZoom) {
    const auto r = narratedShot(fx::SyntheticGame(), {"--screen", "intel", "--practice", "--mission", "25"});
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    ASSERT_TRUE(r.shot);
    const fx::IndexedBmp& s = *r.shot;
    // Mission 26's area and its map frame, centred on (120, 96).
    const int region = fx::areas()[size_t(fx::narratedWorld(25))].region;
    const int w = fx::mapWidth(region), h = fx::mapHeight(region);
    const int x0 = 120 - w / 2, y0 = 96 - h / 2;
    const uint8_t map = fx::mapColour(region);
    EXPECT_EQ(s.at(x0, y0), map);
    EXPECT_EQ(s.at(x0 + w - 1, y0 + h - 1), map);
    EXPECT_NE(s.at(x0 - 1, y0), map);
    EXPECT_NE(s.at(x0 + w, y0 + h - 1), map);
    // The current mission's marker, its outer outline in a blink colour.
    const int mx = x0 + fx::intelMarkerX(25), my = y0 + fx::intelMarkerY(25);
    EXPECT_EQ(s.at(mx - 3, my - 2), 0x04);
    EXPECT_TRUE(s.at(mx - 4, my - 3) == 0x0C || s.at(mx - 4, my - 3) == 0x0F) << int(s.at(mx - 4, my - 3));
    // The practice title's tab at (100, 1) and the year's shadowed run at (272, 154).
    EXPECT_EQ(s.at(100, 1), 0x14);
    EXPECT_EQ(s.at(272, 154), 0);
    EXPECT_EQ(s.at(273, 155), 15);
}

TEST(NarratedProgram, BulletinOfAFourMissionLeader) {
    fx::SyntheticGame game;
    fx::CampaignFixture c = fx::campaignFixture(0, 18);
    for (auto& e : c.entries)
        if (e.soldierId == c.leaderId) e.missions = 4;
    game.files()["c0.cmp"] = fx::campaignFile(c);
    const auto r = narratedShot(game, {"--screen", "bull", "--slot", "0"});
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    ASSERT_TRUE(r.shot);
    const fx::IndexedBmp& s = *r.shot;
    // Group 1: figures 1..4, sixty pixels higher; odd ones four frames on.
    for (int i = 1; i <= 4; ++i) {
        const uint8_t c0 = fx::bullColour(i >> 1, i % 2 ? 4 : 0), c1 = fx::bullColour(i >> 1, i % 2 ? 5 : 1);
        const uint8_t at = s.at(40 + fx::bullFigureX(i) + 1, fx::bullFigureY(i) - 60 + 1);
        EXPECT_TRUE(at == c0 || at == c1) << i << ": " << int(at);
    }
    EXPECT_EQ(s.at(40 + fx::bullFigureX(0) + 1, fx::bullFigureY(0) - 60 + 1), fx::kBullTopColour);
    // Frame (1, 3) fills the scene below the first one.
    EXPECT_EQ(s.at(100, 150), fx::kBullBottomColour);
    EXPECT_EQ(s.at(100, 100), fx::kBullTopColour);
}

TEST(NarratedProgram, SpeechShowsItsPictureAndSubtitle) {
    const auto r = narratedShot(fx::SyntheticGame(), {"--screen", "speech", "--kind", "4"});
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    ASSERT_TRUE(r.shot);
    const fx::IndexedBmp& s = *r.shot;
    EXPECT_EQ(s.at(0, 0), fx::picturePixel(18, 0, 0));
    EXPECT_EQ(s.at(fx::pictureWidth(18) - 1, fx::pictureHeight(18) - 1),
              fx::picturePixel(18, fx::pictureWidth(18) - 1, fx::pictureHeight(18) - 1));
    // The strip is black but for the buttons at its ends and the subtitle
    // between them; above it the picture's ground is left as it is.
    EXPECT_GT(s.count(60, 176, 250, 200, 1, 255), 20);
    EXPECT_EQ(s.count(60, 170, 250, 176, fx::pictureGround(18)), 190 * 6);
}

TEST(NarratedProgram, PracticeFromTheMainLoop) {
    fx::TempDir cwd;
    fx::SyntheticGame().writeTo(cwd.path() / "data");
    const auto r = fx::runProgram(fx::privateProgram(ZV_BINARY, cwd.path()).string(),
                                  {"--data", (cwd.path() / "data").string(), "t", "--main-loop", "--keys",
                                   "p@menu+0.3,1@intel+0.3,AltX@intel+0.8"},
                                  cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("main loop: practice step 0"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("main loop: practice step 1"), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find("not built yet"), std::string::npos) << r.err;
}

}  // namespace
