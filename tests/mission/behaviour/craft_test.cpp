// Support craft steering by state, rule A, the extraction pick-up and
// boarding, engine sounds and the ambient flyers.
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "fixtures/sim_missions.h"
#include "mission/behaviour/craft.h"
#include "mission/world/movement.h"

namespace {

namespace m = mt::game::mission;
using combattest::CombatTest;
using mt::game::Obj3D;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;

// Aliases of the fixture's three craft distance thresholds; the cases below put a craft's
// destination one distance unit either side of each of them.
constexpr int kCraftW = fx::kCraftFar;
constexpr int kCraftN = fx::kCraftNear;
constexpr int kCraftK = fx::kCraftClose;

// Combat-rig tests for support craft, built from one-member teams that the rig allocates straight
// from the mission pools.
class CraftTest : public CombatTest {
   protected:
    // A craft team in the slot, its leader at `at` with its destination d east of it.
    Team* craft(int slot, TeamType kind, int16_t state, Vec3 at, int d) {
        // A single-member team, so members[0] is both the craft and its leader; the team's order
        // field holds the craft state under test.
        Team* t = team(slot, kind, 1, at);
        t->order = state;
        Unit* u = t->members[0];
        // The destination uses the same scale as place(): distance units times 256, so d = 10 at x
        // = 1000 gives dest.x = 1010 * 256.
        u->mover->dest = {(at.x + d) * 256, 0, at.z * 256};
        // Fixed reference heights and base speed, so every case steers from the same mover
        // settings and only state, kind and distance vary.
        u->mover->refHeight1 = 300;
        u->mover->refHeight2 = 40;
        u->mover->baseSpeed = 100;
        return t;
    }
};

// Each row gives the posture (level) and moveMode (mode) the update must leave. For example, a
// helicopter in state 0 at K - 1 ends at level 2 with mode 0, and at K in state 3 it ends at level
// 1 with mode 1.
TEST_F(CraftTest, LevelAndModeFollowTheDistanceToTheDestination) {
    struct Case {
        TeamType kind;
        int16_t state;
        int d;
        int level;
        int mode;
    };
    const Case cases[] = {
        {TeamType::Helo, 0, kCraftK - 1, 2, 0}, {TeamType::Helo, 3, kCraftK, 1, 1},
        {TeamType::Helo, 2, kCraftN - 1, 1, 1}, {TeamType::Helo, 1, kCraftN, 0, 2},
        {TeamType::Helo, 4, kCraftN - 1, 7, 0},      // hovers at the altitude it had
        {TeamType::Aircraft, 4, kCraftN - 1, 7, 3},  // keeps flying
        {TeamType::Helo, 4, kCraftN, 0, 2},
    };
    for (const Case& c : cases) {
        // Each case starts from a reset mission, so the craft team and the squad are rebuilt in
        // slots 1 and 0 on fresh pools.
        m::resetMission();
        Team* t = craft(1, c.kind, c.state, {1000, 0, 1000}, c.d);
        team(0, TeamType::Squad, 1, {5000, 0, 5000});
        Unit* u = t->members[0];
        // Starting values of 7 and 3 mark a case that leaves the mover untouched, which the
        // state-4 rows within N expect.
        u->mover->posture = 7;
        u->mover->moveMode = 3;
        m::evtUpdateSupportCraft();
        EXPECT_EQ(u->mover->posture, c.level) << "state " << c.state << " at " << c.d;
        EXPECT_EQ(u->mover->moveMode, c.mode) << "state " << c.state << " at " << c.d;
    }
}

// A craft in the attack state withdraws only when its current weapon and loadout->second both hold
// no magazines; withdrawing posts exactly one message.
TEST_F(CraftTest, AnAttackingCraftWithdrawsOnlyWhenBothWeaponsAreSpent) {
    team(0, TeamType::Squad, 1, {5000, 0, 5000});
    Team* t = craft(1, TeamType::Helo, m::kCraftAttack, {1000, 0, 1000}, kCraftN - 1);
    Unit* u = t->members[0];
    arm(u, fx::kWpnRifle, 0, 0);
    m::evtUpdateSupportCraft();
    EXPECT_EQ(t->order, m::kCraftAttack);  // no second weapon
    EXPECT_EQ(u->mover->posture, 1);
    EXPECT_EQ(u->mover->moveMode, 1);
    // arm() only fills loadout->second for thrown weapons, and this rifle is not made current
    // because a current weapon already exists, so it is set as the second by hand.
    mt::game::WeaponNode* second = arm(u, fx::kWpnRifle, 0, 1);
    u->loadout->second = second;
    m::evtUpdateSupportCraft();
    EXPECT_EQ(t->order, m::kCraftAttack);  // a magazine left
    second->magazines = 0;
    // The message count is taken just before the switching update, so the check shows that the
    // withdrawal alone adds one line.
    const size_t before = shown.size();
    m::evtUpdateSupportCraft();
    EXPECT_EQ(t->order, m::kCraftWithdraw);
    EXPECT_EQ(shown.size(), before + 1);
    EXPECT_EQ(shown.back(), fx::ordnanceText(m::kCraftOutOfAmmoText));
}

TEST_F(CraftTest, TheWithdrawalEndsInHoldingBeyondW) {
    team(0, TeamType::Squad, 1, {5000, 0, 5000});
    Team* t = craft(1, TeamType::Helo, m::kCraftWithdraw, {1000, 0, 1000}, kCraftW - 1);
    m::evtUpdateSupportCraft();
    EXPECT_EQ(t->order, m::kCraftWithdraw);
    EXPECT_EQ(t->members[0]->mover->moveMode, 2);
    // Moving the destination to W + 10 east of the craft puts it beyond the threshold, which ends
    // the withdrawal in the hold state.
    t->members[0]->mover->dest.x = (1000 + kCraftW + 10) * 256;
    m::evtUpdateSupportCraft();
    EXPECT_EQ(t->order, m::kCraftHold);
}

// Boarding needs a craft kind and state that allow it, a horizontal gap within reach and a height
// below the limit; whenever it happens the mission's endTime becomes nonzero.
TEST_F(CraftTest, ThePickUpTriggersWithinReachAndBelowTheHeightLimit) {
    struct Case {
        TeamType kind;
        int16_t state;
        int dx;
        int height;  // world units above the point man
        bool boards;
    };
    const Case cases[] = {
        {TeamType::Helo, 2, 41, 0, true},       {TeamType::Helo, 3, 42, 0, false},
        {TeamType::Helo, 3, 0, 15359, true},    {TeamType::Helo, 3, 0, 15360, false},
        {TeamType::Boat, 2, 10, 0, true},       {TeamType::Aircraft, 2, 0, 0, false},
        {TeamType::Helo, 4, 0, 0, false},
    };
    for (const Case& c : cases) {
        m::resetMission();
        Team* squad = team(0, TeamType::Squad, 1, {1000, 0, 1000});
        // A destination offset of 0 puts the craft's destination on the craft itself, so only its
        // position relative to the point man differs between cases.
        Team* t = craft(1, c.kind, c.state, {1000 + c.dx, 0, 1000}, 0);
        // Height is written straight to body y in world units, not scaled by 256 as place() does,
        // so 15359 and 15360 straddle the limit.
        t->members[0]->body->y = c.height;
        m::evtUpdateExtractionPickup();
        const bool aboard = squad->members[0]->mover->flags & mt::game::kMoverAboard;
        EXPECT_EQ(aboard, c.boards) << int(c.kind) << " " << c.dx << " " << c.height;
        EXPECT_EQ(s().endTime != 0, c.boards);
    }
}

// Members 59 and 60 units east fall either side of the boarding reach. A dead member boards from
// anywhere, and both teams' orders become -1.
TEST_F(CraftTest, BoardingTakesTheNearAndEveryCasualty) {
    Team* squad = team(0, TeamType::Squad, 4, {1000, 0, 1000});
    place(squad->members[1], {1059, 0, 1000});
    place(squad->members[2], {1060, 0, 1000});
    place(squad->members[3], {9000, 0, 9000});
    // The dead wound flag makes this far-away member a casualty.
    squad->members[3]->status->wounds |= mt::game::kWoundDead;
    Team* friendly = team(2, TeamType::Friendly, 1, {1061, 0, 1000});
    Team* t = craft(1, TeamType::Helo, 3, {1000, 0, 1000}, 0);
    m::evtUpdateExtractionPickup();
    const auto aboard = [](const Unit* u) { return bool(u->mover->flags & mt::game::kMoverAboard); };
    EXPECT_TRUE(aboard(squad->members[0]));
    EXPECT_TRUE(aboard(squad->members[1]));
    EXPECT_EQ(pos(squad->members[1]), pos(t->members[0]));
    // Left where he stands (the extraction's tally marks the whole squad aboard).
    EXPECT_EQ(pos(squad->members[2]), test::du(1060, 0, 1000));
    EXPECT_TRUE(aboard(squad->members[3]));
    EXPECT_EQ(pos(squad->members[3]), pos(t->members[0]));
    EXPECT_EQ(pos(friendly->members[0]), test::du(1061, 0, 1000));
    EXPECT_EQ(squad->order, -1);
    EXPECT_EQ(friendly->order, -1);
}

// Helicopter and aircraft engine sounds play on every call, and the VC team adds none. The boat
// adds a slow sound in modes 1 and 3, a fast one in mode 2, and nothing in mode 0.
TEST_F(CraftTest, EngineSoundsByKindAndMode) {
    Team* helo = craft(0, TeamType::Helo, 0, {0, 0, 0}, 0);
    craft(1, TeamType::Aircraft, 0, {0, 0, 0}, 0);
    Team* boat = craft(2, TeamType::Boat, 0, {0, 0, 0}, 0);
    craft(3, TeamType::VC, 0, {0, 0, 0}, 0);
    (void)helo;
    const std::pair<int, std::vector<int>> cases[] = {
        {0, {m::kSfxHeloEngine, m::kSfxAircraftEngine}},
        {1, {m::kSfxHeloEngine, m::kSfxAircraftEngine, m::kSfxBoatSlow}},
        {2, {m::kSfxHeloEngine, m::kSfxAircraftEngine, m::kSfxBoatFast}},
        {3, {m::kSfxHeloEngine, m::kSfxAircraftEngine, m::kSfxBoatSlow}},
    };
    for (const auto& [mode, ids] : cases) {
        // The effect list is shared by the whole process through the static effects(), so it is
        // cleared before each mode to compare only that call's sounds.
        effects().clear();
        boat->members[0]->mover->moveMode = uint8_t(mode);
        m::evtPlayCraftEngineSounds();
        EXPECT_EQ(effectIds(), ids) << "boat mode " << mode;
    }
    // The forced sound sets the stamp 15360 before the clock: a clock of 100000 gives 84640.
    s().clock = 100000;
    m::evtForceCraftEngineSound();
    EXPECT_EQ(s().engineSoundStamp, 100000 - 15360);
}

// A flyer's allowed horizontal range depends on its height. At y = 76800 it stays shown out to
// 30000 distance units, and at 76799 only out to 900.
TEST_F(CraftTest, FlyersVanishBeyondTheirRange) {
    struct Case {
        int y;
        int dx;
        bool shown;
    };
    const Case cases[] = {{76800, 30000, true}, {76800, 30001, false}, {76799, 900, true}, {76799, 901, false}};
    const Vec3 viewer{0, 0, 0};
    // The viewer is a local, so it is unregistered at the end to leave no pointer to a dead
    // variable for later tests.
    m::craftSetViewerPos(&viewer);
    for (const Case& c : cases) {
        Obj3D f;
        f.flags = mt::game::kObjShown;
        f.x = c.dx * 256;
        f.y = c.y;
        // A frame delta of 0 keeps the flyer from moving before the range check, so its x stays at
        // dx * 256.
        s().frameDelta = 0;
        m::evtUpdateAmbientFlyer(&f);
        EXPECT_EQ(bool(f.flags & mt::game::kObjShown), c.shown) << c.y << " " << c.dx;
    }
    m::craftSetViewerPos(nullptr);
}

TEST_F(CraftTest, TheFastFlyerDrawsItsSinkNumber) {
    Obj3D f;
    f.flags = mt::game::kObjShown;
    f.y = 10000;
    f.heading = 0;  // the fast kind
    // A copy of the generator, advanced by the same two draws, must produce the same next value;
    // this shows the update used exactly range(3) and then range(1).
    mt::engine::Rng expected = mt::engine::rng();
    m::evtUpdateAmbientFlyer(&f);
    expected.range(3);  // climb
    expected.range(1);  // sink, always 0
    EXPECT_EQ(expected.range(1000), mt::engine::rng().range(1000));
    EXPECT_EQ(f.roll, 0);
}

TEST_F(CraftTest, AStrandedBoatTurnsInPlaceThenRuns) {
    team(0, TeamType::Squad, 1, {5000, 0, 5000});
    // Slot 1 gets a fresh craft team on each pass, replacing the previous pointer, while the squad
    // in slot 0 stays.
    for (int desired : {0, 45}) {
        // Withdrawing and beyond W: the withdrawal ends, the stranded rule's mode stays.
        Team* t = craft(1, TeamType::Boat, m::kCraftWithdraw, {1000, 0, 1000}, kCraftW + 10);
        Unit* u = t->members[0];
        u->mover->heading = 0;
        u->mover->desiredHeading = int16_t(desired);
        m::evtUpdateSupportCraft();
        EXPECT_EQ(t->order, m::kCraftHold);
        EXPECT_EQ(u->mover->posture, 2);
        // A stranded boat runs (mode 2) when its heading already matches the desired one, and
        // turns in place (mode 0) when they differ by 45.
        EXPECT_EQ(u->mover->moveMode, desired == 0 ? 2 : 0) << desired;
        EXPECT_FALSE(u->mover->flags & mt::game::kMoverWet);
    }
}

// Craft spawned into a world with a river, where the probes meet the
// water and each other.
class CraftSceneTest : public testing::Test {
   protected:
    // Each test spawns into the pickup world with its river and a one-member squad at (1000,
    // 1000).
    CraftSceneTest() : scene_(fx::pickupWorldRecords) { scene_.team(TeamType::Squad, 1, 1000, 1000); }

