// The roster: new rosters from a pool, entries that never move, the default
// squad members, and ranks, awards and wounds landing in entry, record and
// the leader's log.
#include <gtest/gtest.h>

#include <vector>

#include "campaign/roster.h"
#include "campaign_rig.h"

namespace campaigntest {
namespace {

using Roster = CampaignTest;
using mt::game::RosterEntry;

// Lists soldier ids in the roster view's order.
std::vector<int> ids() {
    std::vector<int> out;
    for (const RosterEntry* e : c::roster()) out.push_back(e->soldierId);
    return out;
}

// Lists the record pointer of each entry in view order, to check that records stay in place.
std::vector<const mt::game::SeRecord*> records() {
    std::vector<const mt::game::SeRecord*> out;
    for (const RosterEntry* e : c::roster()) out.push_back(e->record);
    return out;
}

// Both ends are included: range(24, 47) holds 24 values.
std::vector<int> range(int from, int to) {
    std::vector<int> out;
    for (int i = from; i <= to; ++i) out.push_back(i);
    return out;
}

TEST_F(Roster, ANewRosterIsThePoolOfTheGivenNumber) {
    h().slot = 4;
    // Soldier 25 lies in the 24-soldier pool 24..47, and the pool's last six, 42..47, come flagged
    // as recruits.
    c::rosterNew(25);
    EXPECT_EQ(ids(), range(24, 47));
    EXPECT_EQ(h().slot, mt::game::kNoSlot);
    for (const RosterEntry* e : c::roster())
        EXPECT_EQ(e->flags, e->soldierId >= 42 ? mt::game::kRosterRecruit : 0) << int(e->soldierId);

    c::rosterNew(3);
    EXPECT_EQ(ids(), range(0, 23));

    h().slot = 4;
    // A negative number gives an empty roster, and the slot is reset here as well.
    c::rosterNew(-1);
    EXPECT_TRUE(c::roster().empty());
    EXPECT_TRUE(c::campaignState().roster.empty());
    EXPECT_EQ(h().slot, mt::game::kNoSlot);
}

TEST_F(Roster, EntriesTakeSkillsAndRankFromTheirRecords) {
    ASSERT_TRUE(c::rosterAdd(9));
    const RosterEntry* e = c::rosterFind(9);
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->record, nullptr);
    const fx::SeFixture want = fx::seRecord(9);
    // The slot holds the record by pointer, so the entry's pointer equals the one the slot owns.
    EXPECT_EQ(e->record, c::campaignState().roster[0]->record.get()) << "the slot owns the record";
    EXPECT_EQ(e->rank, want.rank);
    EXPECT_EQ(e->skills, want.skills);
    EXPECT_EQ(std::string(e->record->lastName.data()), "Last9");

