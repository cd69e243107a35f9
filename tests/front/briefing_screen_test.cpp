// The briefing on the virtual clock: the narration's steps for each shape
// of mission, its start by itself and by key, Space, the clipboards' way in
// and out, and a mission from the command line that passes at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "briefing_rig.h"
#include "campaign/mission_data.h"
#include "platform/base/error.h"
#include "platform/ticker.h"

namespace briefingtest {
namespace {

class BriefingScreen : public BriefingTest {};

std::string brfLine(int step) { return fx::dsTextOf(uint16_t(9606 + 2 * step)); }

TEST_F(BriefingScreen, NarrationStepsByObjectivesAndStrength) {
    struct Case {
        const char* name;
        int objectives;
        int teams;
        std::vector<int> steps;
        int strength;
    } cases[] = {
        {"one objective", 1, 3, {0, 1, 2, 5, 6, 8, 9, 10}, 3},
        {"two objectives", 2, 0, {0, 1, 2, 3, 5, 6, 7, 8, 9, 10}, 0},
        {"three objectives, nine teams", 3, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 8},
        // The count is a signed word: a negative one takes entry 0. No file
        // the load takes holds one (the mission is damaged), so only the
        // front end's copy is given it, and the screen is not run.
        {"a negative team count", 1, -5, {0, 1, 2, 5, 6, 8, 9, 10}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        useMission(fx::briefingMission(c.objectives, 0, std::max(c.teams, 0)));
        standAtMission();
        if (c.teams < 0) {
            mt::game::campaign::mci().teamCount = int16_t(c.teams);
            EXPECT_EQ(f::briefingStrengthIndex(), c.strength);
            continue;
        }
        restartRecording();
        f::BriefingState& s = f::briefingState();
        std::vector<int> times;
        bool started = false, ended = false;
        onFrame = [&] {
            while (times.size() < spoken.size()) times.push_back(mt::engine::ticker().now);
            if (s.mode == f::BriefingMode::Narration) started = true;
            if (started && s.mode == f::BriefingMode::Main && !ended) {
                ended = true;
                type("n");
            }
        };
        EXPECT_EQ(f::briefingScreen(), 2);
        ASSERT_EQ(spoken.size(), c.steps.size() + 1);
        EXPECT_EQ(spoken[0], text(15742));
        for (size_t i = 0; i < c.steps.size(); ++i) {
            const int step = c.steps[i];
            const std::string& line = spoken[i + 1];
            if (step == 8)
                EXPECT_EQ(line.rfind(text(15735), 0), 0u) << line;
            else
                EXPECT_EQ(line.rfind(brfLine(step), 0), 0u) << step << ": " << line;
        }
        EXPECT_EQ(spoken.back(), brfLine(10) + fx::dsTextOf(uint16_t(9586 + 2 * c.strength)));
        // The idle start 1536 ticks after the first frame, then a step every 1536.
        EXPECT_NEAR(times[1] - times[0], 1536, 32);
        for (size_t i = 2; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 1536, 32) << i;
        EXPECT_TRUE(ended);
        EXPECT_EQ(s.mode, f::BriefingMode::Main);
        EXPECT_FALSE(f::hooks::worldLoaded());
    }
}

TEST_F(BriefingScreen, NarrationTextsAndCameraTargets) {
    useMission(fx::briefingMission(2, 0, 3));
    standAtMission();
    restartRecording();
    f::BriefingState& s = f::briefingState();
    std::vector<std::string> seconds;
    std::vector<int> heights;
    onFrame = [&] {
        if (s.mode == f::BriefingMode::Main && spoken.size() == 1) type("b");
        if (spoken.size() >= 4) type("n@0,n");
    };
    // Step 2 pushes objective 1 at 1800; its continuation is the first block.
    EXPECT_EQ(f::briefingScreen(), 2);
    ASSERT_GE(spoken.size(), 4u);
    EXPECT_EQ(spoken[2], brfLine(1));
    EXPECT_EQ(spoken[3], brfLine(2) + fx::dsTextOf(7518 + 2 * 1));
    EXPECT_EQ(s.targets[0], (g::Vec3{1000 * 256, 0, 2000 * 256}));
    EXPECT_EQ(s.targets[4], (g::Vec3{9000 * 256, 0, 3000 * 256}));
    // The opening target: the start rounded down to whole distance units.
    EXPECT_EQ(s.leaderPos, (g::Vec3{5000 * 256, 0, 7000 * 256}));
}

TEST_F(BriefingScreen, SpaceShowsTheNextStepAtOnce) {
    standAtMission();
    restartRecording();
    f::BriefingState& s = f::briefingState();
    int pressedAt = -1, nextAt = -1;
    onFrame = [&] {
        const int now = mt::engine::ticker().now;
        if (s.mode == f::BriefingMode::Main && spoken.size() == 1 && now > 100) type("b");
        if (spoken.size() == 3 && pressedAt < 0) {
            pressedAt = now;
            type("Space");
        }
        if (spoken.size() == 4 && nextAt < 0) {
            nextAt = now;
            type("AltX");
        }
    };
    EXPECT_EQ(f::briefingScreen(), 0);
    ASSERT_GE(spoken.size(), 4u);
    EXPECT_EQ(spoken[3], brfLine(2) + fx::dsTextOf(7518 + 2));
    EXPECT_LT(nextAt - pressedAt, 100);
}

TEST_F(BriefingScreen, ClipboardsRestartTheIdleCountAndF10OnlyOnTheMainPage) {
    standAtMission();
    restartRecording();
    f::BriefingState& s = f::briefingState();
    int leftAt = -1, startedAt = -1;
    int step = 0, wait = 0;
    // Frames also come inside the page changes' transitions: each step waits
    // a few frames before its key.
    onFrame = [&] {
        const int now = mt::engine::ticker().now;
        if (wait > 0) {
            --wait;
            return;
        }
        switch (step) {
            case 0: type("p"), ++step; break;
            case 1:
                if (s.mode == f::BriefingMode::Patrol) type("F10"), ++step, wait = 8;
                break;
            case 2:
                EXPECT_EQ(s.mode, f::BriefingMode::Patrol);  // F10 does nothing on a clipboard
                type("e"), ++step;
                break;
            case 3:
                if (s.mode == f::BriefingMode::Main) ++step, wait = 8;
                break;
            case 4: leftAt = s.stepTime, ++step; break;
            case 5:
                if (s.mode == f::BriefingMode::Narration) startedAt = now, type("AltX"), ++step;
                break;
            default: break;
        }
    };
    EXPECT_EQ(f::briefingScreen(), 0);
    ASSERT_GE(leftAt, 0);
    EXPECT_NEAR(startedAt - leftAt, 7680, 32);
}

TEST_F(BriefingScreen, EscapeGoesBackAndMarchingEntersOnHotspot28) {
    standAtMission();
    f::BriefingState& s = f::briefingState();
    bool sawMarching = false;
    bool typed = false;
    int marchingFrames = 0;
    // Frames also come inside the page change's transition: the focus is
    // looked at once the clipboard runs.
    onFrame = [&] {
        if (!typed) type("m"), typed = true;
        if (s.mode == f::BriefingMode::Marching && ++marchingFrames == 8) {
            sawMarching = true;
            EXPECT_EQ(g::ui().focus, 28);
        }
        if (sawMarching) type("Esc");  // back from the clipboard, then off the main page
    };
    EXPECT_EQ(f::briefingScreen(), 1);
    EXPECT_TRUE(sawMarching);
}

TEST_F(BriefingScreen, CommandLineMissionPassesWithWeaponsCopied) {
    standAtMission(g::GameMode::CommandLineMission);
    g::LoadoutEntry& leader = g::campaign::loadout().members[0];
    leader.weapons[0] = 3;
    leader.weapons[1] = -1;
    restartRecording();
    EXPECT_EQ(f::briefingScreen(), 2);
    EXPECT_LE(spoken.size(), 1u);  // no frame of the loop: the transitions' only
    const auto& h = g::campaign::header();
    EXPECT_EQ(h.preferredWeapons[0], 3);
    EXPECT_EQ(h.preferredWeapons[1], 255);
    EXPECT_FALSE(f::hooks::worldLoaded());
    EXPECT_TRUE(g::campaign::mtm().empty());
}

TEST_F(BriefingScreen, BrokenTablesStopWithTheirName) {
    exe_.put16s(fx::kBriefingButtonSegment, uint16_t(fx::kBriefingHotspotOffset + 16 * 20 + 8), {0});
    installExe();
    standAtMission();
    try {
        f::briefingScreen();
        FAIL() << "no error";
    } catch (const mt::FatalError& e) {
        EXPECT_NE(std::string(e.what()).find("518e:0070"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace briefingtest
