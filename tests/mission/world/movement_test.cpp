// The per-frame movement: slow frames, the computer's units meeting
// obstacles and water, the player's obstacles with their messages, sounds
// and shared stamp, traps and mines, and units that cannot move.
#include <gtest/gtest.h>

#include "fixtures/ds_texts.h"
#include "mission/world/geo.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "unit_world_support.h"

namespace m = mt::game::mission;
using mt::game::Mover;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;
using mt::game::WorldObject;

namespace {

// Default-built expected heights for standing and for wading in types 7, 8 and 9.
const fx::MoverHeights kHeights;

// The player `me` stands alone at (30000, 30000) distance units from squad(1), with a VC team of
// two beside him.
class Movement : public test::UnitWorldTest {
   protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        build();
        me = squad(1)->members[0];
        place(me, 30000, 30000);
        vc = team(TeamType::VC, 2);
    }
    // Tests set the clock by hand and run exactly one movement update per call.
    void frame(int32_t clock) {
        m::ms()->clock = clock;
        m::evtUpdateUnitMovement();
    }
    static Vec3 pos(const Unit* u) { return {u->body->x, u->body->y, u->body->z}; }
    // The bearing from the unit to the object, degrees.
    static int bearing(const Unit* u, const WorldObject* o) {
        const Vec3 a = pos(u), b{o->body->x, o->body->y, o->body->z};
        return m::geoBearing(&a, &b);
    }
    std::vector<std::string> texts(std::initializer_list<uint16_t> offsets) {
        std::vector<std::string> out;
        for (uint16_t o : offsets) out.push_back(fx::dsTextOf(o));
        return out;
    }
    // The effects heard but the player's breathing (30..32, on slow frames).
    std::vector<int> effects() {
        std::vector<int> out;
        for (const test::Sound& s : sounds())
            if (s.effect < 30 || s.effect > 32) out.push_back(s.effect);
        return out;
    }
    Unit* me = nullptr;
    Team* vc = nullptr;
};

// Clock 0 sets the stamp to 0 with no slow frame, and 1279 is not past it. At 1280 the gap is
// 1280, so a slow frame runs, fatigue rises to 1 and the stamp becomes 1280. 2560 is next, while
// 3839 is only 1279 past.
TEST_F(Movement, SlowFramesComeAfterMoreThan1279TicksButNeverAtClockZero) {
    Mover& mv = *vc->members[1]->mover;
    mv.moveMode = 2;  // running tires by one on each slow frame
    m::ms()->movementStamp = -2000;
    struct Step {
        int32_t clock;
        int16_t fatigue;
        int32_t stamp;
    } const steps[] = {{0, 0, 0}, {1279, 0, 0}, {1280, 1, 1280}, {1300, 1, 1280}, {2560, 2, 2560}, {3839, 2, 2560}};
    for (const Step& s : steps) {
        frame(s.clock);
        EXPECT_EQ(mv.fatigue, s.fatigue) << s.clock;
        EXPECT_EQ(m::ms()->movementStamp, s.stamp) << s.clock;
    }
}

TEST_F(Movement, AComputerUnitBouncesAndKeepsTheMarkUntilTheNextSlowFrame) {
    Unit* u = vc->members[1];
    Mover& mv = *u->mover;
    const WorldObject* hut = obstacle(1);
    // Without a player, the last trace hit belongs to this unit.
    m::ms()->teams[0]->members[0] = nullptr;  // no player: his probe would trace last
    at(u, hut, -2);
    mv.flags = mt::game::kMoverWet | mt::game::kMoverDeepWater;
    mv.heading = mv.desiredHeading = 315;
    const int expectedBearing = bearing(u, hut);
    frame(100);
    EXPECT_EQ(mv.flags, mt::game::kMoverBounced) << "wet flags cleared";
    EXPECT_EQ(mv.obstacleBearing, expectedBearing);
    EXPECT_EQ(m::ms()->enhanced.bounces, 1);
    EXPECT_NE(mv.desiredHeading, 315) << "turned away";
    Vec3 back = m::ms()->lastTraceHit;
    // The bounce pushes the unit 1024 back from the hit along the reverse bearing, in
    // eighth-degree units. For example, a bearing of 90 gives (270) * 8 = 2160.
    m::posMovePolar(1024, 0, (expectedBearing + 180) % 360 * 8, back);
    EXPECT_EQ(u->body->x, back.x);
    EXPECT_EQ(u->body->z, back.z);

    // The bounced mark and targetSpeed survive an ordinary frame. The slow frame at 1500 clears
    // the mark and reapplies move mode 2, which sets targetSpeed 0.
    place(u, 20000, 25000);  // in the open
    mv.targetSpeed = 77;
    frame(200);
    EXPECT_EQ(mv.flags, mt::game::kMoverBounced) << "an ordinary frame keeps it";
    EXPECT_EQ(mv.targetSpeed, 77);
    frame(1500);
    EXPECT_EQ(mv.flags, 0) << "the slow frame clears it";
    EXPECT_EQ(mv.targetSpeed, 0) << "and applies the move mode again";
}

