// How teams see: view distances, prone targets, the blind cone, the
// priority filter, full contact slots, expiry, the best contact and
// borrowing.
#include <gtest/gtest.h>

#include "ai_rig.h"
#include "mission/behaviour/teams.h"
#include "mission/world/movement.h"

namespace aitest {
namespace {

// World coordinates of the spot where both the squad's soldier and the viewer start. scanAt then
// moves the soldier north of it.
constexpr int32_t kX = 1000, kZ = 1000;

// Fixture with a one-member squad (the player's soldier, without a mind) and a one-member VC team
// on the same spot. The viewer is the VC leader.
class AiScan : public AiTest {
   protected:
    void SetUp() override {
        AiTest::SetUp();
        squad = squadTeam(1, {kX, 0, kZ});
        vc = aiTeam(1, TeamType::VC, 1, {kX, 0, kZ});
        viewer = vc->members[0];
    }
    // The player's soldier `d` north of the viewer; the viewer's mind fresh
    // (active, `flags` besides) before each scan.
    bool scanAt(int d, uint8_t flags = 0) {
        place(squad->members[0], {kX, 0, kZ + d});
        // Clearing the contacts lets each scan store its sighting in a free slot, and keeps
        // earlier sightings from affecting the result.
        viewer->mind->contacts = {};
        viewer->mind->flags = uint8_t(Brain::kActive | flags);
        return m::aiGroupScan(vc);
    }
    Team* squad = nullptr;
    Team* vc = nullptr;
    Unit* viewer = nullptr;
};

// The base view is personnel[12] / 5 × 3 plus a value set by personnel[6], for example 50 → 10 × 3
// + 471 = 501. Personnel[6] values of 46 to 59 all give 471, 45 gives 441 and 60 gives 606. The
// alert adds 60 (90 → 525, expected 585). A target byte of 76 or 90 adds 60, and 91 adds 360.
TEST_F(AiScan, TheViewDistanceComesFromTheViewersBytes12And6AndTheAlert) {
    struct Case {
        int p12, p6;
        bool alerted;
        int bulk;  // the target's byte 8
        int view;
    } const cases[] = {
        {50, 50, false, 0, 501},   {40, 50, false, 0, 495},  {41, 50, false, 0, 495},  // 41 / 5 x 3 + 471
        {40, 60, false, 0, 630},   {40, 45, false, 0, 465},  {40, 46, false, 0, 495},
        {40, 59, false, 0, 495},   {90, 50, true, 0, 585},   {90, 90, false, 0, 750},
        {50, 50, false, 76, 561},  {50, 50, false, 90, 561}, {50, 50, false, 91, 861},
    };
    for (const Case& c : cases) {
        viewer->status->personnel[12] = uint8_t(c.p12);
        viewer->status->personnel[6] = uint8_t(c.p6);
        squad->members[0]->status->personnel[8] = uint8_t(c.bulk);
        const uint8_t alert = c.alerted ? Brain::kAlerted : 0;
        EXPECT_TRUE(scanAt(c.view, alert)) << c.p12 << " " << c.p6 << " " << c.bulk;
        EXPECT_EQ(viewer->mind->contacts[2].unit, squad->members[0]) << "free slots from the last";
        // One unit past the computed view distance, the target is no longer seen.
        EXPECT_FALSE(scanAt(c.view + 1, alert)) << c.p12 << " " << c.p6 << " " << c.bulk;
    }
}

TEST_F(AiScan, AProneTargetIsSeenOnlyWithin135UnlessTheViewerIsEngaged) {
    // Prone cuts the sighting range to 135, unless the viewer already has the kEngaged flag, in
    // which case 400 is still seen.
    squad->members[0]->mover->posture = mt::game::mission::kProne;
    EXPECT_TRUE(scanAt(135));
    EXPECT_FALSE(scanAt(136));
    EXPECT_TRUE(scanAt(400, Brain::kEngaged));
}

TEST_F(AiScan, ATargetBehindAWatcherIsHiddenBeyond89) {
    // Facing south with the target due north puts the target straight behind the viewer.
    viewer->body->heading = kFacingSouth;
    EXPECT_TRUE(scanAt(89));
    EXPECT_FALSE(scanAt(90));
    vc->fireOrder = 1;  // a team firing at will looks all round
    EXPECT_TRUE(scanAt(90));
    vc->fireOrder = 0;
    viewer->body->heading = int16_t(kFacingSouth + 8 * 26);  // 26 degrees off: outside the cone
    EXPECT_TRUE(scanAt(300));
    // Headings count eighths of a degree, so 8 × 21 is 21 degrees. That lies inside the plain
    // 25-degree blind cone, but an alerted viewer's cone is only 20, so the alerted viewer sees.
    viewer->body->heading = int16_t(kFacingSouth + 8 * 21);  // inside 25, outside the alerted 20
    EXPECT_FALSE(scanAt(300));
    EXPECT_TRUE(scanAt(300, Brain::kAlerted));
}

TEST_F(AiScan, ASightingEngagesBothTeamsAlertsTheWatchersAndStoresTheContact) {
    // The civilian stands 50 units east of the viewer, well inside its view, for the second scan
    // below.
    Team* civ = aiTeam(2, TeamType::Civilian, 1, {kX + 50, 0, kZ});
    ASSERT_TRUE(scanAt(200));
    const Contact& c = viewer->mind->contacts[2];
    EXPECT_EQ(c.inUse, 1);
    EXPECT_EQ(c.distance, 200);
    EXPECT_EQ(c.seenAt, pos(squad->members[0]));
    EXPECT_EQ(c.live, squad->members[0]->body);
    EXPECT_GT(c.priority, 0);
    // A sighting sets alerted, engaged and has-contact on the viewer's mind, and clears the team's
    // scan timer.
    EXPECT_EQ(viewer->mind->flags, Brain::kActive | Brain::kAlerted | Brain::kEngaged | Brain::kHasContact);
    EXPECT_EQ(vc->ai->orderFlags, 0x10);
    EXPECT_EQ(vc->ai->scanTimer, 0);
    // Civilians see the VC close by; being civilians, they engage nobody when seen.
    EXPECT_TRUE(m::aiGroupScan(civ));
    EXPECT_TRUE(m::aiMindTracksTarget(civ->members[0]->mind, viewer));
}

TEST_F(AiScan, AContactAsImportantAsANewTargetHidesIt) {
    Team* friends = aiTeam(2, TeamType::Friendly, 1, {kX, 0, kZ + 300});
    Unit* held = friends->members[0];
    place(squad->members[0], {kX, 0, kZ + 200});
    for (uint8_t priority : {126, 10}) {
        viewer->mind->contacts = {};
        viewer->mind->contacts[0] = {.inUse = 1, .seenAt = pos(held), .unit = held, .live = held->body,
                                     .priority = priority};
        viewer->mind->flags = Brain::kActive;
        // The scan still returns true because the held contact counts, even when the new target
        // goes unstored.
        EXPECT_TRUE(m::aiGroupScan(vc)) << "it holds a contact";
        // The squad target is tracked only when the held contact's priority is 10. At 126 it is
        // hidden.
        EXPECT_EQ(m::aiMindTracksTarget(viewer->mind, squad->members[0]), priority == 10) << int(priority);
    }
}

TEST_F(AiScan, FullSlotsOfStrongerContactsStillEngageTheWatcher) {
    // Three friendly units held at priority 127 fill every contact slot of the watcher.
    Team* crowd = aiTeam(2, TeamType::Friendly, 3, {kX, 0, kZ + 300});
    Team* vc2 = aiTeam(3, TeamType::VC, 2, {kX + 5, 0, kZ});
    Unit* w = vc2->members[1];
    place(w, {kX, 0, kZ + 100});
    for (int k = 0; k < 3; ++k) {
        Unit* held = crowd->members[size_t(k)];
        w->mind->contacts[size_t(k)] = {.inUse = 1, .seenAt = pos(held), .unit = held, .live = held->body, .priority = 127};
    }
    const auto before = w->mind->contacts;
    // The soldier is 50 units from the watcher, who has been moved to kZ + 100.
    place(squad->members[0], {kX, 0, kZ + 150});
    EXPECT_TRUE(m::aiGroupScan(vc2));
    EXPECT_EQ(w->mind->contacts, before) << "nothing stored";
    EXPECT_TRUE(w->mind->flags & Brain::kEngaged);
    EXPECT_FALSE(w->mind->flags & Brain::kHasContact);
    EXPECT_EQ(vc2->ai->orderFlags, 0x10);
}

TEST_F(AiScan, AScanThatFindsNothingClearsTheTeamsEngagement) {
    viewer->mind->flags = Brain::kActive | Brain::kEngaged | Brain::kHasContact | Brain::kAlerted;
    place(squad->members[0], {kX, 0, kZ + 2000});
    EXPECT_FALSE(m::aiGroupScan(vc));
    // Finding nobody within view clears engaged and has-contact but leaves the alert set.
    EXPECT_EQ(viewer->mind->flags, Brain::kActive | Brain::kAlerted);
}

TEST_F(AiScan, ContactsExpireWhenTheirUnitMovedOnDiedWasTakenOrIsSuppressedBeforeAMode4Team) {
    Team* friends = aiTeam(2, TeamType::Friendly, 1, {kX, 0, kZ + 300});
    Unit* t = friends->members[0];
    struct Case {
        const char* what;
        int moved;
        bool dead, captive, suppressed;
        int16_t mode;
        bool kept;
    } const cases[] = {
        {"still", 0, false, false, false, 0, true},         {"moved 150", 150, false, false, false, 0, true},
        {"moved 151", 151, false, false, false, 0, false},  {"dead", 0, true, false, false, 0, false},
        {"captive", 0, false, true, false, 0, false},       {"suppressed", 0, false, false, true, 0, true},
        {"suppressed, mode 4", 0, false, false, true, 4, false},
    };
    for (const Case& c : cases) {
        // seenAt records the starting point, then the unit is moved. Expiry measures the move from
        // seenAt: 150 units keeps the contact and 151 drops it.
        place(t, {kX, 0, kZ + 300});
        viewer->mind->contacts = {};
        viewer->mind->contacts[1] = {.inUse = 1, .seenAt = pos(t), .unit = t, .live = t->body, .priority = 9};
        place(t, {kX + c.moved, 0, kZ + 300});
        t->status->wounds = c.dead ? mt::game::kWoundDead : 0;
        t->mind->captive = c.captive;
        t->mind->flags = uint8_t(Brain::kActive | (c.suppressed ? Brain::kSuppressed : 0));
        // The viewer's own team firing mode decides whether a suppressed target expires. Mode 4
        // drops it, and mode 0 keeps it.
        vc->fireOrder = c.mode;
        m::aiMindExpireContacts(viewer);
        EXPECT_EQ(viewer->mind->contacts[1].inUse, c.kept ? 1 : 0) << c.what;
    }
    // A contact with no unit set expires.
    viewer->mind->contacts[0] = {.inUse = 1, .seenAt = {}};
    m::aiMindExpireContacts(viewer);
    EXPECT_EQ(viewer->mind->contacts[0].inUse, 0) << "a contact without a unit";
}

TEST(AiContacts, TheBestContactIsTheUsableOneOfHighestPriorityALaterSlotWinningTies) {
    // A bare unit whose only set field is a dead status, enough for the contact filters to see a
    // dead unit.
    Unit dead;
    mt::game::Status deadStatus;
    deadStatus.wounds = mt::game::kWoundDead;
    dead.status = &deadStatus;
    struct Case {
        uint8_t p0, p1, p2;
        bool use0, use1, use2;
        bool deadIn2;
        int best, score;
    } const cases[] = {
        {5, 5, 3, true, true, true, false, 1, 5},  {5, 5, 5, true, true, true, false, 2, 5},
        {9, 5, 5, true, true, true, false, 0, 9},  {5, 5, 9, true, true, true, true, 1, 9},
        {5, 5, 9, false, false, false, false, -1, 0},
    };
    // The best slot is the in-use one with a living or absent unit and the highest priority, ties
    // going to the later slot. The score ignores death: slot 2 at 9 holds a dead unit, so slot 1
    // is best, yet the score is 9.
    for (const Case& c : cases) {
        Brain b;
        b.contacts[0] = {.inUse = c.use0, .seenAt = {}, .priority = c.p0};
        b.contacts[1] = {.inUse = c.use1, .seenAt = {}, .priority = c.p1};
        b.contacts[2] = {.inUse = c.use2, .seenAt = {}, .unit = c.deadIn2 ? &dead : nullptr, .priority = c.p2};
        EXPECT_EQ(aitest::m::aiMindBestContact(&b), c.best);
        EXPECT_EQ(aitest::m::aiMindBestContactScore(&b), c.score) << "in use, dead or not";
    }
    EXPECT_EQ(aitest::m::aiMindBestContact(nullptr), -1);
    EXPECT_EQ(aitest::m::aiMindBestContactScore(nullptr), 0);
}

TEST_F(AiScan, AMemberBorrowsTheFirstMatesBestContact) {
    Team* team = aiTeam(2, TeamType::VC, 3, {kX, 0, kZ + 500});
    place(squad->members[0], {kX, 0, kZ + 100});
    Unit* p = squad->members[0];
    mind(team, 2).contacts[0] = {.inUse = 1, .seenAt = {1, 2, 3}, .unit = p, .live = p->body, .priority = 90, .cover = 7};
    // Member 0 has no contact and member 1 none either, so the contact comes from member 2 and is
    // stored in slot 0.
    EXPECT_EQ(m::aiMindBorrowContact(team->members[0]), 0);
    const Contact& c = mind(team, 0).contacts[0];
    EXPECT_EQ(c.inUse, 1);
    EXPECT_EQ(c.priority, 25);
    EXPECT_EQ(c.live, p->body);
    EXPECT_EQ(c.seenAt, (Vec3{1, 2, 3}));
    // The soldier's body is at kZ + 100 and the borrower at kZ + 500, which gives 400.
    EXPECT_EQ(c.distance, 400) << "from the contact's live position to the borrower";
    EXPECT_EQ(c.unit, nullptr) << "unit and cover stay";
    EXPECT_EQ(c.cover, 0);

    // A ninth member is listed nowhere in its team: nothing to measure from.
    Unit ninth;
    Brain ninthMind;
    ninthMind.team = team;
    ninth.mind = &ninthMind;
    EXPECT_EQ(m::aiMindBorrowContact(&ninth), -1);
    EXPECT_EQ(ninthMind.contacts[0].inUse, 0);
    mind(team, 2).contacts = {};
    mind(team, 0).contacts = {};
    EXPECT_EQ(m::aiMindBorrowContact(team->members[1]), -1) << "nobody has one";
    EXPECT_EQ(m::aiMindBorrowContact(nullptr), -1);
}

TEST_F(AiScan, TheNearestEnemyLeaderAndTheWeaponsInRange) {
    Team* civ = aiTeam(2, TeamType::Civilian, 1, {kX, 0, kZ + 10});
    Team* far = aiTeam(3, TeamType::NVA, 1, {kX, 0, kZ + 700});
    // From slot 1 on, the VC leader (slot 1) and the NVA leader (slot 3) count. The civilian 10
    // units away is skipped.
    s().firstMtmTeam = 1;
    // At kZ + 600 the NVA leader is 100 away, while the VC leader is 600 away.
    EXPECT_EQ(m::aiNearestEnemyLeader({kX * 256, 0, (kZ + 600) * 256}), far->members[0]->body);
    EXPECT_EQ(m::aiNearestEnemyLeader({kX * 256, 0, kZ * 256}), vc->members[0]->body) << "civilians do not count";
    (void)civ;
    s().firstMtmTeam = m::kNoTeam;
    EXPECT_EQ(m::aiNearestEnemyLeader({}), nullptr);

    arm(viewer, fx::kWpnRifle, 20);       // reaches 600
    arm(viewer, fx::kWpnGrenade, 1);      // reaches 80, the second weapon
    // The result is a bit set with 1 for the first weapon and 2 for the second. Both fit at 20,
    // only the rifle at 21, and none at 601.
    EXPECT_EQ(m::aiMemberWeaponsInRange(viewer, 20), 3);
    EXPECT_EQ(m::aiMemberWeaponsInRange(viewer, 21), 1);
    EXPECT_EQ(m::aiMemberWeaponsInRange(viewer, 601), 0);
    EXPECT_EQ(m::aiMemberWeaponsInRange(squad->members[0], 1), 0) << "no loadout";
}

}  // namespace
}  // namespace aitest
