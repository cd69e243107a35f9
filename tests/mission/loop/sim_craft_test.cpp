// The headless simulation with the support craft flying and the squad in
// formation, on mission 3: the followers taking up the point man's run, the
// engine sounds every game minute, and the called helicopter fetching the
// squad after the mine.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/combat_data.h"
#include "fixtures/ds_texts.h"
#include "fixtures/rng_draws.h"
#include "fixtures/silent_sound.h"
#include "sim_cmd_rig.h"

namespace simcmdtest {
namespace {

class SimCraft : public SimCommandTest {
   protected:
    void SetUp() override {
        SimCommandTest::SetUp();
        w.setWorld(0, fx::combatWorldRecords(w), "Hut");
        ASSERT_TRUE(fx::installSimMission(w, fx::kCombatMission, fx::combatMission(), {}));
        fx::applyCombatRows(m::gd());
        fx::seedGenerator(36);
        sound_.emplace(true);
    }
    void TearDown() override {
        sound_.reset();
        SimCommandTest::TearDown();
    }
    std::optional<fx::SilentSound> sound_;
};

// The stamp of a stamped line.
int stampOf(const std::string& line) { return std::stoi(line.substr(1, 6)); }

TEST_F(SimCraft, TheCalledHelicopterFetchesTheSquadAfterTheMine) {
    ASSERT_EQ(run({"--script", "walk", "--ticks", "30720"}, fx::kCombatMission + 1), 0);
    // The mine kills the point man and the helicopter is called (order 3).
    const std::vector<std::string> called = stamped("team 1 Helo: order 3 ");
    ASSERT_EQ(called.size(), 1u);
    // It comes: its speed falls to 0 near the squad, then the squad is aboard
    // and the extraction's text shows.
    const std::vector<std::string> aboard = stamped("message: \"" + fx::dsTextOf(594) + "\"");
    ASSERT_EQ(aboard.size(), 1u);
    EXPECT_GT(stampOf(aboard[0]), stampOf(called[0]));
    bool halted = false;
    int lastX = 0;
    bool fliesOff = true;
    for (const std::string& line : stamped("  pos team 1 Helo leader (")) {
        int x = 0, y = 0, z = 0, hdg = 0, speed = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + line.find('(') + 1, "%d,%d,%d) hdg %d speed %d", &x, &y, &z, &hdg, &speed), 5)
            << line;
        const int t = stampOf(line);
        if (t > stampOf(called[0]) && t < stampOf(aboard[0]) && speed == 0) halted = true;
        if (t > stampOf(aboard[0])) {
            // Off along increasing x, the squad riding with it.
            if (lastX) fliesOff = fliesOff && x > lastX;
            lastX = x;
        }
    }
    EXPECT_TRUE(halted) << "the helicopter hovers down to the squad";
    EXPECT_TRUE(fliesOff);
    EXPECT_NE(lastX, 0);
    const std::string end = first("end: ");
    EXPECT_EQ(end.rfind("end: mission done 1, extraction end " + std::to_string(stampOf(aboard[0]) + 7424) + ",", 0), 0u)
        << end;
}

TEST_F(SimCraft, TheFollowersTakeUpThePointMansRun) {
    ASSERT_EQ(run({"--script", "walk", "--ticks", "5000"}, fx::kCombatMission + 1), 0);
    const std::vector<std::string> runs = stamped("T0.0 posture 0 mode 2 ");
    ASSERT_FALSE(runs.empty());
    const int start = stampOf(runs[0]);
    // The squad's formation step comes every 512 ticks.
    for (const char* follower : {"T0.1", "T0.2"}) {
        const std::vector<std::string> lines = stamped(std::string(follower) + " posture 0 mode 2 ");
        ASSERT_FALSE(lines.empty()) << follower;
        EXPECT_GT(stampOf(lines[0]), start) << follower;
        EXPECT_LE(stampOf(lines[0]), start + 1024) << follower;
    }
}

TEST_F(SimCraft, EngineSoundsPlayEveryGameMinute) {
    ASSERT_EQ(run({"--ticks", "46080", "--quiet-snapshots"}, fx::kCombatMission + 1), 0);
    std::vector<int> at;
    for (const std::string& line : stamped("sfx 23 (0x3C00 ticks) at ")) at.push_back(stampOf(line));
    EXPECT_EQ(at, (std::vector<int>{0, 15360, 30720, 46080}));
}

}  // namespace
}  // namespace simcmdtest