// Computer units neither stop nor move against types 5, 14, 15 and 17, yet the player still
// bounces off type 14.
TEST_F(Movement, ComputerUnitsPassHiddenObjectsPostsAndTypes14And15) {
    Unit* u = vc->members[1];
    for (uint16_t type : {5, 14, 15, 17}) {
        at(u, obstacle(type), -2);
        const Vec3 before = pos(u);
        frame(100);
        EXPECT_EQ(u->mover->flags, 0) << type;
        EXPECT_EQ(pos(u), before) << type;
    }
    at(me, obstacle(14), -2);
    const Vec3 before = pos(me);
    frame(200);
    EXPECT_NE(pos(me), before) << "the player bounces off type 14";
}

// The VC leader in type-9 water with formation 2 takes marker 0 from the pool and shares it with
// his team. The marker uses entry 87, sits at y -512, faces the reverse of the leader's heading,
// and formation drops to 0.
TEST_F(Movement, AVcLeaderCarriesItsTeamsMarkerThroughWater) {
    // Soldiers standing in water at the start carry no ground effect of their own.
    Unit* leader = vc->members[0];
    for (Unit* u : vc->members)
        if (u) u->mover->moreFlags = mt::game::kMoreNoGroundFx;
    Mover& mv = *leader->mover;
    vc->formation = 2;
    at(leader, obstacle(9), -2);
    frame(100);
    EXPECT_EQ(mv.flags, mt::game::kMoverWet | mt::game::kMoverDeepWater);
    EXPECT_EQ(mv.targetHeight, kHeights.wade9);
    EXPECT_EQ(mv.obstacleBearing, bearing(leader, obstacle(9)));
    ASSERT_NE(leader->effect, nullptr);
    mt::game::Obj3D* marker = leader->effect;
    EXPECT_EQ(marker, m::fxPools().teamMarkers[0]);
    EXPECT_EQ(vc->members[1]->effect, marker) << "shared with the team";
    EXPECT_EQ(marker->model, m::modelEntry(87).model) << "fewer than four alive";
    EXPECT_EQ(marker->flags & mt::game::kObjShown, mt::game::kObjShown);
    EXPECT_EQ(marker->y, -512);
    EXPECT_EQ(marker->heading, m::angleWrap(leader->body->heading + 1440));
    EXPECT_EQ(vc->formation, 0);

    // On dry land the leader lets go of the marker without hiding it, and his flags, moreFlags and
    // targetHeight all return to zero.
    place(leader, 20000, 25000);
    frame(300);
    EXPECT_EQ(leader->effect, nullptr) << "dropped on dry land";
    EXPECT_EQ(marker->flags & mt::game::kObjShown, mt::game::kObjShown) << "it stays shown";
    EXPECT_EQ(mv.flags, 0);
    EXPECT_EQ(mv.moreFlags, 0);
    EXPECT_EQ(mv.targetHeight, 0);

    // Any other unit just wades.
    Unit* other = team(TeamType::NVA, 2)->members[1];
    other->mover->moreFlags = mt::game::kMoreNoGroundFx;
    at(other, obstacle(7), -2);
    frame(400);
    EXPECT_EQ(other->mover->flags, mt::game::kMoverWet);
    EXPECT_EQ(other->mover->targetHeight, kHeights.wade7);
    EXPECT_EQ(other->effect, nullptr);
}

