// The headless simulation on mission 4, the pick-up: the squad walking in
// formation onto the mine, the called helicopter taking it aboard, the
// support craft sent against the enemy, and their engines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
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

constexpr int kPickupCommandMission = fx::kPickupMission + 1;

class SimPickup : public SimCommandTest {
   protected:
    void SetUp() override {
        SimCommandTest::SetUp();
        w.setWorld(fx::kPickupWorld, fx::pickupWorldRecords(w), "River");
        ASSERT_TRUE(fx::installSimMission(w, fx::kPickupMission, fx::pickupMission(), fx::pickupTeams()));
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

int pickupStamp(const std::string& line) { return std::stoi(line.substr(1, 6)); }

// The distance-unit position in "(x,y,z)" at `from` of the line.
struct PickupPoint {
    int x = 0, y = 0, z = 0;
};
PickupPoint pickupPointAt(const std::string& line, size_t from) {
    PickupPoint p;
    const size_t open = line.find('(', from);
    if (open == std::string::npos || std::sscanf(line.c_str() + open + 1, "%d,%d,%d", &p.x, &p.y, &p.z) != 3)
        ADD_FAILURE() << "no point in: " << line;
    return p;
}
int pickupGround(PickupPoint a, PickupPoint b) {
    const double dx = a.x - b.x, dz = a.z - b.z;
    return int(std::sqrt(dx * dx + dz * dz));
}

TEST_F(SimPickup, TheMineKillsThePointManAndTheCalledHelicopterTakesTheSquadAboard) {
    ASSERT_EQ(run({"--script", "walk", "--ticks", "61440"}, kPickupCommandMission), 0);
    // The followers take up the point man's run down the file, each within
    // the squad's 512-tick formation steps of the one before him.
    std::vector<std::string> runs = stamped("T0.0 posture 0 mode 2 ");
    ASSERT_FALSE(runs.empty());
    for (const char* follower : {"T0.1", "T0.2", "T0.3"}) {
        const std::vector<std::string> lines = stamped(std::string(follower) + " posture 0 mode 2 ");
        ASSERT_FALSE(lines.empty()) << follower;
        EXPECT_GT(pickupStamp(lines[0]), pickupStamp(runs[0])) << follower;
        EXPECT_LE(pickupStamp(lines[0]), pickupStamp(runs[0]) + 1024) << follower;
        runs = lines;
    }
    // The mine on the way to objective 1 kills him; the helicopter that
    // brought the squad is called for it.
    const std::vector<std::string> killed = stamped("T0.0 MORV hit mask ");
    ASSERT_FALSE(killed.empty());
    EXPECT_NE(killed.back().find(" KILLED"), std::string::npos) << killed.back();
    const std::vector<std::string> called = stamped("team 1 Helo: order 3 ");
    ASSERT_EQ(called.size(), 1u);
    EXPECT_GE(pickupStamp(called[0]), pickupStamp(killed.back()));
    // It comes, and the squad boards: aboard (mover flag 0x40) and out of sight.
    const std::vector<std::string> aboard = stamped("message: \"" + fx::dsTextOf(594) + "\"");
    ASSERT_EQ(aboard.size(), 1u);
    const int boarded = pickupStamp(aboard[0]);
    EXPECT_GT(boarded, pickupStamp(called[0]));
    for (const char* member : {"T0.0", "T0.1", "T0.2", "T0.3"}) {
        const std::vector<std::string> flags = stamped(std::string(member) + " mover flags ");
        bool flagged = false;
        for (const std::string& line : flags) {
            unsigned before = 0, after = 0;
            const size_t at = line.find("flags ");
            ASSERT_EQ(std::sscanf(line.c_str() + at + 6, "0x%X -> 0x%X", &before, &after), 2) << line;
            if (!(before & 0x40) && (after & 0x40)) {
                flagged = true;
                EXPECT_EQ(pickupStamp(line), boarded) << line;
            }
        }
        EXPECT_TRUE(flagged) << member << " boards";
        // One left beyond the craft's reach is marked aboard with the rest,
        // rides along with it and boards there the next frame.
        const std::vector<std::string> gone = stamped(std::string(member) + " disappears at ");
        ASSERT_FALSE(gone.empty()) << member;
        EXPECT_GE(pickupStamp(gone.back()), boarded) << member;
        EXPECT_LE(pickupStamp(gone.back()), boarded + 5) << member;
    }
    const std::string end = first("end: ");
    EXPECT_EQ(end.rfind("end: mission done 1, extraction end " + std::to_string(boarded + 7424) + ",", 0), 0u)
        << end;
}

TEST_F(SimPickup, EachCraftSentToAttackClosesOnTheEnemy) {
    const std::pair<const char*, const char*> cases[] = {{"b", "Boat"}, {"u", "Helo"}, {"a", "Aircraft"}};
    for (const auto& [letter, kind] : cases) {
        ASSERT_EQ(run({"--script", "attack", "--craft", letter, "--ticks", "20480"}, kPickupCommandMission), 0);
        const std::string order = first(std::string("script: attack order '") + letter + "' to team ");
        ASSERT_FALSE(order.empty()) << letter;
        int craftTeam = -1, enemyTeam = -1, result = 0, orderWord = 0;
        char kindName[16] = {};
        const size_t to = order.find("to team ");
        ASSERT_EQ(std::sscanf(order.c_str() + to, "to team %d %15s", &craftTeam, kindName), 2) << order;
        EXPECT_STREQ(kindName, kind);
        const size_t of = order.find(") (team ");
        ASSERT_EQ(std::sscanf(order.c_str() + of, ") (team %d): result %d, order %d", &enemyTeam, &result, &orderWord), 3)
            << order;
        EXPECT_EQ(orderWord, 5) << order;
        const std::string craftPrefix = "  pos team " + std::to_string(craftTeam) + " " + kind + " leader ";
        const std::string enemyPrefix = "  pos team " + std::to_string(enemyTeam) + " VC leader ";
        const int ordered = 2000;  // the script gives its order at the first frame from clock 2000
        std::map<int, PickupPoint> craftAt, enemyAt;
        for (const std::string& line : log(true)) {
            const size_t text = line.find("] ");
            if (text == std::string::npos || pickupStamp(line) < ordered) continue;
            if (line.compare(text + 2, enemyPrefix.size(), enemyPrefix) == 0)
                enemyAt[pickupStamp(line)] = pickupPointAt(line, text + 2 + enemyPrefix.size());
            if (line.compare(text + 2, craftPrefix.size(), craftPrefix) == 0)
                craftAt[pickupStamp(line)] = pickupPointAt(line, text + 2 + craftPrefix.size());
        }
        std::vector<int> distances;
        for (const auto& [t, at] : craftAt)
            if (enemyAt.count(t)) distances.push_back(pickupGround(at, enemyAt[t]));
        ASSERT_GE(distances.size(), 2u) << letter;
        EXPECT_LT(*std::min_element(distances.begin() + 1, distances.end()), distances.front() - 100)
            << letter << ": from " << distances.front();
    }
}

TEST_F(SimPickup, AStandingSquadHasAQuietMinuteAndEveryEngineSoundsOnceAMinute) {
    ASSERT_EQ(run({"--ticks", "46080", "--quiet-snapshots"}, kPickupCommandMission), 0);
    // Nobody fires and nobody is hit in the first game minute.
    for (const std::string& line : log(true)) {
        const size_t text = line.find("] ");
        if (text == std::string::npos || pickupStamp(line) > 15360) continue;
        EXPECT_NE(line.compare(text + 2, 5, "shot "), 0) << line;
        EXPECT_EQ(line.find(" hit mask "), std::string::npos) << line;
    }
    for (const char* engine : {"sfx 23 (0x3C00 ticks) at ", "sfx 22 (0x3C00 ticks) at "}) {
        std::vector<int> at;
        for (const std::string& line : stamped(engine)) at.push_back(pickupStamp(line));
        EXPECT_EQ(at, (std::vector<int>{0, 15360, 30720, 46080})) << engine;
    }
}

}  // namespace
}  // namespace simcmdtest