    // Past the game's soldiers 0..47, 48 included: a zeroed entry.
    ASSERT_TRUE(c::rosterAdd(60));
    ASSERT_TRUE(c::rosterAdd(48));
    // Soldiers 60 and 48 both produce entries equal to a default RosterEntry, so their ids are 0.
    EXPECT_TRUE(*c::roster()[1] == RosterEntry{});
    EXPECT_TRUE(*c::roster()[2] == RosterEntry{});
    EXPECT_EQ(c::rosterFind(48), nullptr);
    // That is why 48 is not found and a search for 0 returns the first zeroed entry.
    EXPECT_EQ(c::rosterFind(0), c::roster()[1]) << "and it answers for soldier 0";
    // 256 + 9 = 265, whose low byte is 9.
    EXPECT_EQ(c::rosterFind(256 + 9), e) << "ids compare by their low byte";
}

TEST_F(Roster, FortyEntriesAtMostAndNoneEverMoves) {
    std::vector<const RosterEntry*> seen;
    std::vector<const mt::game::SeRecord*> seenRecords;
    for (int i = 0; i < 40; ++i) {
        ASSERT_TRUE(c::rosterAdd(i));
        seen.push_back(c::roster().back());
        seenRecords.push_back(c::roster().back()->record);
        // Each add must leave every earlier entry pointer and record where it was.
        for (size_t k = 0; k < seen.size(); ++k) ASSERT_EQ(c::roster()[k], seen[k]) << "after " << i + 1 << " adds";
        ASSERT_EQ(records(), seenRecords);
    }
    const auto before = records();
    // The 41st add fails and leaves the size and every record as they were.
    EXPECT_FALSE(c::rosterAdd(7));
    EXPECT_EQ(c::roster().size(), 40u);
    EXPECT_EQ(records(), before);
}

TEST_F(Roster, RecruitsAreCalledUpInPoolOrder) {
    h().leaderId = 30;
    c::rosterNew(30);
    c::rosterFind(43)->flags |= mt::game::kRosterWounded;
    // Returns the roster index of the recruit called up: soldier 42 sits at index 42 - 24 = 18 of
    // pool 24.
    EXPECT_EQ(c::rosterActivateRecruit(), 18);
    EXPECT_EQ(c::rosterFind(42)->flags, 0);
    EXPECT_EQ(c::rosterActivateRecruit(), 19);
    EXPECT_EQ(c::rosterFind(43)->flags, 0) << "every flag goes";
    for (int j = 20; j < 24; ++j) EXPECT_EQ(c::rosterActivateRecruit(), j);
    // The six recruits are used up after indices 18..23, and -1 means none is left.
    EXPECT_EQ(c::rosterActivateRecruit(), -1);
}

TEST_F(Roster, SkillRatingAndTheDead) {
    c::rosterNew(0);
    RosterEntry& e = *c::roster()[0];
    e.skills = {90, 90, 90, 90, 90, 90, 90, 7};  // 637
    // The skills sum to 637, and 637 / 8 = 79.625 is truncated to 79.
    EXPECT_EQ(c::rosterSkillRating(e), 79);
    c::roster()[3]->status = mt::game::kWoundDead;
    c::roster()[5]->status = 0x4001;
    c::roster()[6]->status = 0x0001;
    // Statuses kWoundDead and 0x4001 count as killed but 0x0001 does not, giving 2.
    EXPECT_EQ(c::rosterCountKia(), 2);
}

// A roster of pool 0 with every soldier free to be picked.
class Pick : public CampaignTest {
   protected:
    void SetUp() override {
        CampaignTest::SetUp();
        c::rosterNew(0);
        // With every flag cleared and every rank at 9, each soldier passes all the checks.
        for (RosterEntry* e : c::roster()) e->flags = 0, e->rank = 9;
    }
};

TEST_F(Pick, MembersOneAndTwoStartAtTheirOwnSoldiers) {
    h().leaderId = 0;
    // Member 1 starts at its pool base + 9 and member 2 at its pool base + 7; for pool 0 that is 9
    // and 7.
    EXPECT_EQ(c::rosterPickDefaultMember(1), 9);
    EXPECT_EQ(c::rosterPickDefaultMember(2), 7);

    h().leaderId = 9;
    EXPECT_EQ(c::rosterPickDefaultMember(1), 10) << "the leader is passed over";
    c::rosterFind(10)->rank = 7;
    // Soldier 10's rank of 7 fails member 1's check, so 11 comes next.
    EXPECT_EQ(c::rosterPickDefaultMember(1), 11) << "member 1 needs a rank above 7";
    EXPECT_EQ(c::rosterPickDefaultMember(2), 7) << "member 2 does not";
    c::rosterFind(11)->flags = mt::game::kRosterInTeam;
    c::rosterFind(12)->flags = mt::game::kRosterWounded;
    c::rosterFind(13)->flags = mt::game::kRosterKilled;
    // Being in the team, wounded or killed each rule a soldier out, so 11, 12 and 13 give way to
    // 14.
    EXPECT_EQ(c::rosterPickDefaultMember(1), 14);
}

TEST_F(Pick, SoldiersNotOnTheRosterAreTakenAtOnce) {
    // The leader's pool sets the start: base 24 + 9 = 33 and 24 + 7 = 31.
    h().leaderId = 33;  // pool 24, whose soldiers are all off this roster
    EXPECT_EQ(c::rosterPickDefaultMember(1), 33 + 1) << "33 is the leader";
    EXPECT_EQ(c::rosterPickDefaultMember(2), 31);
}

TEST_F(Pick, WithNobodyFreeAnyoneButTheLeaderServes) {
    h().leaderId = 10;
    for (RosterEntry* e : c::roster()) e->flags = mt::game::kRosterInTeam;
    // With everyone in the team the fallback comes back to the start soldier, 9, which is not the
    // leader.
    EXPECT_EQ(c::rosterPickDefaultMember(1), 9) << "one round of the pool, then the candidate after it";
    h().leaderId = 9;
    EXPECT_EQ(c::rosterPickDefaultMember(1), 10) << "the round ends on the leader: the next one";
}

TEST_F(Pick, OtherRolesDrawTheirFirstCandidate) {
    h().leaderId = 0;
    mt::engine::Rng& rng = mt::engine::rng();
    // A fixed seed makes the generator's draws repeatable, so the expected pick can be found by
    // drawing from a copy.
    for (int k = 0; k < 32; ++k) rng.words[size_t(k)] = uint16_t(0x9E37 * (k + 3));
    for (int draw = 0; draw < 6; ++draw) {
        mt::engine::Rng copy = rng;
        const int first = copy.range(3);
        // The draw is mapped to a soldier id, and since 0 is the leader a draw of 0 gives soldier
        // 1.
        const int want = first == 0 ? 1 : first;  // soldier 0 leads
        EXPECT_EQ(c::rosterPickDefaultMember(3), want) << draw;
        // The live generator must end in the same state as the copy after its one range(3) call.
        EXPECT_EQ(rng.i, copy.i) << "exactly one draw";
        EXPECT_EQ(rng.words, copy.words);
    }
}

// Soldier 4 in the roster, leading his fifth mission.
class Records : public CampaignTest {
   protected:
    void SetUp() override {
        CampaignTest::SetUp();
        ASSERT_TRUE(c::rosterAdd(4));
        e = c::rosterFind(4);
        e->missions = 5;
        // missions = 5 selects log record 5 as the leader's; its rank starts at 3, as the first
        // rank case shows.
        h().missionLog[5] = {25, 400, 0x0010, 0x1234, 3, 1};
    }
    const mt::game::MissionLogRecord& log() { return h().missionLog[5]; }
    RosterEntry* e = nullptr;
};

TEST_F(Records, RanksGoToEntryRecordAndTheLeadersLog) {
    const struct {
        int rank;
        bool leader;
        uint8_t want;
        uint8_t wantLog;
    } cases[] = {{1, false, 2, 3}, {7, true, 7, 7},  {1, true, 2, 2},
                 {12, true, 2, 2}, {-1, true, 2, 2}, {0, false, 0, 2}};
    for (const auto& k : cases) {
        c::rosterSetRank(*e, k.leader, k.rank);
        EXPECT_EQ(e->rank, k.want) << k.rank;
        EXPECT_EQ(e->record->rank, k.want) << k.rank;
        EXPECT_EQ(log().rank, k.wantLog) << k.rank;
    }
}

TEST_F(Records, WoundsSetFlagsAndTheLeadersLogTakesTheBitsAsTheyCome) {
    c::rosterRecordCasualty(*e, true, 0x4001);
    EXPECT_EQ(e->status, 0x4001);
    EXPECT_EQ(e->flags, mt::game::kRosterKilled);
    EXPECT_EQ(log().casualty, 0x4001);

    e->flags = 0;
    // Flags are not changed by a zero casualty word, but a leader's log word is still overwritten
    // with 0.
    c::rosterRecordCasualty(*e, true, 0);
    EXPECT_EQ(e->flags, 0);
    EXPECT_EQ(log().casualty, 0) << "a leader without wounds clears the log's word";

    c::rosterRecordCasualty(*e, false, 0x0004);
    // The new bits are ORed into the status (0x4001 | 0x0004 = 0x4005), but the flags follow this
    // call's bits alone: Wounded, not Killed.
    EXPECT_EQ(e->status, 0x4005);
    EXPECT_EQ(e->flags, mt::game::kRosterWounded);
    EXPECT_EQ(log().casualty, 0);

    c::rosterClearWounded();
    EXPECT_EQ(e->flags, 0);
}

TEST_F(Records, AwardsAccumulateWhileTheLogKeepsTheLast) {
    c::rosterAddAwards(*e, true, 0x0001);
    c::rosterAddAwards(*e, true, 0x0080);
    // The entry ORs each award into its word, while the log takes a leader's latest word as it is.
    EXPECT_EQ(e->awards, 0x0081);
    EXPECT_EQ(log().awards, 0x0080);
    c::rosterAddAwards(*e, false, 0x0004);
    EXPECT_EQ(e->awards, 0x0085);
    EXPECT_EQ(log().awards, 0x0080);
}

TEST_F(Records, ALeaderPastTheLogWritesNoRecord) {
    // Mission 24 indexes past the log, so no record is written, yet the entry still takes the rank
    // and the awards.
    e->missions = 24;
    const auto before = h().missionLog;
    c::rosterSetRank(*e, true, 9);
    c::rosterAddAwards(*e, true, 0x0040);
    c::rosterRecordCasualty(*e, true, 0x0002);
    EXPECT_TRUE(h().missionLog == before);
    EXPECT_EQ(e->rank, 9);
    EXPECT_EQ(e->awards, 0x0040);
}

}  // namespace
}  // namespace campaigntest
