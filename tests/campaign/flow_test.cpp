// The campaign header between missions: a reset for each front-end mode,
// and the record of a finished mission moving the campaign on.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "campaign/flow.h"
#include "campaign/roster.h"
#include "campaign_rig.h"

namespace campaigntest {
namespace {

using Flow = CampaignTest;

// A header in the middle of a campaign, every field set.
void fillHeader(mt::game::CampaignHeader& h) {
    h.slot = 3;
    h.campaign = 2;
    h.mission = 7;
    h.lastWon = 0;
    h.leaderId = 30;
    h.score = 999;
    h.bestScore = 5000;
    std::strcpy(h.name.data(), "Old campaign");
    // The record sits at index 3 rather than 0, so a reset that empties the whole log shows; the
    // preferred weapons are set so every case can check that they are kept.
    h.missionLog[3] = {47, 1200, 0x20, 0x4001, 5, 1};
    h.preferredWeapons = {4, 5};
}

// Continuing, a new campaign and practice begin with nothing of a campaign
// played before in the run (its mission log and best score, the recruits its
// losses were owed); the preferred weapons stay for the recruit screen. A
// mission from the command line runs once in a fresh process.
TEST_F(Flow, EachModeResetsTheHeaderItsOwnWay) {
    // Each case gives the front-end mode, the last slot used and the mission index, then whether
    // the campaign fields reset, whether the log, best score and owed recruits are forgotten, and
    // the slot, campaign and mission expected afterwards.
    const struct {
        int16_t mode;
        uint8_t lastSlot;
        uint32_t missionIndex;
        bool resets;
        bool forgetsTheRecord;
        uint8_t slot, campaign, mission;
    } cases[] = {
        {1, 3, 0, true, true, 3, 0, 0},     {1, 8, 0, true, true, 0, 0, 0},  // the autosave slot continues slot 0
        {1, 255, 0, true, true, 255, 0, 0}, {2, 3, 0, true, true, 255, 0, 0},  {3, 3, 0, true, true, 255, 0, 0},
        {6, 3, 45, true, false, 255, 2, 5}, {4, 3, 45, false, false, 3, 2, 7}, {0, 3, 0, false, false, 3, 2, 7},
    };
    for (const auto& k : cases) {
        fillHeader(h());
        // A nonzero count, so that the cases which forget the record visibly clear it.
        c::recruitsDue() = 2;
        mt::game::CampaignHeader before = h();
        mt::game::g().mode = mt::game::GameMode(k.mode);
        mt::game::g().missionIndex = k.missionIndex;
        mt::game::slotConfig().lastSlot = k.lastSlot;
        c::stateResetForMode();

        // The expected header starts from the snapshot and only the listed fields are overwritten,
        // so the preferred weapons must come through unchanged in every mode.
        mt::game::CampaignHeader want = before;
        if (k.resets) {
            want.lastWon = 1;
            want.leaderId = 0;
            want.score = 0;
            want.name = {};
        }
        if (k.forgetsTheRecord) {
            want.bestScore = 0;
            want.missionLog = {};
        }
        want.slot = k.slot;
        want.campaign = k.campaign;
        want.mission = k.mission;
        EXPECT_TRUE(h() == want) << "mode " << k.mode << ", last slot " << int(k.lastSlot);
        EXPECT_EQ(c::recruitsDue(), k.forgetsTheRecord ? 0 : 2) << "mode " << k.mode;
    }
}

TEST_F(Flow, ANewCampaignKeepsOnlyTheBestScoreLogAndWeapons) {
    fillHeader(h());
    // Best score, mission log and preferred weapons are never overwritten here, so stateInit must
    // leave them as fillHeader set them.
    mt::game::CampaignHeader want = h();
    c::stateInit(5, 33);
    want.slot = 5;
    want.leaderId = 33;
    want.campaign = want.mission = 0;
    want.score = 0;
    want.lastWon = 1;
    want.name = {};
    EXPECT_TRUE(h() == want);
}

TEST_F(Flow, AMissionIsWonOnlyWithTheFirstObjectiveAndPoints) {
    c::result().objective1Done = 1;
    EXPECT_TRUE(c::missionWon(1));
    // Objective 1 alone is not enough: zero and negative points lose. Objectives 2 and 3 without
    // objective 1 lose even with points.
    EXPECT_FALSE(c::missionWon(0));
    EXPECT_FALSE(c::missionWon(-5));
    c::result().objective1Done = 0;
    c::result().objective2Done = c::result().objective3Done = 1;
    EXPECT_FALSE(c::missionWon(500));
}

// A campaign led by soldier 3 at campaign c, mission m.
class Record : public CampaignTest {
   protected:
    void SetUp() override {
        CampaignTest::SetUp();
        // Builds roster pool 0, which holds soldier 3. The assertion stops the test if the leader
        // is missing, so later tests can dereference leader.
        c::rosterNew(0);
        h().leaderId = 3;
        leader = c::rosterFind(3);
        ASSERT_NE(leader, nullptr);
    }
    void at(int campaign, int mission) {
        h().campaign = uint8_t(campaign);
        h().mission = uint8_t(mission);
    }
    void record(int16_t points, bool objectiveDone) {
        // Only objective 1 is set, so a win depends on objectiveDone together with positive
        // points.
        c::result().objective1Done = objectiveDone ? 1 : 0;
        c::recordMission(points);
    }
    mt::game::RosterEntry* leader = nullptr;
};

TEST_F(Record, AWinFollowsTheSuccessWordAndALossTheFailureWord) {
    at(1, 4);
    h().score = 100;
    record(300, true);
    EXPECT_EQ(h().campaign, 1);
    EXPECT_EQ(h().mission, 5);
    EXPECT_EQ(h().lastWon, 1);
    EXPECT_EQ(h().score, 400);
    EXPECT_EQ(leader->missions, 1);
    EXPECT_EQ(leader->wins, 1);
    // The log entry goes at the leader's mission count before it is increased (0 here). Its first
    // field 24 is campaign 1, mission 4 as 1*20+4, followed by the points and 1 for won.
    EXPECT_TRUE(h().missionLog[0] == (mt::game::MissionLogRecord{24, 300, 0, 0, 0, 1}));

    record(250, false);
    EXPECT_EQ(h().mission, 5) << "a failure repeats the mission";
    EXPECT_EQ(h().lastWon, 0);
    EXPECT_EQ(h().score, 650);
    EXPECT_EQ(leader->missions, 2);
    EXPECT_EQ(leader->wins, 1);
    EXPECT_TRUE(h().missionLog[1] == (mt::game::MissionLogRecord{25, 250, 0, 0, 0, 0}));
    // The best score is the highest single mission, 300, not the running score of 650.
    EXPECT_EQ(h().bestScore, 300);
}

TEST_F(Record, TheLastMissionOfACampaignLeadsToTheNextOrEndsTheLast) {
    const struct {
        int campaign;
        uint8_t wantCampaign, wantMission;
    } cases[] = {{0, 1, 0}, {2, 3, 0}, {3, 3, mt::game::kCampaignOver}};
    for (const auto& k : cases) {
        at(k.campaign, 19);
        record(500, true);
        EXPECT_EQ(h().campaign, k.wantCampaign) << k.campaign;
        EXPECT_EQ(h().mission, k.wantMission) << k.campaign;
    }
}

TEST_F(Record, DeathsEndTheCampaignWhateverTheFlowSays) {
    at(1, 4);
    // Marks ten soldiers of the pool dead, skipping the leader, id 3.
    for (int id : {0, 1, 2, 4, 5, 6, 7, 8, 9, 10}) c::rosterFind(id)->status |= mt::game::kWoundDead;
    record(100, false);
    EXPECT_EQ(h().mission, 4) << "ten dead soldiers are not yet the end";

    // The eleventh death carries an extra status bit as well, and it still counts.
    c::rosterFind(11)->status |= mt::game::kWoundDead | 0x0002;
    record(100, false);
    EXPECT_EQ(h().mission, mt::game::kCampaignOver) << "eleven are";
    EXPECT_EQ(h().campaign, 1);

    at(1, 4);
    c::rosterFind(11)->status = 0;
    // The roster entry's killed flag alone ends the campaign, even on a won mission.
    leader->flags |= mt::game::kRosterKilled;
    record(900, true);
    EXPECT_EQ(h().mission, mt::game::kCampaignOver) << "a killed leader ends it even after a win";
    EXPECT_EQ(h().lastWon, 1);
}

TEST_F(Record, TheLogHoldsTheFirst24MissionsAndTheCountStopsAt255) {
    at(0, 2);
    // A count of 24 points past the log's last record, so nothing is logged. Score, best score and
    // both counts still change.
    leader->missions = 24;
    record(700, true);
    EXPECT_EQ(h().score, 700);
    EXPECT_EQ(h().bestScore, 700);
    EXPECT_EQ(leader->missions, 25);
    EXPECT_EQ(leader->wins, 1);
    for (const auto& log : h().missionLog) EXPECT_TRUE(log == mt::game::MissionLogRecord{});

    // Both counts are capped at 255 and do not wrap.
    leader->missions = 255;
    leader->wins = 255;
    record(100, true);
    EXPECT_EQ(leader->missions, 255);
    EXPECT_EQ(leader->wins, 255);
    EXPECT_EQ(h().score, 800);
    // A second record at the capped count still writes nothing, so log record 0 stays empty.
    record(100, true);
    for (const auto& log : h().missionLog) EXPECT_TRUE(log == mt::game::MissionLogRecord{}) << "log record 0 stays";
}

TEST_F(Record, ALostMissionCanSetTheBestScore) {
    h().bestScore = 500;
    record(900, false);
    EXPECT_EQ(h().bestScore, 900);
    record(600, true);
    EXPECT_EQ(h().bestScore, 900);
}

// The score is a 32-bit sum: at its limits it stays there, never wrapping.
TEST_F(Record, TheScoreStopsAtItsLimits) {
    // Each row adds a mission's 16-bit points to a 32-bit score. For example, kMax-100 plus 32767
    // clamps to kMax, and kMin+10 plus -32768 clamps to kMin. Losses add points too.
    constexpr int32_t kMax = INT32_MAX, kMin = INT32_MIN;
    const struct {
        int32_t score;
        int16_t points;
        int32_t after;
    } rows[] = {
        {1000, 300, 1300}, {kMax - 100, 100, kMax},   {kMax - 100, 32767, kMax},
        {kMax, 0, kMax},   {kMin + 10, -32768, kMin},
    };
    for (const auto& r : rows) {
        h().score = r.score;
        record(r.points, false);
        EXPECT_EQ(h().score, r.after) << r.score << " + " << r.points;
    }
}

TEST_F(Record, ALeaderMissingFromTheRosterRecordsNothing) {
    at(1, 4);
    // With no roster entry for the leader, the whole header is left unchanged: mission, score and
    // log alike.
    h().leaderId = 40;  // the roster holds pool 0
    const mt::game::CampaignHeader before = h();
    record(900, true);
    EXPECT_TRUE(h() == before);
    EXPECT_EQ(leader->missions, 0);
}

}  // namespace
}  // namespace campaigntest
