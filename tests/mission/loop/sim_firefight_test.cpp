// The headless simulation with the team AI on mission 5, the firefight:
// the standing VC team sights the squad, the civilians flee, and the
// charge's noise draws the patrol toward the point man.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/combat_data.h"
#include "fixtures/rng_draws.h"
#include "fixtures/silent_sound.h"
#include "sim_cmd_rig.h"

namespace simcmdtest {
namespace {

class SimFirefight : public SimCommandTest {
   protected:
    void SetUp() override {
        SimCommandTest::SetUp();
        w.setWorld(0, fx::firefightWorldRecords(w), "Clearing");
        ASSERT_TRUE(fx::installSimMission(w, fx::kFirefightMission, fx::firefightMission(), fx::firefightTeams(), {},
                                            fx::firefightCharacters()));
        fx::applyCombatRows(m::gd());
        fx::seedGenerator(38);
        sound_.emplace(true);
    }
    void TearDown() override {
        sound_.reset();
        SimCommandTest::TearDown();
    }
    int runMission5(std::vector<std::string> options) { return run(std::move(options), fx::kFirefightMission + 1); }
    // The lines whose text contains `part`.
    std::vector<std::string> containing(const std::string& part) const {
        std::vector<std::string> out;
        for (const std::string& line : log())
            if (line.find(part) != std::string::npos) out.push_back(line);
        return out;
    }
    std::optional<fx::SilentSound> sound_;
};

// The snapshots' positions of team `team`'s leader, in order.
std::vector<std::pair<int, int>> leaderTrack(const std::vector<std::string>& lines, int team) {
    std::vector<std::pair<int, int>> out;
    const std::string key = "  pos team " + std::to_string(team) + " VC leader (";
    for (const std::string& line : lines) {
        const size_t at = line.find(key);
        if (at == std::string::npos) continue;
        int x = 0, y = 0, z = 0;
        if (std::sscanf(line.c_str() + at + key.size(), "%d,%d,%d", &x, &y, &z) == 3) out.push_back({x, z});
    }
    return out;
}

TEST_F(SimFirefight, IdleTheStandingTeamSightsTheSquadCiviliansFleeThePatrolWalks) {
    ASSERT_EQ(runMission5({"--script", "idle", "--ticks", "8192"}), 0);
    // Teams: the squad, the helicopter (1), the patrol (2), the standing team
    // (3), the waiting NVA (4), the civilians (5), the friendlies (6), the
    // hidden grenadier (7).
    ASSERT_EQ(first("world objects "),
              "world objects 2, teams 8 (first MTM team 2, insertion 1, extraction 1, emergency 1, fire support 1)");
    // The squad's soldiers see the standing team 300 off: alerted, engaged, holding a contact.
    EXPECT_FALSE(containing("T0.1 ai flags 0x80 -> 0x8D").empty());
    EXPECT_FALSE(containing("team 0 MORV: order -1 fire 2 formation 0 ai order 0 behaviour 0x10").empty());
    // The standing team, facing the squad, sights it when its own scan comes round.
    EXPECT_FALSE(containing("team 3 VC: order 0 fire 2 formation 0 ai order 0 behaviour 0x10").empty());
    const std::string standing =
        "-> 0x8D at (" + std::to_string(fx::kCombatStartX) + ",0," + std::to_string(fx::kFirefightStandZ) + ")";
    bool sighted = false;
    for (const std::string& line : containing("T3.0 ai flags "))
        sighted = sighted || line.find(standing) != std::string::npos;
    EXPECT_TRUE(sighted);
    // The civilians 80 off flee: the script, fled, alerted, engaged, a contact; the leader screams as he runs.
    EXPECT_FALSE(containing("T5.0 ai flags 0x80 -> 0xED").empty());
    EXPECT_EQ(containing("sfx 43 ").size(), 1u);
    // The patrol walks north toward its route's first point.
    const auto track = leaderTrack(log(), 2);
    ASSERT_GE(track.size(), 3u);
    for (size_t k = 1; k < track.size(); ++k) {
        EXPECT_EQ(track[k].first, fx::kFirefightPatrolX);
        EXPECT_GT(track[k].second, track[k - 1].second);
    }
    // Nobody fires yet; the waiting NVA stays hidden.
    EXPECT_TRUE(containing("shot ").empty());
    EXPECT_TRUE(containing("T4.0 appears").empty());
}

TEST_F(SimFirefight, DemoTheChargesNoiseSendsThePatrolTowardThePointMan) {
    m::gd().weapons[12].v[9] = 500;  // a charge heard 2000 off
    ASSERT_EQ(runMission5({"--script", "demo", "--ticks", "20480"}), 0);
    const std::vector<std::string> fired = stamped("shot 0: T0.0 fires WEAPON12 x1");
    ASSERT_EQ(fired.size(), 1u);
    const std::vector<std::string> heard = stamped("T2.0 ai flags 0x80 -> 0x81");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_GT(heard[0], fired[0]) << "heard at the AI pass after the shot";
    // It left its route north (x 4500) and heads west for the point man at x 3000.
    const auto track = leaderTrack(log(), 2);
    ASSERT_GE(track.size(), 5u);
    EXPECT_EQ(track.front().first, fx::kFirefightPatrolX);
    EXPECT_LT(track.back().first, fx::kCombatStartX);
    for (size_t k = 2; k < track.size(); ++k) EXPECT_LT(track[k].first, track[k - 1].first);
    // No enemy fires yet: the charge is the squad's only shot. When its fuse
    // has run, the hut it wrecks goes up in the hidden grenadier's (team 7)
    // two blasts, which the log shows as his shots; they are the world's, not
    // a team's fire.
    EXPECT_EQ(containing(" fires ").size(), containing(": T7.0 fires ").size() + 1) << "only the charge and the hut";
    for (const char* enemy : {": T2.", ": T3.", ": T4."})
        for (const std::string& line : containing(" fires ")) EXPECT_EQ(line.find(enemy), std::string::npos) << line;
}

}  // namespace
}  // namespace simcmdtest
