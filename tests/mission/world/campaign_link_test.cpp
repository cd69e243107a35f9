// The mission set-up from the campaign and the results published back to it.
#include <gtest/gtest.h>

#include <vector>

#include "campaign/campaign.h"
#include "campaign/config.h"
#include "campaign/game_state.h"
#include "campaign/roster.h"
#include "campaign/tables.h"
#include "fixtures/campaign_tables.h"
#include "mission/world/campaign_link.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission_rig.h"

namespace m = mt::game::mission;
namespace c = mt::game::campaign;
using mt::game::RosterEntry;
using mt::game::Team;
using mt::game::TeamType;
using test::MissionRig;

namespace {

// Clears each piece of global state these tests touch: the campaign state and tables, the
// difficulty, the game flow and the mission's roster lookup. SetUp and TearDown both call it, so
// no test starts from, or leaves behind, another test's roster or results.
void resetLinkCampaign() {
    c::campaignState() = c::CampaignState{};
    c::tablesReset();
    mt::game::difficulty() = {};
    mt::game::g() = {};
    m::setRosterLookup({});
}

// The squad in slot 0, a boat in slot 1 and the mission file's teams from slot 2.
class CampaignLink : public testing::Test {
   protected:
    void SetUp() override {
        resetLinkCampaign();
        // Marks slot 2 as the first mission-file team, so an objective's targetTeam of 0 resolves
        // to slot 2 and a targetTeam of 1 to slot 3.
        rig_.s().firstMtmTeam = 2;
    }
    void TearDown() override { resetLinkCampaign(); }

    // Overwrites the whole wound word with kWoundDead, dropping any other wound bits; member must
    // index an occupied slot.
    static void kill(Team* t, int member) { t->members[size_t(member)]->status->wounds = mt::game::kWoundDead; }
    // Adds the id to the campaign roster and returns its entry; if rosterAdd refuses the id (for
    // example a duplicate), the test fails but goes on.
    static RosterEntry* campaignSoldier(int id) {
        EXPECT_TRUE(c::rosterAdd(id));
        return c::rosterFind(id);
    }

