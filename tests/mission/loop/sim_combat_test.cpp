// The headless simulation through the combat rules on mission 3: the point
// man walks onto a mine and the hidden grenadier's blast kills him; the demo
// script blows up the hut with a satchel charge.
#include <gtest/gtest.h>

#include <algorithm>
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

class SimCombat : public SimCommandTest {
   protected:
    void SetUp() override {
        SimCommandTest::SetUp();
        w.setWorld(0, fx::combatWorldRecords(w), "Hut");
        ASSERT_TRUE(fx::installSimMission(w, fx::kCombatMission, fx::combatMission(), {}));
        fx::applyCombatRows(m::gd());  // loaded already: the run keeps them
        fx::seedGenerator(36);
        sound_.emplace(true);
    }
    void TearDown() override {
        sound_.reset();
        SimCommandTest::TearDown();
    }
    int runMission3(std::vector<std::string> options) { return run(std::move(options), fx::kCombatMission + 1); }
    std::optional<fx::SilentSound> sound_;
    bool has(const std::string& line) const {
        const auto lines = log();
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(SimCombat, WalkingOntoTheMineTheGrenadiersBlastKillsThePointMan) {
    ASSERT_EQ(runMission3({"--script", "walk", "--summary", "--ticks", "20480", "--quiet-snapshots"}), 0);
    // Teams: the squad, the helicopter that brings and fetches it (1), the
    // hidden grenadier (2), who has the grenade of row 14 (class 12).
    ASSERT_EQ(first("world objects "),
              "world objects 2, teams 3 (first MTM team 2, insertion 1, extraction 1, emergency 1, fire support 1)");
    const std::vector<std::string> mine = stamped("message: \"" + fx::dsTextOf(2579) + "\"");
    ASSERT_EQ(mine.size(), 1u);
    // He steps on the mine short of it, on his way north along x = 3000.
    const std::vector<std::string> fires = stamped("shot 0: T2.0 fires WEAPON14 x1 at (3000,0,");
    ASSERT_EQ(fires.size(), 1u);
    EXPECT_EQ(fires[0].substr(0, 17), mine[0].substr(0, 17)) << "the same frame";
    int z = 0;
    ASSERT_EQ(std::sscanf(fires[0].c_str() + fires[0].find("(3000,0,") + 8, "%d", &z), 1);
    EXPECT_GT(z, fx::kCombatStartZ);
    EXPECT_LT(z, fx::kCombatMineZ);
    EXPECT_NE(fires[0].find(") range 0 (target -)"), std::string::npos) << fires[0];
    // Resolved at the first 64-tick job after the grenade's fuse (1024 ticks)
    // has burst it: row 51 at the blast's centre kills without a roll.
    const std::vector<std::string> hit = stamped("hit: ");
    ASSERT_EQ(hit.size(), 1u);
    EXPECT_EQ(hit[0].substr(18), "hit: T2.0 VC wounds T0.0 MORV with WEAPON14, bits 0x4000 KILLED");
    const int fired = std::stoi(fires[0].substr(1, 6)), resolved = std::stoi(hit[0].substr(1, 6));
    EXPECT_GE(resolved - fired, 1024);
    EXPECT_LE(resolved - fired, 1024 + 64);
    const std::string at = hit[0].substr(0, 17);
    const std::vector<std::string> expected = {
        at + " message: \"" + fx::combatText(2256) + fx::dsTextOf(fx::kRoleTable) + fx::combatText(2264) + "\"",
        at + " message: \"" + fx::combatText(2274) + "\"",
    };
    EXPECT_EQ(stamped("message: \"" + fx::combatText(2256)), std::vector<std::string>{expected[0]});
    EXPECT_EQ(stamped("message: \"" + fx::combatText(2274)), std::vector<std::string>{expected[1]});
    EXPECT_EQ(stamped("T0.0 MORV hit mask "),
              std::vector<std::string>{at + " T0.0 MORV hit mask 0x0000 -> 0x4000 KILLED (light 0 heavy 0 bleeding 0)"});
    // The called craft comes for the squad, the squad halts and falls back.
    EXPECT_EQ(stamped("team 1 Helo: "),
              std::vector<std::string>{at + " team 1 Helo: order 3 fire 2 formation 3 ai order 0 behaviour 0x00"});
    const std::vector<std::string> squadLines = stamped("team 0 MORV: ");
    ASSERT_EQ(squadLines.size(), 2u);
    EXPECT_EQ(squadLines[0], at + " team 0 MORV: order 0 fire 2 formation 0 ai order 0 behaviour 0x00");
    // Later the helicopter takes the squad aboard.
    EXPECT_EQ(squadLines[1].substr(18), "team 0 MORV: order -1 fire 2 formation 0 ai order 0 behaviour 0x00");
    EXPECT_TRUE(has("summary: MORV wounds by shooter: MORV 0 Boat 0 Helo 0 Aircraft 0 VC 1 NVA 0; MORV KIA by last "
                    "shooter: MORV 0 Boat 0 Helo 0 Aircraft 0 VC 1 NVA 0 none 0"));
    EXPECT_NE(first("end: ").find("MORVs alive 3"), std::string::npos) << first("end: ");
}

TEST_F(SimCombat, TheDemoChargeBlowsUpTheHutAtTheAimPoint) {
    ASSERT_EQ(runMission3({"--script", "demo-back", "--ticks", "24576", "--quiet-snapshots"}), 0);
    // Placed 60 short of the objective's point; the charge lies where it was
    // placed until its minute's fuse has run, and the shot is resolved then,
    // its blast at the aim point 150 ahead of him: on the hut.
    const std::string placed = first("script: satchel placed ");
    EXPECT_EQ(placed.rfind("script: satchel placed 60 units from objective 1 at (3000,0,", 0), 0u) << placed;
    EXPECT_NE(placed.find("; shot fired, blast centre (3000,0,"), std::string::npos) << placed;
    const std::vector<std::string> fires = stamped("shot 0: T0.0 fires WEAPON12 x1 at (3000,0,");
    ASSERT_EQ(fires.size(), 1u);
    EXPECT_NE(fires[0].find(") range 150 (target -)"), std::string::npos) << fires[0];
    const std::string hut = "sfx 17 (0x100 ticks) at (3000,0," + std::to_string(fx::kCombatHutZ) + ") ch ";
    const std::vector<std::string> blast = stamped(hut);
    ASSERT_EQ(blast.size(), 1u) << "the hut's wreck";
    const int placedAt = std::stoi(fires[0].substr(1, 6)), blownAt = std::stoi(blast[0].substr(1, 6));
    EXPECT_GE(blownAt - placedAt, 15360) << "the fuse's minute";
    EXPECT_LE(blownAt - placedAt, 15360 + 64);
    const std::vector<std::string> done = stamped("objective 1 complete");
    ASSERT_EQ(done.size(), 1u);
    EXPECT_LT(blast[0], done[0]) << "stamped earlier";
    EXPECT_EQ(stamped("message: \"[14802]\"").size(), 1u) << "objective kind 4's text";
    EXPECT_NE(first("end: ").find("MORVs alive 4"), std::string::npos) << first("end: ");
    EXPECT_NE(first("end: ").find("rounds fired 1 hit 0"), std::string::npos) << first("end: ");
}

}  // namespace
}  // namespace simcmdtest
