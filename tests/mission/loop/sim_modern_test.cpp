// The headless simulation with the enhanced rules: the Phantom flight's runs
// on mission 5 down to Winchester, its danger-close refusal, the satchel
// blast at the charge on mission 3, and detours round the trees on mission
// 5's walk route; with the Original preset none of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "fixtures/combat_data.h"
#include "fixtures/rng_draws.h"
#include "fixtures/silent_sound.h"
#include "platform/base/settings.h"
#include "sim_cmd_rig.h"

namespace simcmdtest {
namespace {

class SimModern : public SimCommandTest {
   protected:
    void SetUp() override {
        SimCommandTest::SetUp();
        saved_ = mt::settings();
        enhanced(true);
    }
    void TearDown() override {
        sound_.reset();
        mt::settings() = saved_;
        SimCommandTest::TearDown();
    }
    static void enhanced(bool on) {
        mt::settings().preset = on ? mt::Preset::Enhanced : mt::Preset::Original;
        mt::settings().modern_gameplay = true;
    }
    // Mission 5, with the trees on its walk route when asked. `nvaStays`
    // gives the waiting NVA team no delayed start, so it stands where the
    // mission file puts it instead of deploying onto the squad's route.
    int runMission5(std::vector<std::string> options, bool trees = false, bool nvaStays = false) {
        auto records = fx::firefightWorldRecords(w);
        if (trees) {
            const auto more = fx::firefightTrees(w);
            records.insert(records.end(), more.begin(), more.end());
        }
        w.setWorld(0, records, "Clearing");
        auto teams = fx::firefightTeams();
        if (nvaStays) {
            teams[2].order = 0;
            teams[2].delay = 0;
        }
        if (!fx::installSimMission(w, fx::kFirefightMission, fx::firefightMission(), teams)) return -1;
        fx::applyCombatRows(m::gd());
        fx::seedGenerator(38);
        sound_.reset();
        sound_.emplace(true);
        return run(std::move(options), fx::kFirefightMission + 1);
    }
    std::vector<std::string> containing(const std::string& part) const {
        std::vector<std::string> out;
        for (const std::string& line : log())
            if (line.find(part) != std::string::npos) out.push_back(line);
        return out;
    }
    // The number after `key` in the line, or -1.
    static int numberAfter(const std::string& line, const std::string& key) {
        const size_t at = line.find(key);
        return at == std::string::npos ? -1 : std::stoi(line.substr(at + key.size()));
    }
    std::optional<fx::SilentSound> sound_;