    // The fixture executable carries the campaign tables, so the campaign code has tables to read
    // during each test.
    MissionRig rig_{[](fx::ExeBuilder& exe) { fx::putCampaignTables(exe, fx::campaignTables()); }};
};

// A member is out if he is dead or his mover is disabled. Traced cases: 3 listed and 2 dead is
// done, 4 listed and 2 dead is not, 4 listed and 3 dead is done, and 2 listed with 1 dead and 1
// secured is done.
TEST_F(CampaignLink, ATargetTeamIsBeatenWithMoreThanTwoThirdsOut) {
    const struct {
        int listed, dead, secured;
        bool done;
    } cases[] = {{3, 2, 0, true},  {3, 1, 0, false}, {4, 3, 0, true}, {4, 2, 0, false},
                 {2, 1, 0, false}, {2, 2, 0, true},  {2, 1, 1, true}, {3, 0, 2, true}};
    for (const auto& k : cases) {
        // Clears the team table for each case, so kills from the previous case do not carry over.
        rig_.s().teams = {};
        rig_.addTeam(0, TeamType::Squad, 1);
        rig_.addTeam(1, TeamType::Boat, 1);
        Team* target = rig_.addTeam(2, TeamType::VC, k.listed);
        for (int i = 0; i < k.dead; ++i) kill(target, i);
        // The secured members follow the dead ones, so no member is counted twice.
        for (int i = k.dead; i < k.dead + k.secured; ++i) target->members[size_t(i)]->mover->flags |= mt::game::kMoverDisabled;
        rig_.s().objectives[0].kind = 2;
        rig_.s().objectives[0].targetTeam = 0;
        // Publishing writes the verdict into the campaign result; objectiveCompletedAtEnd is then
        // asked directly and must agree with it.
        m::publishMissionResults();
        EXPECT_EQ(c::result().objective1Done, k.done ? 1 : 0) << k.listed << " " << k.dead << " " << k.secured;
        EXPECT_TRUE(m::objectiveCompletedAtEnd(0) == k.done);
    }
    // No team in the slot, or one without its leader.
    rig_.s().objectives[0].targetTeam = 1;
    // Slot 3 holds no team, so the objective reads as not done.
    EXPECT_FALSE(m::objectiveCompletedAtEnd(0));
    rig_.s().objectives[0].targetTeam = 0;
    // The last case left the objective done; removing member 0 alone turns it back to not done.
    rig_.s().teams[2]->members[0] = nullptr;
    EXPECT_FALSE(m::objectiveCompletedAtEnd(0));
}

TEST_F(CampaignLink, CasualtiesGoToTheRosterAndEveryMemberIsScored) {
    RosterEntry* leader = campaignSoldier(11);
    RosterEntry* third = campaignSoldier(12);
    RosterEntry* away = campaignSoldier(13);
    // Soldier 13 never joins the squad.
    away->flags = 2;  // wounded in an earlier mission
    leader->missions = 3;
    Team* squad = rig_.addTeam(0, TeamType::Squad, 3);
    rig_.addTeam(1, TeamType::Boat, 1);
    squad->members[0]->roster = leader;
    squad->members[2]->roster = third;
    squad->members[0]->status->wounds = 0x0003;
    // Member 1 has no roster entry, so he is counted in the stats but has nothing to record to.
    kill(squad, 1);  // no roster entry: scored, not recorded
    kill(squad, 2);
    auto& s = rig_.s();
    s.tally = {.enemiesKilled = 7, .squadKilled = 2, .squadWounded = 1, .minutes = 44};
    s.extractionKind = 0x102;  // handed on as a byte
    s.searchTotals = {6, 3, 2};
    s.counters = {.roundsFired = 50, .roundsHit = 38, .explosivesFired = 4, .explosiveHits = 2, .fifth = 1};

    m::publishMissionResults();

    // Flag 2 is cleared on a roster soldier who was not on this mission.
    EXPECT_EQ(away->flags, 0);
    // The surviving wounded leader takes his wound word as his status and gets flag 2.
    EXPECT_EQ(leader->status, 0x0003);
    EXPECT_EQ(leader->flags & 2, 2);
    // The leader's missions count was set to 3 beforehand, and the header's mission log entry 3 is
    // expected to hold his wound word.
    EXPECT_EQ(c::header().missionLog[3].casualty, 0x0003);
    // A dead soldier with a roster entry gets kWoundDead as his status and gets flag 8.
    EXPECT_EQ(third->status, mt::game::kWoundDead);
    EXPECT_EQ(third->flags & 8, 8);
    // All three squad members are counted, including the one without a roster entry.
    EXPECT_EQ(c::stats().memberCount, 3);
    EXPECT_EQ(c::stats().roundsFired, 50);
    EXPECT_EQ(c::stats().hits, 38);
    // The fourth and fifth counters reach the stats under other names: explosivesFired becomes
    // shotsAtTargets, explosiveHits becomes woundingHits and fifth becomes extraCounter.
    EXPECT_EQ(c::stats().shotsAtTargets, 4);
    EXPECT_EQ(c::stats().woundingHits, 2);
    EXPECT_EQ(c::stats().extraCounter, 1);
    const c::MissionResult& r = c::result();
    EXPECT_EQ(r.enemyKilled, 7);
    EXPECT_EQ(r.squadKilled, 2);
    // The recruits owed match the squad's two killed.
    EXPECT_EQ(c::recruitsDue(), 2) << "two recruits owed to the campaign";
    EXPECT_EQ(r.squadWounded, 1);
    EXPECT_EQ(r.missionMinutes, 44);
    // Only the low byte of 0x102 reaches the result.
    EXPECT_EQ(r.extractionKind, 2);
    // The three search totals go, in order, to searchScore, searchCount and prisoners.
    EXPECT_EQ(r.searchScore, 6);
    EXPECT_EQ(r.searchCount, 3);
    EXPECT_EQ(r.prisoners, 2);
    // After publishing, the mission's score equals the points in the campaign stats.
    EXPECT_EQ(s.score, c::stats().points);
    EXPECT_EQ(s.campaignWord, 3);
}

// There is no team in slot 0, so nothing is scored.
TEST_F(CampaignLink, WithoutASquadTeamNoMemberIsScored) {
    RosterEntry* soldier = campaignSoldier(11);
    soldier->flags = 2;
    rig_.addTeam(1, TeamType::Boat, 1);
    c::stats().memberCount = 9;
    m::publishMissionResults();
    // The stale count of 9 is reset to 0; the soldier's flag 2 is cleared and his status stays 0.
    EXPECT_EQ(c::stats().memberCount, 0);
    EXPECT_EQ(soldier->flags, 0);
    EXPECT_EQ(soldier->status, 0);
}

TEST_F(CampaignLink, TheSetUpComesFromTheCampaignAndTheGameFlow) {
    mt::game::g().missionIndex = 23;
    mt::game::g().mode = mt::game::GameMode::Practice;
    mt::game::g().detail = 3;
    c::header().campaign = 1;
    mt::game::difficulty().values = {2, 3, 1, 2, 2, 0, 3, 1};
    c::loadout().members[0].soldierId = 5;
    c::loadout().members[3].weapons = {4, -1, 9, -1};
    RosterEntry* five = campaignSoldier(5);

    const m::MissionSetup setup = m::missionSetupFromCampaign();
    EXPECT_EQ(setup.missionNumber, 23);
    EXPECT_EQ(setup.campaignNumber, 1);
    // Practice mode is handed to the mission as game mode 3.
    EXPECT_EQ(setup.gameMode, 3);
    EXPECT_EQ(setup.difficulty, mt::game::difficulty().values);
    EXPECT_EQ(setup.loadout, c::loadout().members);
    EXPECT_EQ(setup.detail, 3);
    EXPECT_TRUE(setup.handSignals);
    EXPECT_EQ(setup.soundFlag, 0);
    ASSERT_TRUE(setup.rosterLookup);
    // Only the low byte is used: 0x105 finds soldier 5, while 6 is not on the roster and gives
    // nullptr.
    EXPECT_EQ(setup.rosterLookup(5 + 0x100), five);  // the low byte names the soldier
    EXPECT_EQ(setup.rosterLookup(6), nullptr);

    // The game data is saved and marked loaded for the call, then restored, so nothing applySetup
    // does to gd() outlives this test.
    mt::game::mission::GameData saved = m::gd();
    m::gd().loaded = true;
    rig_.s().clock = 999;
    m::applySetup(setup);
    m::gd() = saved;
    const auto& s = rig_.s();
    // The clock was set to 999 before applySetup and reads 0 afterwards, so the whole mission
    // state is replaced rather than patched field by field.
    EXPECT_EQ(s.clock, 0);  // a fresh state
    EXPECT_EQ(s.missionNumber, 23);
    EXPECT_EQ(s.campaignNumber, 1);
    EXPECT_EQ(s.gameMode, 3);
    EXPECT_EQ(s.difficulty, setup.difficulty);
    EXPECT_EQ(s.loadout, setup.loadout);
    EXPECT_EQ(s.detail, 3);
    EXPECT_EQ(s.handSignals, 1);
    // applySetup installs the setup's lookup, so the mission's rosterFind reaches the campaign
    // roster.
    EXPECT_EQ(m::rosterFind(5), five);
}

// addCampaignHooks replaces isMissionWon, which was preset to always return true, and adds
// publishResults. It keeps the caller's onViewModeChange and leaves onTimeCompressionOffA empty.
TEST_F(CampaignLink, HooksFillOnlyTheirTwoSlots) {
    int viewCalls = 0;
    m::SimHooks hooks;
    hooks.onViewModeChange = [&](int) { ++viewCalls; };
    hooks.isMissionWon = [](int16_t) { return true; };
    m::addCampaignHooks(hooks);
    ASSERT_TRUE(hooks.onViewModeChange && hooks.isMissionWon && hooks.publishResults);
    EXPECT_FALSE(hooks.onTimeCompressionOffA);

    c::result().objective1Done = 1;
    // Winning needs both a nonzero argument and objective1Done set.
    EXPECT_TRUE(hooks.isMissionWon(5));
    EXPECT_FALSE(hooks.isMissionWon(0));
    c::result().objective1Done = 0;
    EXPECT_FALSE(hooks.isMissionWon(5));

    rig_.addTeam(0, TeamType::Squad, 2);
    // The hook runs the same publishing as publishMissionResults, so the two squad members are
    // counted.
    hooks.publishResults();
    EXPECT_EQ(c::stats().memberCount, 2);
    hooks.onViewModeChange(1);
    // The call reached the caller's own lambda, which shows it was kept.
    EXPECT_EQ(viewCalls, 1);
}

}  // namespace
