// The briefing in the real program on the synthetic Game folder: the map
// view during the narration with its height readout, and both clipboards.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fixtures/bmp_reader.h"
#include "fixtures/run_program.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

struct BriefingRun {
    fx::ProgramRun run;
    std::optional<fx::IndexedBmp> shot;
};

BriefingRun briefingShot(const std::vector<std::string>& screenArgs, const char* after) {
    fx::TempDir cwd;
    fx::SyntheticGame().writeTo(cwd.path() / "data");
    std::vector<std::string> args = {"--data", (cwd.path() / "data").string()};
    args.insert(args.end(), screenArgs.begin(), screenArgs.end());
    for (const char* a : {"--shot", "shot.bmp", "--shot-after"}) args.push_back(a);
    args.push_back(after);
    BriefingRun r;
    r.run = fx::runProgram(fx::privateProgram(ZV_BINARY, cwd.path()).string(), args, cwd.path());
    r.shot = fx::readIndexedBmp(cwd.path() / "shot.bmp");
    return r;
}

TEST(BriefingProgram, NarrationShowsTheMapViewAndReadout) {
    const auto r = briefingShot({"--screen", "briefing", "--slot", "0", "--keys", "b@briefing+0.5"}, "4");
    ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
    ASSERT_TRUE(r.shot);
    const fx::IndexedBmp& s = *r.shot;
    // The view (76, 28, 128, 112) is rendered: not the idle page's colour 18.
    int blank = 0;
    for (int y = 28; y < 140; y += 4)
        for (int x = 76; x < 204; x += 4) blank += s.at(x, y) == 18;
    EXPECT_EQ(blank, 0);
    // The readout in colour 15 at row 132 from x 116.
    int ink = 0;
    for (int y = 132; y < 138; ++y)
        for (int x = 116; x < 160; ++x) ink += s.at(x, y) == 15;
    EXPECT_GT(ink, 4);
}

TEST(BriefingProgram, PatrolAndMarchingOrders) {
    // The marching order opens with the pointer on hotspot 28; three steps
    // left it is over member 2's second tool, which Space selects.
    for (const char* keys : {"p@briefing+0.5", "m@briefing+0.5,Left@briefing+1,Left@briefing+1.1,Left@briefing+1.2,"
                                               "Space@briefing+1.4"}) {
        SCOPED_TRACE(keys);
        const std::string screen = keys[0] == 'p' ? "patrol" : "marching";
        const auto r = briefingShot({"--screen", screen, "--slot", "0", "--keys", keys}, "6");
        ASSERT_EQ(r.run.exitCode, 0) << r.run.err;
        ASSERT_TRUE(r.shot);
        const fx::IndexedBmp& s = *r.shot;
        // Rows in place: the memo text's ink 28 on the first row (y 48, x 36
        // on the patrol order; the leader's title at (40, 18) on the marching order).
        const int x0 = keys[0] == 'p' ? 36 : 40, y0 = keys[0] == 'p' ? 48 : 18;
        int ink = 0, selected = 0;
        for (int y = y0; y < y0 + 10; ++y)
            for (int x = x0; x < x0 + 60; ++x) ink += s.at(x, y) == 28;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) selected += s.at(x, y) == 4;
        EXPECT_GT(ink, 4);
        if (keys[0] == 'm') {
            EXPECT_GT(selected, 4);
        }
    }
}

}  // namespace