// A dead unit keeps drifting along heading 0, so z gains its speed of 10. It never bounces, turns
// or tires, not even on the slow frame at 2000. A carrying flag brings turning back.
TEST_F(Movement, ADeadUnitDriftsOnButNeverProbesOrTurns) {
    Unit* u = vc->members[1];
    u->status->wounds = mt::game::kWoundDead;
    Mover& mv = *u->mover;
    at(u, obstacle(1), -2);
    mv.speed = mv.targetSpeed = 10;
    mv.heading = 0;
    mv.desiredHeading = 90;
    const Vec3 before = pos(u);
    frame(2000);
    EXPECT_EQ(mv.heading, 0);
    EXPECT_EQ(u->body->z, before.z + 10);
    EXPECT_EQ(mv.flags, 0);
    EXPECT_EQ(m::ms()->enhanced.bounces, 0);
    EXPECT_EQ(mv.fatigue, 0) << "no fatigue on a slow frame";
    mv.flags = mt::game::kMoverCarrying;
    frame(2100);
    EXPECT_EQ(mv.heading, 1) << "one carrying a partner still turns";
}

// At frameDelta 256 the turn is 112 >> posture. Going by the test's name, the shift uses the
// posture's low five bits: 33 acts like 1 and gives 56, while 40 (8) and 255 (31) shift below one
// yet still turn by 1.
TEST_F(Movement, TurnRateHalvesWithEachPostureAndShiftsIn5Bits) {
    Unit* u = vc->members[1];
    Mover& mv = *u->mover;
    m::ms()->frameDelta = 256;
    const std::pair<uint8_t, int16_t> cases[] = {{0, 112}, {1, 56}, {2, 28}, {33, 56}, {40, 1}, {255, 1}};
    for (const auto& [posture, heading] : cases) {
        mv.posture = posture;
        mv.heading = 0;
        mv.desiredHeading = 150;
        frame(100);
        EXPECT_EQ(mv.heading, heading) << int(posture);
    }
}

// Text 2654 and effect 11 come at most once per 768 ticks. 100 sets the stamp to 868, so 300 and
// 868 stay silent and 869 speaks; 869 + 768 = 1637, so 1700 speaks and leaves 2468. The bounce
// happens on every frame.
TEST_F(Movement, ThePlayersBumpIsToldAtMostEvery768Ticks) {
    const WorldObject* hut = obstacle(1);
    const std::pair<int32_t, bool> steps[] = {{100, true}, {300, false}, {868, false}, {869, true}, {1700, true}};
    for (const auto& [clock, told] : steps) {
        at(me, hut, -2);
        shown.clear();
        sounds().clear();
        frame(clock);
        EXPECT_EQ(shown, told ? texts({2654}) : texts({})) << clock;
        EXPECT_EQ(effects(), told ? std::vector<int>{11} : std::vector<int>{}) << clock;
        EXPECT_NE(pos(me).z, hut->body->z - 512) << "bounced every time";
    }
    EXPECT_EQ(m::ms()->obstacleStamp, 1700 + 768);
    EXPECT_EQ(m::ms()->enhanced.bounces, 0) << "the bump counter counts the computer's units";

    // The bump text depends on the obstacle type. The clock steps 1000 so each bump is past the
    // stamp.
    const std::pair<uint16_t, uint16_t> byType[] = {{6, 2606}, {0, 2631}, {15, 2654}};
    int32_t clock = 5000;
    for (const auto& [type, text] : byType) {
        at(me, obstacle(type), -2);
        shown.clear();
        frame(clock += 1000);
        EXPECT_EQ(shown, texts({text})) << type;
    }
}

