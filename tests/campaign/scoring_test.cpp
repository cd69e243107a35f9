// Scoring a finished mission: points from the outcome and the counters,
// promotions, wound ribbons, medals, campaign ribbons and training, with
// the generator's draws in their order and every one of them taken.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "campaign/roster.h"
#include "campaign/scoring.h"
#include "campaign_rig.h"

namespace campaigntest {
namespace {

// One soldier's part in a mission. With entry false, inputOf passes a null roster pointer; killed
// and wounded go to the scorer as they stand.
struct Member {
    bool entry = true;
    bool killed = false;
    bool wounded = false;
};

// The default member list: four members, each with an entry, alive and unwounded, as in the "all
// four alive" row.
const std::vector<Member> kFour = {{}, {}, {}, {}};

// One mission's inputs and what the campaign holds after it. Members are
// soldiers 0..3 in list order, the leader first; ranks and awards are by
// soldier. The leader's log record is the one of his mission count.
struct Row {
    const char* name;
    std::vector<Member> members = kFour;
    // Every rank defaults to 11, which the "rank 11 is never promoted" row shows is never
    // promoted. A row that names no ranks therefore expects none to change.
    std::array<uint8_t, 4> ranks = {11, 11, 11, 11};
    // Statistics counters.
    uint16_t rounds = 0, hits = 0, shots = 0, wounding = 0, extra = 0;
    // The outcome.
    int32_t noCraftLost = 0, vc = 0, nva = 0, civilians = 0;
    // Done flags for objectives 1 to 3. The loop also checks flags 1 and 3 on the result. The
    // first flag gates training in TrainingAtItsBounds.
    std::array<uint8_t, 3> done{};
    std::array<int32_t, 3> teamDead{};
    std::array<int16_t, 3> kinds{};  // the objectives' kinds in the mission copy
    // allExtracted defaults to 1. With 0, the "not all extracted" row scores 0 points despite 200
    // VC, and the leader rises on the campaign score alone.
    int32_t minutes = 0, structures = 0, captured = 0, allExtracted = 1;
    // The campaign.
    uint8_t campaign = 0, mission = 0;
    int32_t score = 0;
    // prepare writes lastPoints into record missions - 1, capped at record 23. The loop reads the
    // record at min(missions, 23): for 3 missions that is record 3, the one this mission writes;
    // for 30 it is record 23 again.
    uint8_t missions = 0;              // the leader's
    int32_t lastPoints = 0;            // of his last logged mission
    // prepare passes these to seedDraws. drawsTaken counts how many draws the scorer actually
    // took, which can be more than are listed here.
    std::vector<uint16_t> draws = {};  // the generator's first draws; none: every draw small
    // Expected.
    int16_t points = 0;
    std::array<uint8_t, 4> ranksAfter = {11, 11, 11, 11};
    // Award bitmasks for soldiers 0 to 3. prepare zeroes them before each row, so these are the
    // awards from this mission alone.
    std::array<uint16_t, 4> awards{};
    uint16_t logAwards = 0;
    uint8_t logRank = 0;
    // The number of draws the scorer took, counted from a copy of the generator made just before
    // the call.
    int drawsTaken = 0;
};

// Adds roster ids 0 to 3 once and makes id 0 the leader. Each row or case then resets ranks,
// awards, the log, the counters and the draws through prepare.
class Scoring : public CampaignTest {
   protected:
    void SetUp() override {
        CampaignTest::SetUp();
        // ASSERT_TRUE stops the test here if an add fails, before soldier() dereferences the
        // result of rosterFind.
        for (int id = 0; id < 4; ++id) ASSERT_TRUE(c::rosterAdd(id));
        h().leaderId = 0;
    }

    // Dereferences rosterFind without a check. It relies on SetUp having added ids 0 to 3.
    static mt::game::RosterEntry& soldier(int id) { return *c::rosterFind(id); }

