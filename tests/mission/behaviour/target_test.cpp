// Target choice: the AI's priority of a candidate and the player's target
// acquisition with its keep and next rules, objects and highlight.
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "mission/behaviour/combat.h"

namespace combattest {

namespace {

using mt::game::Brain;
using mt::game::TargetRec;

// The viewer is the lone member of VC team 1, and the candidates come from squad team 0 of two.
// priority() places the candidate distance units along x, seeds one draw and checks that exactly
// that one draw is taken.
class AiPriority : public CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        squad = team(0, TeamType::Squad, 2, {0, 0, 0});
        viewerTeam = team(1, TeamType::VC, 1, {0, 0, 0}, true);
        viewer = viewerTeam->members[0];
    }
    int priority(Unit* candidate, int distance, int cover, uint16_t draw) {
        place(candidate, {distance, 0, 0});
        fx::seedDraws({draw});
        const auto before = mt::engine::rng();
        const int p = m::aiTargetPriority(viewer, candidate, cover);
        // In all these cases a priority call takes exactly one draw, including results floored at
        // 0 or capped.
        EXPECT_EQ(fx::drawsSince(before), 1);
        return p;
    }
    Team* squad = nullptr;
    Team* viewerTeam = nullptr;
    Unit* viewer = nullptr;
};

TEST_F(AiPriority, DistanceCoverTeamSizeAndTheDraw) {
    Unit* me = squad->members[0];  // the point man: his team is team 0, two members
    struct Case {
        int distance, cover;
        uint16_t draw;
        int expected;
    };
    // By distance, 0 gives 80, 850 gives 40, 900 to 949 give 10 and 1000 gives 0. The squad of two
    // adds 5, and the draw adds itself. Cover 30 lowers 850 from 40 to 10, and 94 or 95 lower it
    // to 0. For example {0, 0, 10} gives 80 + 5 + 10 = 95.
    const Case cases[] = {
        {0, 0, 10, 80 + 5 + 10}, {850, 0, 0, 40 + 5}, {900, 0, 0, 10 + 5}, {949, 0, 0, 10 + 5},
        {1000, 0, 0, 0 + 5},     {850, 30, 0, 10 + 5}, {850, 94, 0, 0 + 5}, {0, 95, 3, 0 + 5 + 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(priority(me, c.distance, c.cover, c.draw), c.expected) << c.distance << "/" << c.cover;
}

TEST_F(AiPriority, TeamsCraftAndTheEnds) {
    // A lone soldier of a team of one: -5, never below 0.
    Team* lone = team(2, TeamType::NVA, 1, {}, true);
    // A team of one subtracts 5 and the sum is floored at 0. At 1000 with draw 3: 0 − 5 + 3 = −2,
    // floored to 0. At 850: 40 − 5 + 3 = 38.
    EXPECT_EQ(priority(lone->members[0], 1000, 0, 3), 0);
    EXPECT_EQ(priority(lone->members[0], 850, 0, 3), 40 - 5 + 3);
    // Craft by their mind's team: +20; eight members +35; capped at 126.
    Team* boat = team(3, TeamType::Boat, 8, {}, true);
    // A boat of eight adds 20 as a craft and 35 for its size: 40 + 20 + 35 = 95. At distance 0
    // with draw 19 the sum 80 + 20 + 35 + 19 = 154 is capped at 126.
    EXPECT_EQ(priority(boat->members[0], 850, 0, 0), 40 + 20 + 35);
    EXPECT_EQ(priority(boat->members[0], 0, 0, 19), 126);
    // The player's target, for a viewer whose team fires at will: 127.
    Unit* me = squad->members[0];
    s().target = {{}, me, nullptr, 0, 0, 0};
    viewerTeam->fireOrder = 1;
    // Being the player's target, seen by a viewer whose team's fireOrder is 1, gives 127 even at
    // distance 1000.
    EXPECT_EQ(priority(me, 1000, 0, 0), 127);
    // A squad viewer on order 4 leaves the suppressed alone.
    viewer = squad->members[1];
    squad->fireOrder = 4;
    Unit* enemy = lone->members[0];
    enemy->mind->flags |= Brain::kSuppressed;
    // Even at distance 0 with draw 19, the result is 0. A null viewer also gives 0.
    EXPECT_EQ(priority(enemy, 0, 0, 19), 0);
    EXPECT_EQ(m::aiTargetPriority(nullptr, enemy, 0), 0);
}

class Acquire : public CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        squad = team(0, TeamType::Squad, 2, {1000, 0, 1000});
        me = squad->members[0];
        me->body->heading = 0;  // facing +z
        // The viewer at (1000, 1000) faces +z. Slot order is a, b, c: a is 300 ahead, b is 200
        // ahead and c is off to the side at x 3000.
        enemies = team(1, TeamType::VC, 3, {1000, 0, 1300}, true);
        a = enemies->members[0];
        b = enemies->members[1];
        c = enemies->members[2];
        place(a, {1000, 0, 1300});
        place(b, {1000, 0, 1200});
        place(c, {3000, 0, 1000});  // off to the side
    }
    // next steps past the current target. The result is 0 for a unit, 1 for an object and −1 for
    // nothing found.
    int acquire(bool next) { return m::tgtAcquire(me, s().target, next); }
    static bool lit(const Unit* u) { return u->body->flags & m::kObjTargetHighlight; }

    Team* squad = nullptr;
    Unit* me = nullptr;
    Team* enemies = nullptr;
    Unit *a = nullptr, *b = nullptr, *c = nullptr;
};