// A moving player rattles a post with effect 26 at most once per 512 ticks. 100 sets the stamp to
// 612, so 613 is heard. The unit keeps its place 512 short of the post, and no text appears.
TEST_F(Movement, AMovingPlayerRattlesPostsEvery512TicksWithoutBouncing) {
    const WorldObject* post = obstacle(17);
    me->mover->speed = me->mover->targetSpeed = 5;
    const std::pair<int32_t, bool> steps[] = {{100, true}, {400, false}, {612, false}, {613, true}};
    for (const auto& [clock, heard] : steps) {
        at(me, post, -2);
        sounds().clear();
        frame(clock);
        EXPECT_EQ(effects(), heard ? std::vector<int>{26} : std::vector<int>{}) << clock;
        EXPECT_EQ(pos(me).x, post->body->x - 512) << "no bounce";
    }
    EXPECT_TRUE(shown.empty());
    me->mover->speed = me->mover->targetSpeed = 0;
    at(me, post, -2);
    sounds().clear();
    frame(3000);
    EXPECT_TRUE(effects().empty()) << "standing still";
}

// Trap type 11 pulls the player onto itself and sets wade-8 height. It stops him, clears its probe
// flag and marks itself sprung with pitch 1, so the next frame finds nothing.
TEST_F(Movement, ATrapTakesThePlayerIn) {
    WorldObject* trap = obstacle(11);
    at(me, trap, -2);
    me->mover->targetSpeed = 20;
    frame(100);
    ASSERT_FALSE(shown.empty());
    EXPECT_EQ(shown.front(), texts({2564}).front()) << "then the trap's wound has its own line";
    EXPECT_EQ(me->body->x, trap->body->x);
    EXPECT_EQ(me->body->z, trap->body->z);
    EXPECT_EQ(me->mover->height, kHeights.wade8);
    EXPECT_EQ(me->mover->targetSpeed, 0);
    EXPECT_EQ(trap->body->flags & mt::game::kObjProbe, 0) << "disarmed";
    EXPECT_EQ(trap->body->pitch, 1) << "sprung";
    shown.clear();
    frame(200);
    EXPECT_TRUE(shown.empty()) << "a sprung trap is found no more";
}

// Under a standing, moving player the mine shows text 2579, hides itself and stops him without a
// bounce. In posture 2 it acts as an ordinary bump (2654, effect 11, a bounce), and clock 2000 is
// well past the bump stamp.
TEST_F(Movement, AMineGoesOffUnderAStandingPlayerAndIsBumpedByAProneOne) {
    WorldObject* mine = obstacle(10);
    at(me, mine, -2);
    me->mover->speed = me->mover->targetSpeed = 3;
    const Vec3 before = pos(me);
    frame(100);
    EXPECT_EQ(shown, texts({2579}));
    EXPECT_EQ(mine->body->flags & mt::game::kObjShown, 0) << "hidden";
    EXPECT_EQ(me->mover->speed, 0);
    EXPECT_EQ(me->mover->targetSpeed, 0);
    EXPECT_EQ(me->body->x, before.x) << "no bounce";

    mine->body->flags |= mt::game::kObjShown;
    me->mover->posture = 2;
    shown.clear();
    frame(2000);
    EXPECT_EQ(shown, texts({2654}));
    EXPECT_EQ(effects(), std::vector<int>{11});
    EXPECT_NE(me->body->x, before.x) << "bounced";
    EXPECT_EQ(mine->body->flags & mt::game::kObjShown, mt::game::kObjShown);
}

// Text 2555 appears once across two frames in type 8. Type 9 adds the deep flag, and dry ground
// returns the posture's height.
TEST_F(Movement, ThePlayerWadesInAndOut) {
    at(me, obstacle(8), -2);
    frame(100);
    frame(200);
    EXPECT_EQ(shown, texts({2555})) << "told once";
    EXPECT_EQ(me->mover->flags, mt::game::kMoverWet);
    EXPECT_EQ(me->mover->targetHeight, kHeights.wade8);
    at(me, obstacle(9), -2);
    frame(300);
    EXPECT_EQ(me->mover->flags, mt::game::kMoverWet | mt::game::kMoverDeepWater);
    EXPECT_EQ(me->mover->targetHeight, kHeights.wade9);
    place(me, 30000, 30000);
    frame(400);
    EXPECT_EQ(me->mover->flags, 0);
    EXPECT_EQ(me->mover->targetHeight, kHeights.standing) << "the posture's height again";
}