    // Member k of the row becomes member k of the input and points at soldier k. The member list
    // keeps its length even where entries are null, so memberCount still counts them.
    static c::ScoreInput inputOf(const Row& r) {
        c::ScoreInput in;
        for (size_t k = 0; k < r.members.size(); ++k)
            in.members.push_back(
                {r.members[k].entry ? &soldier(int(k)) : nullptr, r.members[k].killed, r.members[k].wounded});
        in.noCraftLost = r.noCraftLost;
        in.vcKilled = r.vc;
        in.nvaKilled = r.nva;
        in.civiliansKilled = r.civilians;
        in.objectiveDone = r.done;
        in.targetTeamDead = r.teamDead;
        in.missionMinutes = r.minutes;
        in.structuresDestroyed = r.structures;
        in.enemiesCaptured = r.captured;
        in.allExtracted = r.allExtracted;
        return in;
    }

    // All rows share one fixture, so every rank and award is rewritten. Only soldier 0's mission
    // count is set, because only the leader's log is used.
    void prepare(const Row& r) {
        for (int id = 0; id < 4; ++id) {
            soldier(id).rank = r.ranks[size_t(id)];
            soldier(id).awards = 0;
        }
        soldier(0).missions = r.missions;
        h().missionLog = {};
        // Example: missions 3 writes record 2, missions 30 writes record 23, and missions 0 writes
        // record 0.
        h().missionLog[r.missions == 0 ? 0 : std::min<size_t>(r.missions, 24) - 1].points = r.lastPoints;
        h().campaign = r.campaign;
        h().mission = r.mission;
        h().score = r.score;
        // The first five values are the counters in Row order. The two trailing fields start at
        // zero.
        c::stats() = {r.rounds, r.hits, r.shots, r.wounding, r.extra, 0, 0};
        c::result() = {};
        // These are the objective kinds the scorer finds in the mission copy. The "snatch" row
        // uses kinds 6 and 2 to decide which target teams count.
        for (size_t k = 0; k < 3; ++k) c::mci().objectives[k].kind = r.kinds[k];
        seedDraws(r.draws);
    }
};

// Points from 250 (all four alive) up in steps of 20 for each VC killed.
constexpr int32_t vcFor(int points) { return (points - 250) / 20; }

// Each row runs prepare, one scoring call and the checks. Worked example of a wrap: 3300 VC gives
// 250 + 66000 = 66250, which is 714 once 65536 is taken off.
TEST_F(Scoring, OutcomesToPointsRanksAndAwards) {
    const Row rows[] = {
        {.name = "no members", .members = {}, .points = 50},
        {.name = "all four alive", .points = 250},
        {.name = "one of four killed, the leader alive", .members = {{}, {}, {.killed = true}, {}}, .points = 100},
        {.name = "the leader killed", .members = {{.killed = true}, {}, {}, {}}, .points = 0},
        {.name = "not all extracted: promoted on the campaign score alone",
         .ranks = {2, 11, 11, 11},
         .vc = 200,
         .done = {1, 0, 0},
         .allExtracted = 0,
         .score = 1500,
         .points = 0,
         .ranksAfter = {3, 11, 11, 11},
         .logRank = 3},
        {.name = "38 hits of 412 rounds: no accuracy bonus", .rounds = 412, .hits = 38, .points = 440},
        {.name = "38 hits of 50 rounds", .rounds = 50, .hits = 38, .points = 615},
        {.name = "every round a hit", .rounds = 10, .hits = 10, .points = 600},
        {.name = "hits times 100 kept to 16 bits",
         .rounds = 700,
         .hits = 700,
         .points = 3750,
         .awards = {0x000C, 0x0008, 0x0008, 0x0008},
         .logAwards = 0x0008,
         .drawsTaken = 8},
        {.name = "ten wounding hits a shot", .shots = 3, .wounding = 30, .points = 550},
        {.name = "objectives, kills and no craft lost (training follows)",
         .noCraftLost = 1,
         .vc = 3,
         .nva = 2,
         .civilians = 1,
         .done = {1, 1, 1},
         .points = 1645,
         .drawsTaken = 64},
        {.name = "target teams of snatch objectives", .teamDead = {2, 5, 3}, .kinds = {6, 2, 6}, .points = 800},
        {.name = "minutes, the fifth counter, captures and structures",
         .extra = 1,
         .kinds = {1, 0, 0},
         .minutes = 7,
         .structures = 1,
         .captured = 2,
         .points = 1000},
        {.name = "a sum past 16 bits wraps", .vc = 3300, .points = int16_t(250 + 20 * 3300 - 65536)},
        {.name = "rank 0 is promoted to 2",
         .ranks = {0, 11, 11, 11},
         .score = 250,
         .points = 250,
         .ranksAfter = {2, 11, 11, 11},
         .logRank = 2},
        {.name = "the campaign score counts to 16 bits",
         .ranks = {2, 11, 11, 11},
         .score = 65536,
         .points = 250,
         .ranksAfter = {2, 11, 11, 11}},
        // The sum the campaign will record: held at the 32-bit limit, whose
        // low 16 bits reach every threshold.
        {.name = "a campaign score at its limit",
         .ranks = {2, 11, 11, 11},
         .score = INT32_MAX,
         .points = 250,
         .ranksAfter = {3, 11, 11, 11},
         .logRank = 3},
        {.name = "rank 11 is never promoted", .score = 60000, .points = 250},
        {.name = "a wounded leader at rung 4, the team draw won",
         .members = {{.wounded = true}, {}, {}, {}},
         .vc = vcFor(2450),
         .draws = {0, 99, 99, 99},
         .points = 2450,
         .awards = {0x000D, 0, 0, 0},
         .logAwards = 0x0008,
         .drawsTaken = 4},
        {.name = "a wounded leader at rung 4, the team draw lost",
         .members = {{.wounded = true}, {}, {}, {}},
         .vc = vcFor(2450),
         .draws = {99, 0, 29, 30},
         .points = 2450,
         .awards = {0x0005, 0x0008, 0x0008, 0},
         .logAwards = 0x0004,
         .drawsTaken = 4},
        {.name = "mission 18 of campaign 2",
         .campaign = 2,
         .mission = 18,
         .points = 250,
         .awards = {0x4000, 0, 0, 0},
         .logAwards = 0x4000},
        {.name = "the mission medal, not the ladder",
         .vc = 138,
         .mission = 10,
         .points = 3010,
         .awards = {0x0080, 0, 0, 0},
         .logAwards = 0x0080,
         .drawsTaken = 4},
        {.name = "short of the mission medal: the ladder",
         .vc = 137,
         .mission = 10,
         .points = 2990,
         .awards = {0x000C, 0x0008, 0x0008, 0x0008},
         .logAwards = 0x0008,
         .drawsTaken = 8},
        {.name = "team promotion: the first three positions drawn, a killed one among them",
         .members = {{}, {.killed = true}, {}, {}},
         .ranks = {5, 3, 4, 2},
         .vc = 120,
         .draws = {99, 0, 0, 99, 99, 99, 99},
         .points = 2500,
         .ranksAfter = {5, 4, 5, 2},
         .awards = {0x0004, 0, 0, 0},
         .logAwards = 0x0004,
         .drawsTaken = 7},
        {.name = "team promotion of the leader reaches his log",
         .ranks = {5, 10, 4, 2},
         .vc = vcFor(2510),
         .draws = {0, 0, 99, 99, 99, 99, 99, 99},
         .points = 2510,
         .ranksAfter = {6, 11, 4, 2},
         .awards = {0x0004, 0, 0, 0},
         .logAwards = 0x0004,
         .logRank = 6,
         .drawsTaken = 8},
        {.name = "rung 1 from the last logged mission",
         .vc = 168,
         .score = 10200,
         .missions = 3,
         .lastPoints = 3200,
         .points = 3610,
         .awards = {0x0060, 0x0020, 0x0020, 0x0020},
         .logAwards = 0x0020,
         .drawsTaken = 8},
        {.name = "rung 2 when that mission scored less",
         .vc = 168,
         .score = 10200,
         .missions = 3,
         .lastPoints = 3199,
         .points = 3610,
         .awards = {0x0030, 0x0010, 0x0010, 0x0010},
         .logAwards = 0x0010,
         .drawsTaken = 8},
        {.name = "rung 3",
         .vc = vcFor(2850),
         .lastPoints = 2200,
         .draws = {99, 99, 99, 99, 0, 99, 0, 99},
         .points = 2850,
         .awards = {0x0014, 0, 0x0004, 0},
         .logAwards = 0x0004,  // the team award came last
         .drawsTaken = 8},
        {.name = "rung 5 has no team award",
         .vc = vcFor(1850),
         .points = 1850,
         .awards = {0x0008, 0, 0, 0},
         .logAwards = 0x0008},
        {.name = "past 24 missions: the last log record counts and none is written",
         .vc = 168,
         .score = 10200,
         .missions = 30,
         .lastPoints = 3200,
         .points = 3610,
         .awards = {0x0060, 0x0020, 0x0020, 0x0020},
         .logAwards = 0,
         .drawsTaken = 8},
        {.name = "members without an entry are skipped",
         .members = {{.entry = false, .wounded = true}, {.wounded = true}, {.entry = false}, {}},
         .vc = vcFor(2450),
         .lastPoints = 5000,
         .points = 2450,
         .awards = {0, 0x0001, 0, 0}},
    };
    // Rows that name no draws still take them: "hits times 100 kept to 16 bits" expects 8 draws.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        prepare(r);
        // Copying the generator before the call lets drawsSince count exactly the draws the scorer
        // took, in any row.
        const mt::engine::Rng before = mt::engine::rng();
        c::awardEvaluateMission(inputOf(r));

        EXPECT_EQ(c::stats().points, r.points);
        // The count is the list size even when some members have no entry, as the "members without
        // an entry are skipped" row shows with four members.
        EXPECT_EQ(c::stats().memberCount, r.members.size());
        for (int id = 0; id < 4; ++id) {
            EXPECT_EQ(soldier(id).rank, r.ranksAfter[size_t(id)]) << "soldier " << id;
            EXPECT_EQ(soldier(id).awards, r.awards[size_t(id)]) << "soldier " << id;
        }
        // For 0 to 23 missions this is the record just after the one prepare wrote. Past 23 it is
        // record 23, where "past 24 missions" expects no awards written.
        const auto& log = h().missionLog[std::min<size_t>(r.missions, 23)];
        EXPECT_EQ(log.awards, r.logAwards);
        EXPECT_EQ(log.rank, r.logRank);
        EXPECT_EQ(drawsSince(before), r.drawsTaken);
        // The result takes the objectives and the counters the scorer saw.
        EXPECT_EQ(c::result().objective1Done, r.done[0]);
        EXPECT_EQ(c::result().objective3Done, r.done[2]);
        EXPECT_EQ(c::result().roundsFired, r.rounds);
        EXPECT_EQ(c::result().hits, r.hits);
    }
}

// The leader starts at rank 4 with a campaign score of 2000 and scores 2510 points. The draws
// promote soldier 1 from 2 to 3, and each promotion must also reach the soldier's record.
TEST_F(Scoring, PromotionsReachTheRecord) {
    Row r{.name = "", .ranks = {4, 2, 11, 11}, .vc = vcFor(2510), .score = 2000, .draws = {99, 0, 99, 99}};
    prepare(r);
    c::awardEvaluateMission(inputOf(r));
    // 2000 + 2510 = 4510, which passes the 2500 mark for rank 4.
    EXPECT_EQ(soldier(0).rank, 5) << "4510 reaches rank 4's 2500";
    EXPECT_EQ(soldier(0).record->rank, 5);
    EXPECT_EQ(soldier(1).rank, 3);
    EXPECT_EQ(soldier(1).record->rank, 3);
    // Soldier 2 stays at rank 11, so its record must still hold the fixture's rank for id 2.
    EXPECT_EQ(soldier(2).record->rank, fx::seRecord(2).rank) << "not promoted: the record keeps its rank";

    // prepare resets ranks to {4, 2, 11, 11} and reseeds the same draws, so soldier 1 must rise
    // from 2 to 3 again, now without a record.
    soldier(1).record = nullptr;  // a member without record still rises
    prepare(r);
    c::awardEvaluateMission(inputOf(r));
    EXPECT_EQ(soldier(1).rank, 3);
}

// One member, with only the first objective done, scores 550 points and so is trained. The skills
// are chosen to sit at and around the bound of 90.
TEST_F(Scoring, TrainingAtItsBounds) {
    Row r{.name = "", .members = {{}}, .done = {1, 0, 0}};
    prepare(r);
    soldier(0).skills = {88, 90, 0, 89, 50, 50, 50, 200};
    // Per skill a draw of 100 and, below 90 - skill, a draw of 3.
    const std::vector<uint16_t> draws = {1, 2, 0, 89, 0, 1, 39, 1, 40, 99, 0};
    seedDraws(draws);
    const mt::engine::Rng before = mt::engine::rng();
    c::awardEvaluateMission(inputOf(r));
    EXPECT_EQ(c::stats().points, 550);
    EXPECT_EQ(soldier(0).skills, (std::array<uint8_t, 8>{90, 90, 1, 89, 52, 50, 50, 200}));
    EXPECT_EQ(drawsSince(before), 11);

    // Killed members are trained; members without an entry are not.
    Row r2{.name = "", .members = {{}, {.killed = true}, {.entry = false}}, .done = {1, 0, 0}};
    prepare(r2);
    soldier(0).skills.fill(10);
    const auto skills1 = soldier(1).skills;
    const auto skills2 = soldier(2).skills;
    const mt::engine::Rng before2 = mt::engine::rng();
    c::awardEvaluateMission(inputOf(r2));
    // The rows name no draws, so every draw is small. With skills of 10, each first draw is below
    // 80 and a second draw follows for every skill.
    EXPECT_EQ(drawsSince(before2), 32) << "two members, 8 skills, two draws each";
    // Each gain is at least one, as 0 to 1 above shows, so every skill of the killed member grows.
    for (size_t k = 0; k < 8; ++k) EXPECT_GT(soldier(1).skills[k], skills1[k]);
    EXPECT_EQ(soldier(2).skills, skills2);

    // No training without points, without the first objective or without members.
    for (Row none : {Row{.name = "", .done = {1, 0, 0}, .allExtracted = 0}, Row{.name = "", .done = {0, 1, 1}},
                     Row{.name = "", .members = {}, .done = {1, 0, 0}}}) {
        prepare(none);
        const auto skills = soldier(0).skills;
        const mt::engine::Rng at = mt::engine::rng();
        c::awardEvaluateMission(inputOf(none));
        EXPECT_EQ(soldier(0).skills, skills);
        EXPECT_EQ(drawsSince(at), 0);
    }
}

// The call clears only the fields the scorer writes, not the whole result. scoreResetStats zeroes
// the counters and keeps the member count of 4 left by this call's four members.
TEST_F(Scoring, TheResultIsClearedFirstAndTheStatisticsReset) {
    Row r{.name = "", .rounds = 40, .hits = 20};
    prepare(r);
    c::result().objective2Done = 1;
    c::result().enemyKilled = 9;
    c::awardEvaluateMission(inputOf(r));
    EXPECT_EQ(c::result().objective2Done, 0);
    EXPECT_EQ(c::result().enemyKilled, 9) << "the mission's own words stay";
    EXPECT_EQ(c::result().roundsFired, 40);

    c::stats().shotsAtTargets = 3;
    c::stats().woundingHits = 2;
    c::stats().extraCounter = 1;
    c::scoreResetStats();
    EXPECT_TRUE(c::stats() == (c::MissionStats{0, 0, 0, 0, 0, 0, 4})) << "the member count stays";
}

}  // namespace
}  // namespace campaigntest