   private:
    mt::Settings saved_;
};

int stampOfLine(const std::string& line) { return std::stoi(line.substr(1, 6)); }

// What the attack script shows of the flight on mission 5. The standing VC
// team stands 300 from the squad, so the first order at it is danger close.
// The waiting NVA team stays far off: deployed, it would come within the
// bombs' reach of the squad and every run there would be held.
TEST_F(SimModern, AttackWithGTheFlightFliesItsRunsAndReportsEachStep) {
    ASSERT_EQ(runMission5({"--script", "attack", "--craft", "g", "--ticks", "24576"}, false, true), 0) << errors;
    EXPECT_NE(first("world objects ").find(" Phantom flight 2"), std::string::npos) << first("world objects ");
    EXPECT_FALSE(stamped("phantom: order refused: danger close at ").empty());
    EXPECT_FALSE(containing("message: \"Danger close, negative strike.\"").empty());
    EXPECT_TRUE(stamped("phantom: release held by ").empty());
    const auto ordered = stamped("phantom: strike ordered at ");
    const auto released = stamped("phantom: release by T2.");
    const auto impacts = stamped("phantom: impact of T2.");
    const auto egress = stamped("phantom: egress, strikes left ");
    const auto back = stamped("phantom: strike complete, strikes left ");
    ASSERT_GE(ordered.size(), 2u);
    EXPECT_NE(ordered[0].find(", strikes left 3"), std::string::npos) << ordered[0];
    // Each run: both releases, egress, the impacts of the bombs that left
    // the aircraft (a misfire's release is a dud and has none), the return.
    ASSERT_EQ(released.size(), 2 * ordered.size());
    ASSERT_EQ(egress.size(), ordered.size());
    ASSERT_EQ(back.size(), ordered.size());
    size_t bombs = 0;
    for (size_t r = 0; r < ordered.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_LE(stampOfLine(ordered[r]), stampOfLine(released[2 * r]));
        EXPECT_LE(stampOfLine(released[2 * r + 1]), stampOfLine(egress[r]));
        EXPECT_LT(stampOfLine(egress[r]), stampOfLine(back[r]));
        EXPECT_NE(back[r].find("strikes left " + std::to_string(2 - int(r))), std::string::npos) << back[r];
        size_t dropped = 0, landed = 0;
        for (size_t k = 2 * r; k < 2 * r + 2; ++k)
            if (released[k].find(" (dud)") == std::string::npos) ++dropped;
        for (const std::string& line : impacts)
            if (stampOfLine(line) >= stampOfLine(released[2 * r]) && stampOfLine(line) <= stampOfLine(back[r])) ++landed;
        EXPECT_EQ(landed, dropped);
        bombs += dropped;
    }
    EXPECT_GE(bombs, 2u);
    EXPECT_EQ(impacts.size(), bombs);
    EXPECT_EQ(containing("message: \"Strike complete.\"").size(), ordered.size());
    // A status line about every 1024 ticks.
    const auto status = stamped("phantom: phase ");
    ASSERT_GE(status.size(), 20u);
    for (size_t k = 1; k < status.size(); ++k) {
        const int gap = stampOfLine(status[k]) - stampOfLine(status[k - 1]);
        EXPECT_GE(gap, 1024) << status[k];
        EXPECT_LT(gap, 1024 + 64) << status[k];
    }
    EXPECT_EQ(first("summary: Phantom bombs released "),
              "summary: Phantom bombs released " + std::to_string(released.size()) +
                  ", releases held near friendlies 0, strikes left " + std::to_string(3 - int(ordered.size())));
}

TEST_F(SimModern, AttackWithCapitalGOrdersTheStrikeAheadOfThePointManIntoDangerClose) {
    ASSERT_EQ(runMission5({"--script", "attack", "--craft", "G", "--ticks", "4096"}), 0) << errors;
    const std::string refused = first("phantom: order refused: danger close at ");
    EXPECT_FALSE(refused.empty());
    EXPECT_FALSE(containing("message: \"Danger close, negative strike.\"").empty());
    EXPECT_NE(first("script: Phantom strike order 1 ").find("result -1, phase 0, strikes left 3"), std::string::npos)
        << first("script: Phantom strike order 1 ");
}

TEST_F(SimModern, WalkingIntoTheTreesTheSquadDetoursRoundThem) {
    ASSERT_EQ(runMission5({"--script", "walk", "--ticks", "6144", "--summary"}, true), 0) << errors;
    const std::string counts = first("summary: enemy grenade throws held ");
    EXPECT_GT(numberAfter(counts, "unit bounces "), 0) << counts;
    EXPECT_GT(numberAfter(counts, "detours "), 0) << counts;
    // The command changes no setting.
    EXPECT_EQ(mt::settings().preset, mt::Preset::Enhanced);
    EXPECT_TRUE(mt::settings().modern_gameplay);
}

TEST_F(SimModern, WithTheOriginalPresetThereIsNoFlightAndNothingButBouncesIsCounted) {
    enhanced(false);
    ASSERT_EQ(runMission5({"--script", "walk", "--ticks", "6144", "--summary"}, true), 0) << errors;
    EXPECT_EQ(first("world objects ").find("Phantom"), std::string::npos) << first("world objects ");
    EXPECT_TRUE(stamped("phantom: ").empty());
    const std::string counts = first("summary: enemy grenade throws held ");
    EXPECT_EQ(numberAfter(counts, "held "), 0) << counts;
    EXPECT_GT(numberAfter(counts, "unit bounces "), 0) << counts;
    EXPECT_EQ(numberAfter(counts, "detours "), 0) << counts;
    EXPECT_NE(first("summary: enemy shots ").find("held near friendlies 0"), std::string::npos);
    EXPECT_TRUE(first("summary: Phantom").empty());
    EXPECT_TRUE(first("summary: satchel").empty());
    EXPECT_EQ(mt::settings().preset, mt::Preset::Original);
}

TEST_F(SimModern, TheDemoChargesBlastIsCentredOnTheChargeNotTheHut) {
    w.setWorld(0, fx::combatWorldRecords(w), "Hut");
    ASSERT_TRUE(fx::installSimMission(w, fx::kCombatMission, fx::combatMission(), {}));
    fx::applyCombatRows(m::gd());
    fx::seedGenerator(36);
    sound_.emplace(true);
    ASSERT_EQ(run({"--script", "demo-back", "--ticks", "24576", "--quiet-snapshots"}, fx::kCombatMission + 1), 0)
        << errors;
    EXPECT_FALSE(first("script: satchel placed ").empty());
    EXPECT_EQ(first("summary: satchel blasts centred on the charge "), "summary: satchel blasts centred on the charge 1");
    // The charge lies 150 short of the hut: its small blast leaves the hut standing.
    const std::string hut = "sfx 17 (0x100 ticks) at (3000,0," + std::to_string(fx::kCombatHutZ) + ") ch ";
    EXPECT_TRUE(stamped(hut).empty());
    EXPECT_TRUE(stamped("objective 1 complete").empty());
}

}  // namespace
}  // namespace simcmdtest
