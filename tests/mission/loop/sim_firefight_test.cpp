// The headless simulation with the team AI on mission 5, the firefight:
// the standing VC team sights the squad and the two trade fire, the
// civilians flee, the waiting NVA turns up, the charge's noise draws the
// patrol toward the point man, and the log's fire, hit and summary lines
// agree with each other (with boats in support, their shots too).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <cstdio>
#include <cstdlib>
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
        ASSERT_TRUE(fx::installSimMission(w, fx::kFirefightMission, mission(), fx::firefightTeams(), {},
                                            fx::firefightCharacters()));
        fx::applyCombatRows(m::gd());
        fx::seedGenerator(38);
        sound_.emplace(true);
    }
    void TearDown() override {
        sound_.reset();
        SimCommandTest::TearDown();
    }
    virtual fx::MciFixture mission() const { return fx::firefightMission(); }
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
    bool squadSighted = false;
    for (const std::string& line : containing("T0.1 ai flags 0x80 -> 0x"))
        squadSighted = squadSighted || (std::stoi(line.substr(line.find("-> 0x") + 5, 2), nullptr, 16) & 0x8D) == 0x8D;
    EXPECT_TRUE(squadSighted);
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
    // The squad and the standing team trade fire across the 300 between them.
    EXPECT_FALSE(containing(": T3.0 fires ").empty());
    EXPECT_FALSE(containing(" (target T3.").empty());
    // The waiting NVA's delay (code 1: under ten seconds) runs out and it
    // turns up 720 to 1200 off the point man on each axis, who has not moved.
    const std::vector<std::string> appears = stamped("T4.0 appears at (");
    ASSERT_EQ(appears.size(), 1u);
    int x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(appears[0].c_str() + appears[0].find(" at (") + 5, "%d,%d,%d", &x, &y, &z), 3);
    for (int off : {std::abs(x - fx::kCombatStartX), std::abs(z - fx::kCombatStartZ)}) {
        EXPECT_GE(off, 720);
        EXPECT_LE(off, 1200);
    }
    EXPECT_LE(std::stoi(appears[0].substr(1)), 10 * 256 + 320);
}

TEST_F(SimFirefight, DemoTheChargesNoiseSendsThePatrolTowardThePointMan) {
    m::gd().weapons[12].v[9] = 500;  // a charge heard 2000 off
    ASSERT_EQ(runMission5({"--script", "demo", "--ticks", "20480"}), 0);
    std::vector<std::string> fired;
    for (const std::string& line : log(true))
        if (line.find(": T0.0 fires WEAPON12 x1") != std::string::npos) fired.push_back(line);
    ASSERT_EQ(fired.size(), 1u);
    const std::vector<std::string> heard = stamped("T2.0 ai flags 0x80 -> 0x81");
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_GT(heard[0], fired[0]) << "heard at the AI pass after the shot";
    // It left its route north (x 4500) and heads west for the point man at x
    // 3000, until it is near enough to join the fire fight there.
    const auto track = leaderTrack(log(), 2);
    ASSERT_GE(track.size(), 5u);
    EXPECT_EQ(track.front().first, fx::kFirefightPatrolX);
    EXPECT_LT(track.back().first, fx::kFirefightPatrolX - 500);
    for (size_t k = 2; k < track.size(); ++k) EXPECT_LE(track[k].first, track[k - 1].first);
    // The patrol shoots only after the charge drew it in, while the fire
    // fight round the squad goes on from the start.
    for (const std::string& line : log(true)) {
        if (line.find(": T2.") != std::string::npos && line.find(" fires ") != std::string::npos) {
            EXPECT_GT(line, heard[0]);
        }
    }
}

// What the log's fire lines and the summary must agree on whatever the
// draws: who fired (by team kind), the wounds each hit line reports and the
// victim's hit mask at the same tick, KILLED in both or in neither, every
// hit by a shooter who fired that weapon before.
struct FireBook {
    std::map<int, std::string> kinds;  // team slot -> kind name
    int enemyShots = 0, craftShots = 0;
    std::map<std::string, int> squadWoundsBy;  // shooter kind -> hits on MORVs
};