    Team* craft(TeamType kind, int16_t state, int32_t x, int32_t z) {
        Team* t = scene_.team(kind, 1, x, z);
        t->order = state;
        mt::game::Mover& m = *t->members[0]->mover;
        // The destination is set onto the craft's own spawn point, so any change to it comes from
        // the craft rules.
        m.dest = {x * 256, 0, z * 256};
        m.refHeight1 = 300;
        m.refHeight2 = 40;
        m.baseSpeed = 100;
        return t;
    }
    void end() { scene_.end(); }
    m::MissionState& s() { return *m::ms(); }

   private:
    fx::MissionScene scene_;
};

TEST_F(CraftSceneTest, AHoldingBoatOnTheWaterStopsWithin300OfItsCentre) {
    // The river's segment centred 200 + 400 x 4 from its south end.
    const int32_t centreX = (fx::kPickupRiverWest + fx::kPickupRiverEast) / 2;
    const int32_t centreZ = fx::kPickupRiverSouth + 200 + 400 * 4;
    // Boats at 299 and 300 from the segment centre fall either side of the 300 limit: both are
    // held at the centre, but only the nearer one stops.
    Team* near = craft(TeamType::Boat, m::kCraftHold, centreX + 299, centreZ);
    Team* far = craft(TeamType::Boat, m::kCraftHold, centreX - 300, centreZ);
    // Flags and posture are set only after end() finishes the scene, so they are what the update
    // sees.
    end();
    for (Team* t : {near, far}) {
        t->members[0]->mover->flags |= mt::game::kMoverWet;
        t->members[0]->mover->posture = 7;
    }
    m::evtUpdateSupportCraft();
    for (Team* t : {near, far}) {
        const mt::game::Mover& m = *t->members[0]->mover;
        EXPECT_EQ(m.dest, test::du(centreX, 0, centreZ)) << "held at the water's centre";
        EXPECT_TRUE(m.flags & mt::game::kMoverWet);
    }
    EXPECT_EQ(near->members[0]->mover->posture, 2);
    EXPECT_EQ(near->members[0]->mover->moveMode, 0);
    EXPECT_EQ(far->members[0]->mover->posture, 0);
    EXPECT_EQ(far->members[0]->mover->moveMode, 2);
}

TEST_F(CraftSceneTest, TouchingHelicoptersPartVertically) {
    struct Case {
        int height;       // the first helicopter's
        int otherHeight;  // the one it touches
        int after;
    };
    // Frame delta 64: a step of 9. The lower one sinks only above 35; the
    // higher, or either at equal heights, climbs.
    const Case cases[] = {{40, 50, 31}, {35, 50, 35}, {36, 50, 27}, {50, 40, 59}, {40, 40, 49}};
    std::vector<std::pair<Team*, Team*>> pairs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Each pair gets its own x, 200 apart, so only the two helicopters of one pair touch each
        // other.
        const int32_t x = 20000 + 200 * int32_t(i);
        Team* first = craft(TeamType::Helo, m::kCraftHold, x, 20000);
        pairs.emplace_back(first, craft(TeamType::Helo, m::kCraftHold, x, 20000));
    }
    end();
    s().frameDelta = 64;
    for (size_t i = 0; i < std::size(cases); ++i) {
        Unit* a = pairs[i].first->members[0];
        Unit* b = pairs[i].second->members[0];
        // Its target height where the contact puts it: its own climb or
        // descent (at least a step of 1) then leaves it there.
        a->mover->height = int16_t(cases[i].height);
        a->mover->targetHeight = int16_t(cases[i].after);
        b->mover->height = b->mover->targetHeight = int16_t(cases[i].otherHeight);
        // Both bodies where the first one flies, the other a little lower: they touch.
        a->body->y = cases[i].height * 256 + 64;
        b->body->y = cases[i].height * 256;
    }
    m::evtUpdateSupportCraft();
    // For example, 36 against 50 sinks one step of 9 to 27, and the body follows to 27 * 256.
    for (size_t i = 0; i < std::size(cases); ++i) {
        Unit* a = pairs[i].first->members[0];
        EXPECT_EQ(a->mover->height, cases[i].after) << cases[i].height << " against " << cases[i].otherHeight;
        EXPECT_EQ(a->body->y, cases[i].after * 256);
    }
}

}  // namespace
