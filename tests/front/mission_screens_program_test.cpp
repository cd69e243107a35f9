// The screens around a mission in the real program on the synthetic Game
// folder: the insertion scene, the debrief's replay, the post-mission
// report and the historic page, each by the screen command with a shot.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fixtures/bmp_reader.h"
#include "fixtures/camp_scenes.h"
#include "fixtures/debrief_screen.h"
#include "fixtures/loop_screen.h"
#include "fixtures/narrated_screens.h"
#include "fixtures/render_world.h"
#include "fixtures/run_program.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

struct MissionScreenRun {
    fx::ProgramRun run;
    std::optional<fx::IndexedBmp> shot;
};

// The screen command with a screenshot `after` seconds in: late enough for
// the entry's world build and fades on a busy machine, before the scene or
// the opening lines are over.
MissionScreenRun missionScreenShot(const fx::SyntheticGame& game, const std::vector<std::string>& screenArgs,
                                   const char* after = "10") {
    fx::TempDir cwd;
    game.writeTo(cwd.path() / "data");
    std::vector<std::string> args = {"--data", (cwd.path() / "data").string()};
    args.insert(args.end(), screenArgs.begin(), screenArgs.end());
    for (const char* a : {"--shot", "shot.bmp", "--shot-after", after}) args.push_back(a);
    MissionScreenRun r;
    r.run = fx::runProgram(fx::privateProgram(ZV_BINARY, cwd.path()).string(), args, cwd.path());
    r.shot = fx::readIndexedBmp(cwd.path() / "shot.bmp");
    return r;
}

// The text at (x, y) and nothing in the cell after it: the synthetic Game
// folder's 4x6 font draws each character as its code, read back here.
bool shows4x6(const fx::IndexedBmp& s, int x, int y, std::string_view text, uint8_t ink) {
    return fx::read4x6(s, x, y, ink) == text;
}

// Changes of colour along a row inside [x0, x1): how many runs it has.
int runsAlong(const fx::IndexedBmp& s, int y, int x0, int x1) {
    int runs = 1;
    for (int x = x0 + 1; x < x1; ++x)
        if (s.at(x, y) != s.at(x - 1, y)) ++runs;
    return runs;
}

// The folder's camp scenes play in camp world W28 (every area's camp frame
// is 0). The scene's music is left out: without an output device it would end at once and the scene
// two seconds later, so the scene runs its full time.
fx::SyntheticGame gameWithCampWorld() {
    fx::SyntheticGame game;
    game.archive(fx::SyntheticGame::kScreenArchive).remove("msc11.xmi");
    return game;
}

TEST(MissionScreensProgram, InsertionSceneShowsItsCaptionUnderTheCamp) {
    const auto r = missionScreenShot(gameWithCampWorld(), {"--screen", "insertion", "--slot", "0"});
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    ASSERT_TRUE(r.shot);
    const fx::IndexedBmp& s = *r.shot;
    // The caption band: black with the two lines' runs in it.
    EXPECT_EQ(s.at(2, 177), 0);
    EXPECT_EQ(s.at(317, 198), 0);
    int textRows = 0;
    for (int y = 176; y < 200; ++y)
        if (runsAlong(s, y, 0, 320) > 2) ++textRows;
    EXPECT_GT(textRows, 4);
    // The camp world under the sky: more than black in the view.
    EXPECT_GT(s.count(0, 24, 320, 163, 1, 255), 320 * 20);
    // Above the view nothing is drawn.
    EXPECT_EQ(s.count(0, 0, 320, 24, 1, 255), 0);
}

TEST(MissionScreensProgram, InsertionWithoutSkyFilesShowsABlackViewAndItsCaption) {
    fx::SyntheticGame game = gameWithCampWorld();
    fx::KrlibWriter& lib = game.archive(fx::SyntheticGame::kRenderArchive);
    for (const char* name : {"gradsky1.bin", "gradgrn1.bin"}) lib.remove(name);
    const auto r = missionScreenShot(game, {"--screen", "insertion", "--slot", "0"});
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    ASSERT_TRUE(r.shot);
    const fx::IndexedBmp& s = *r.shot;
    int textRows = 0;
    for (int y = 176; y < 200; ++y)
        if (runsAlong(s, y, 0, 320) > 2) ++textRows;
    EXPECT_GT(textRows, 4);
    EXPECT_EQ(s.count(0, 24, 320, 163, 0), 320 * 139);
}

TEST(MissionScreensProgram, DebriefReplayShowsTheStripAndTheHeight) {
    const auto r = missionScreenShot(fx::SyntheticGame(),
                                     {"--screen", "debrief", "--slot", "0", "--mission", "1", "--sample", "--kia", "2", "--keys", "d@1"}, "8");
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    ASSERT_TRUE(r.shot);
    const fx::IndexedBmp& s = *r.shot;
    // The message strip, black with the officer's words in it.
    EXPECT_EQ(s.at(1, 176), 0);
    int textRows = 0;
    for (int y = 175; y < 200; ++y)
        if (runsAlong(s, y, 0, 320) > 2) ++textRows;
    EXPECT_GT(textRows, 4);
    // The camera's height, 6000 world units, shown as 2000 and its unit.
    EXPECT_TRUE(shows4x6(s, 156, 132, "2000", 15));
    EXPECT_TRUE(shows4x6(s, 180, 132, fx::debriefText(17139), 15));
}

TEST(MissionScreensProgram, ReportOfTheSampleOutcome) {
    const auto r = missionScreenShot(fx::SyntheticGame(), {"--screen", "report", "--slot", "0", "--sample"}, "9");
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    ASSERT_TRUE(r.shot);
    const fx::IndexedBmp& s = *r.shot;
    EXPECT_TRUE(shows4x6(s, 196, 30, fx::reportText(17209), 30));
    // Row 24: the name of slot 0's area.
    EXPECT_TRUE(shows4x6(s, 36, 24, "Area " + std::to_string(fx::narratedWorld(27)), 30));
    // Objective 2's sentence, the enemy's, the search's, then the squad's
    // (one wounded) on row 102 and the points 18 rows under it.
    EXPECT_TRUE(shows4x6(s, 36, 102, fx::reportText(17628) + "1" + fx::reportText(17666), 30));
    EXPECT_GT(s.count(76, 120, 110, 130, 28), 0);
}

TEST(MissionScreensProgram, HistoricPageOfMissionTwo) {
    const auto r =
        missionScreenShot(fx::SyntheticGame(), {"--screen", "historic", "--slot", "0", "--mission", "1"}, "9");
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    ASSERT_TRUE(r.shot);
    const fx::IndexedBmp& s = *r.shot;
    EXPECT_TRUE(shows4x6(s, 40, 24, fx::debriefHistoricLine(0), 30));
    EXPECT_TRUE(shows4x6(s, 40, 30, fx::debriefHistoricLine(1), 30));
}

}  // namespace