TEST_F(Acquire, TheFirstQualifyingUnitWinsAndNextStepsPastIt) {
    s().target.kind = -1;
    EXPECT_EQ(acquire(false), 0);
    EXPECT_EQ(s().target.target, a) << "the first in slot order, not the nearest";
    EXPECT_EQ(s().target.distance, 300);
    EXPECT_TRUE(lit(a));

    EXPECT_EQ(acquire(true), 0);
    EXPECT_EQ(s().target.target, b);
    EXPECT_TRUE(lit(b));
    EXPECT_FALSE(lit(a));

    // Stepping past b finds nobody. The record's kind and target are cleared and b loses its
    // highlight.
    EXPECT_EQ(acquire(true), -1) << "nobody after b";
    EXPECT_EQ(s().target.kind, -1);
    EXPECT_EQ(s().target.target, nullptr);
    EXPECT_FALSE(lit(b));

    EXPECT_EQ(acquire(true), -1) << "next without a current target finds nothing";
}

TEST_F(Acquire, KeepingHoldsOnlyTheCurrentTarget) {
    // Kind 0 with b as target means keep b. Moved to 1141, one past the 1140 reach, b is lost and
    // a is not taken in its place.
    s().target = {{}, b, nullptr, 0, 200, 0};
    EXPECT_EQ(acquire(false), 0);
    EXPECT_EQ(s().target.target, b);
    place(b, {1000, 0, 1000 + 1141});
    EXPECT_EQ(acquire(false), -1) << "out of reach: a is not taken instead";
    EXPECT_EQ(s().target.kind, -1);
}

TEST_F(Acquire, WhoDoesNotQualify) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
    };
    const Case cases[] = {
        {"dead", [this] { a->status->wounds = 0x4000; }},
        {"unable to act", [this] { a->mover->flags = mt::game::kMoverDisabled; }},
        {"inactive mind", [this] { a->mind->flags = 0; }},
        {"no mind", [this] { a->mind = nullptr; }},
        {"outside the cone", [this] { place(a, {1000 + 100, 0, 1300}); }},
        {"beyond 1140", [this] { place(a, {1000, 0, 1000 + 1141}); }},
        {"a craft team", [this] { enemies->kind = TeamType::Helo; }},
        {"a member of the player's own team", [this] { enemies->members[0] = nullptr; squad->members[1] = a; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // Each case first restores a to a qualifying unit: the only listed member of a VC team,
        // with a reset status and mover, and an active mind. Then it spoils one thing.
        enemies->members = {a, nullptr};
        enemies->kind = TeamType::VC;
        squad->members[1] = nullptr;
        place(a, {1000, 0, 1300});
        *a->status = {};
        *a->mover = {};
        // The mind is static so a->mind stays valid after each pass. The "no mind" case nulls the
        // pointer, and the next pass restores it.
        static Brain mind;
        mind = {};
        mind.flags = Brain::kActive;
        a->mind = &mind;
        s().target.kind = -1;
        s().target.target = nullptr;
        EXPECT_EQ(acquire(false), 0);
        k.spoil();
        s().target.kind = -1;
        s().target.target = nullptr;
        EXPECT_EQ(acquire(false), -1);
    }
}

TEST_F(Acquire, ObjectsComeFirstAndSetTheDistanceToBeat) {
    // Bunker type 3 with cover 100 counts as a target 250 ahead. b at 200 is nearer and wins;
    // moved to 280, b loses to the bunker (kind 1, distance 250).
    WorldObject* bunker = object(0, 1000, 1250);
    bunker->type = 3;
    bunker->cover = 100;
    s().target.kind = -1;
    EXPECT_EQ(acquire(false), 0) << "b at 200 is closer than the bunker at 250";
    EXPECT_EQ(s().target.target, b);
    place(b, {1000, 0, 1280});
    s().target = {{}, nullptr, nullptr, -1, 0, 0};
    EXPECT_EQ(acquire(false), 1);
    EXPECT_EQ(s().target.object, bunker);
    EXPECT_EQ(s().target.kind, 1);
    EXPECT_EQ(s().target.distance, 250);

    // With cover 99 the bunker is no longer a target, so keeping it finds nothing.
    bunker->cover = 99;  // not a target
    EXPECT_EQ(acquire(false), -1) << "keeping the bunker, which no longer counts";

    // A hut beyond 120 is found, sets the distance to beat, but is not chosen.
    WorldObject* hut = object(1, 1000, 1150);
    hut->type = 10;
    hut->cover = 100;
    s().target = {{}, nullptr, nullptr, -1, 0, 0};
    place(a, {1000, 0, 1160});
    place(b, {1000, 0, 1140});
    EXPECT_EQ(acquire(false), 0);
    EXPECT_EQ(s().target.target, b) << "a at 160 is not closer than the hut";
    place(b, {1000, 0, 1170});
    s().target = {{}, nullptr, nullptr, -1, 0, 0};
    EXPECT_EQ(acquire(false), 1);
    EXPECT_EQ(s().target.kind, -1) << "the record keeps what it held";
    // Moving the viewer to 1050 brings the hut to 100, within 120, so it is now chosen.
    place(me, {1000, 0, 1050});
    EXPECT_EQ(acquire(false), 1);
    EXPECT_EQ(s().target.object, hut) << "within 120";
}

TEST_F(Acquire, ClearingRemovesTheHighlight) {
    s().target.kind = -1;
    ASSERT_EQ(acquire(false), 0);
    m::tgtClear();
    EXPECT_FALSE(lit(a));
    EXPECT_EQ(s().target.kind, -1);
    EXPECT_EQ(s().target.target, nullptr);
}

}  // namespace

}  // namespace combattest