FireBook checkFireBook(const std::vector<std::string>& stampedLines) {
    FireBook book;
    std::set<std::string> fired;  // "T3.0 WEAPON3"
    for (const std::string& line : stampedLines) {
        const size_t at = line.find("] ");
        if (at == std::string::npos) continue;
        const std::string stamp = line.substr(0, at), text = line.substr(at + 2);
        int slot = 0;
        char kind[16] = {};
        if (std::sscanf(text.c_str(), "team %d %15s", &slot, kind) == 2 &&
            text.find(std::string(kind) + " formation ") != std::string::npos)
            book.kinds[slot] = kind;
    }
    std::map<std::string, unsigned> now;  // victim -> hit mask so far
    for (const std::string& line : stampedLines) {
        const size_t at = line.find("] ");
        if (at == std::string::npos) continue;
        const std::string stamp = line.substr(0, at), text = line.substr(at + 2);
        int slot = 0, member = 0;
        char weapon[16] = {};
        const size_t fires = text.find(" fires ");
        if (text.rfind("shot ", 0) == 0 && fires != std::string::npos &&
            std::sscanf(text.c_str() + text.find(": T") + 3, "%d.%d fires %15s", &slot, &member, weapon) == 3) {
            fired.insert("T" + std::to_string(slot) + "." + std::to_string(member) + " " + weapon);
            const std::string& k = book.kinds[slot];
            if (k == "VC" || k == "NVA") ++book.enemyShots;
            if (k == "Boat" || k == "Helo" || k == "Aircraft") ++book.craftShots;
        }
        char shooter[16] = {}, shooterKind[16] = {}, victim[16] = {}, victimKind[16] = {};
        unsigned bits = 0;
        if (std::sscanf(text.c_str(), "hit: %15s %15s wounds %15s %15s with %15[^,], bits 0x%X", shooter, shooterKind,
                        victim, victimKind, weapon, &bits) == 6) {
            EXPECT_TRUE(fired.count(std::string(shooter) + " " + weapon)) << line;
            if (std::string(victimKind) == "MORV") ++book.squadWoundsBy[shooterKind];
            // The victim's mask line of this tick follows; without one the
            // bits were set already.
            std::string maskLine;
            for (const std::string& l : stampedLines)
                if (l.rfind(stamp + "] " + victim + " ", 0) == 0 && l.find(" hit mask ") != std::string::npos) maskLine = l;
            unsigned after = now[victim];
            if (!maskLine.empty()) std::sscanf(maskLine.c_str() + maskLine.find("-> 0x") + 5, "%X", &after);
            EXPECT_EQ(after & bits, bits) << line << " / " << maskLine;
            EXPECT_EQ(text.find(" KILLED") != std::string::npos, maskLine.find(" KILLED") != std::string::npos) << line;
        }
        const size_t mask = text.find(" hit mask 0x");
        if (mask != std::string::npos) {
            unsigned after = 0;
            std::sscanf(text.c_str() + text.find("-> 0x") + 5, "%X", &after);
            now[text.substr(0, text.find(' '))] = after;
        }
    }
    return book;
}

// The summary's count after `label`, as in "craft shots 51".
int summaryCount(const std::vector<std::string>& lines, const std::string& label) {
    for (const std::string& line : lines) {
        const size_t at = line.find(label);
        if (line.rfind("summary: ", 0) == 0 && at != std::string::npos) return std::atoi(line.c_str() + at + label.size());
    }
    return -1;
}

TEST_F(SimFirefight, HoldTheFireFightItsHitsAndTheReserveInTheLog) {
    ASSERT_EQ(runMission5({"--script", "hold", "--ticks", "20480"}), 0);
    const FireBook book = checkFireBook(log(true));
    const std::vector<std::string> lines = log();
    EXPECT_GT(book.enemyShots, 0) << "the standing team fires at the squad 300 off";
    EXPECT_EQ(summaryCount(lines, "enemy shots "), book.enemyShots);
    EXPECT_EQ(summaryCount(lines, "(bullets ") + summaryCount(lines, "thrown ") + summaryCount(lines, "other "),
              book.enemyShots);
    EXPECT_EQ(summaryCount(lines, "craft shots "), book.craftShots);
    for (const char* kind : {"VC", "NVA", "MORV"}) {
        const auto it = book.squadWoundsBy.find(kind);
        EXPECT_EQ(summaryCount(lines, std::string(kind) + " ") , it == book.squadWoundsBy.end() ? 0 : it->second)
            << kind;
    }
    // The friendly team is captive from its spawning: its lines say so.
    bool handsUp = false;
    for (const std::string& line : containing(" (hands up) at "))
        handsUp = handsUp || line.rfind("T6.", 0) == 0;
    EXPECT_TRUE(handsUp);
    // The waiting NVA (team 4) turns up near the point man, still at the start point.
    const std::vector<std::string> appears = stamped("T4.0 appears at (");
    ASSERT_EQ(appears.size(), 1u);
    int x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(appears[0].c_str() + appears[0].find(" at (") + 5, "%d,%d,%d", &x, &y, &z), 3);
    for (int off : {std::abs(x - fx::kCombatStartX), std::abs(z - fx::kCombatStartZ)}) {
        EXPECT_GE(off, 720);
        EXPECT_LE(off, 1200);
    }
}

// Mission 5 with boats in support, for the craft orders.
class SimFirefightBoats : public SimFirefight {
   protected:
    fx::MciFixture mission() const override {
        fx::MciFixture m = fx::firefightMission();
        m.support1 = 2;
        return m;
    }
};

TEST_F(SimFirefightBoats, AttackTheBoatsSupportFireCountsAsCraftShots) {
    ASSERT_EQ(runMission5({"--script", "attack", "--craft", "b", "--ticks", "20480"}), 0);
    const FireBook book = checkFireBook(log(true));
    ASSERT_EQ(book.kinds.at(2), "Boat");
    EXPECT_FALSE(containing("script: attack order 'b' to team 2 Boat").empty());
    int boatShots = 0;
    for (const std::string& line : containing(": T2.")) {
        if (line.find(" fires ") != std::string::npos) ++boatShots;
    }
    EXPECT_GT(boatShots, 0);
    EXPECT_EQ(summaryCount(log(), "craft shots "), book.craftShots);
    EXPECT_EQ(summaryCount(log(), "enemy shots "), book.enemyShots);
}

}  // namespace
}  // namespace simcmdtest