// The camera is exactly 1200 distance units east, which still yields effect 75 at the body. One
// more unit, detail 0 or a hidden body gives none. A running wet unit leaves wake 80, turned 1440
// and 2304 behind on z; a dead one in posture 3 gets 78.
TEST_F(Movement, GroundEffectsNearTheCameraOnly) {
    Unit* u = vc->members[1];
    place(u, 20000, 20000);
    Vec3 camera{(20000 + 1200) * 256, 0, 20000 * 256};
    m::setGroundFxCameraHook([&camera] { return camera; });
    frame(100);
    ASSERT_NE(u->effect, nullptr);
    EXPECT_EQ(u->effect->model, m::modelEntry(75).model);
    EXPECT_EQ(u->effect->flags & mt::game::kObjShown, mt::game::kObjShown);
    EXPECT_EQ(u->effect->x, u->body->x);
    EXPECT_EQ(u->effect->y, 0);
    mt::game::Obj3D* fx = u->effect;

    camera.x += 256;
    frame(200);
    EXPECT_EQ(u->effect, nullptr) << "beyond 1200";
    EXPECT_EQ(fx->flags & mt::game::kObjShown, 0) << "given back";

    camera.x -= 256;
    m::ms()->detail = 0;
    frame(300);
    EXPECT_EQ(u->effect, nullptr) << "detail 0";
    m::ms()->detail = 5;
    u->body->flags &= uint16_t(~mt::game::kObjShown);
    frame(400);
    EXPECT_EQ(u->effect, nullptr) << "a hidden body";
    u->body->flags |= mt::game::kObjShown;

    // A running unit in water leaves a wake behind it, turned round.
    u->mover->flags = mt::game::kMoverWet;
    u->mover->moveMode = 2;
    u->mover->heading = u->mover->desiredHeading = 0;
    frame(500);
    ASSERT_NE(u->effect, nullptr);
    EXPECT_EQ(u->effect->model, m::modelEntry(80).model);
    EXPECT_EQ(u->effect->heading, 1440);
    EXPECT_EQ(u->effect->z, u->body->z - 2304);
    u->status->wounds = mt::game::kWoundDead;
    u->anim->posture = 3;
    u->mover->flags = mt::game::kMoverWet;
    frame(600);
    EXPECT_EQ(u->effect->model, m::modelEntry(78).model) << "the dead lie on land";

    // With no hook, distance is taken from the player, and 1300 units is too far.
    m::setGroundFxCameraHook({});
    place(me, 20000 + 1300, 20000);
    frame(700);
    EXPECT_EQ(u->effect, nullptr) << "without a hook: around the player";
}

// Of the 22 units in these four teams, exactly 16 end up with a ground effect.
TEST_F(Movement, TheGroundEffectsPoolRunsDry) {
    m::setGroundFxCameraHook([] { return Vec3{20000 * 256, 0, 20000 * 256}; });
    Team* crowd = team(TeamType::Civilian, 8);
    Team* more = team(TeamType::Civilian, 8);
    Team* last = team(TeamType::NVA, 4);
    frame(100);
    int with = 0;
    for (Team* t : {vc, crowd, more, last})
        for (Unit* u : t->members)
            if (u && u->effect) ++with;
    EXPECT_EQ(with, 16);
}

// These members lack a body, a mover or a status, as does the squad's slot-0 entity. The frames
// only have to return.
TEST_F(Movement, UnitsWithoutABodyOrMoverAreLeftAlone) {
    Team* odd = m::entGroupCreate(TeamType::NVA, 0, 0, 0, 0);
    odd->members[0] = m::entAlloc(0);
    odd->members[1] = m::entAlloc(m::kWithMover);
    odd->members[2] = m::entGroupAddUnit(odd, m::kWithStatus, mt::game::UnitClass::NVA, -1, 0, 0);
    frame(2000);
    Team* s = m::ms()->teams[0];
    s->members[0] = m::entAlloc(m::kWithStatus);
    frame(4000);
    s->members[0] = nullptr;
    frame(6000);
    SUCCEED();
}

}  // namespace
