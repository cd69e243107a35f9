// Movers: start values by class, the speed rules, move modes, postures,
// altitude levels, the approach of values and angles, dives, fatigue with
// the player's breathing, and the bounce off an obstacle.
#include <gtest/gtest.h>

#include "fixtures/ds_texts.h"
#include "mission/world/anim.h"
#include "mission/world/state.h"
#include "mission_rig.h"
#include "unit_world_support.h"

namespace m = mt::game::mission;
using mt::game::Mover;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::UnitClass;
using mt::game::Vec3;

namespace {

// Shared mover heights (standing, crouching, prone) that the cases compare against, so the
// expected values follow this object instead of repeating raw numbers.
const fx::MoverHeights kMoverHeights;

// Fixture that builds the unit world before each test. Its soldier() helper hands out a ready unit
// whose strength is split over two status bytes.
class MoverTest : public test::UnitWorldTest {
   protected:
    // The base SetUp runs before build(), so the world is built on the base fixture's fresh state.
    void SetUp() override {
        UnitWorldTest::SetUp();
        build();
    }
    // A unit of the kind's team (never the player's) with strength bytes
    // adding up to `strength`.
    Unit* soldier(TeamType kind = TeamType::VC, int strength = 90) {
        // Takes the second member of a new two-unit team of that kind.
        Unit* u = team(kind, 2)->members[1];
        // Strength is split over two bytes, and an odd point goes to the second byte: 90 gives 45
        // and 45, 79 gives 39 and 40, and 110 gives 55 and 55.
        u->status->personnel[8] = uint8_t(strength / 2);
        u->status->personnel[9] = uint8_t(strength - strength / 2);
        return u;
    }
};

// evtInitMover sets the movement values for each class. In the VC row, the leading 5 and 6 are the
// prefilled speeds, left untouched. The craft rows get fresh speeds, a body lifted to their start
// height and a destination at their spawn point.
TEST_F(MoverTest, StartValuesByClass) {
    struct Case {
        UnitClass cls;
        std::array<int16_t, 13> v;  // speed, target, base, further, accel, decel, turn, height, target, ref1, ref2,
                                    // rate, rate to zero
    } const cases[] = {
        {UnitClass::Boat, {0, 0, 64, -32, 32, 32, 48, 3, 0, 3, 0, 4, 8}},
        {UnitClass::Helicopter, {0, 0, 128, -32, 30, 128, 48, 240, 270, 270, 9, 24, 128}},
        {UnitClass::Aircraft, {720, 720, 720, 24, 32, 128, 32, 450, 480, 480, 120, 64, 128}},
        {UnitClass::VC,
         {5, 6, 24, -12, 32, 64, 112, kMoverHeights.standing, kMoverHeights.standing, kMoverHeights.standing, kMoverHeights.prone, 24, 72}},
    };
    // One boat team is reused for every case, and clearing its members each round keeps a single
    // unit per case.
    Team* t = m::entGroupCreate(TeamType::Boat, 0, 0, 0, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.cls));
        t->members = {};
        Unit* u = m::entGroupAddUnit(t, 0, c.cls, 0, 700, 800);
        // The mover comes straight from the pool and is prefilled with nonzero values. Each
        // expectation then shows which fields evtInitMover overwrites and which it keeps.
        u->mover = m::poolAlloc(m::ms()->moverPool);
        u->mover->speed = 5;  // soldiers keep their speeds, headings and destination
        u->mover->targetSpeed = 6;
        u->mover->heading = 7;
        u->mover->fatigue = 3;
        u->mover->postureUntil = 99;
        u->body->y = 44;
        m::evtInitMover(u, c.cls);
        const Mover& mv = *u->mover;
        // Gathered in the same order as the Case comment, so one array comparison reports all
        // thirteen values.
        const std::array<int16_t, 13> got = {
            mv.speed,  mv.targetSpeed,  mv.baseSpeed,  mv.furtherSpeed, mv.accel,      mv.decel,           mv.turnRate,
            mv.height, mv.targetHeight, mv.refHeight1, mv.refHeight2,   mv.heightRate, mv.heightRateToZero};
        EXPECT_EQ(got, c.v);
        // These three hold for every class: a turn constant of 360, and fatigue and the posture
        // timer cleared from the prefilled 3 and 99.
        EXPECT_EQ(mv.turnConstant, 360);
        EXPECT_EQ(mv.fatigue, 0);
        EXPECT_EQ(mv.postureUntil, 0);
        if (c.cls == UnitClass::VC) {
            EXPECT_EQ(mv.heading, 7);
            EXPECT_EQ(u->body->y, 44);
            EXPECT_EQ(mv.dest, Vec3{});
        } else {
            // Body y is the mover height in 256ths, so the helicopter's 240 becomes 61440. The
            // destination scales the spawn point 700, 800 by 256 in the same way, at that height.
            EXPECT_EQ(u->body->y, mv.height * 256);
            EXPECT_EQ(mv.dest, (Vec3{700 * 256, u->body->y, 800 * 256}));
        }
    }
    // A null unit must be accepted without a crash.
    m::evtInitMover(nullptr, UnitClass::VC);
}

// evtCalcMoveSpeed(u, 24) starts from 24, adds a strength bonus (+1 at 90, +3 at 110, none at 79
// or 50) and subtracts each penalty of the case. For example, prone costs 8 (25 becomes 17) and a
// carried dead partner costs 9. The result is clamped at 0.
TEST_F(MoverTest, SpeedRules) {
    struct Case {
        const char* what;
        uint8_t flags = 0;
        int16_t fatigue = 0;
        int16_t load = 0;  // the soldier record's (strength 90): level = load / 10 against 45 + 45 >> 1
        int partner = 0;   // 1 living, 2 heavily wounded, 3 dead, 4 none
        int32_t fired = 0, thrown = 0, posture = 0;  // timers ahead of the clock
        uint8_t stance = 0;
        int strength = 90;
        int speed;
    } const cases[] = {
        {.what = "no penalties", .speed = 25},
        {.what = "slowed", .flags = 0x02, .speed = 24},
        {.what = "slowed in deep water", .flags = 0x0E, .speed = 22},
        {.what = "wet", .flags = 0x04, .speed = 23},
        {.what = "tired", .fatigue = 5, .speed = 20},
        {.what = "laden", .load = 400, .speed = 21},
        {.what = "overladen", .load = 700, .speed = 19},
        {.what = "carrying nobody", .flags = 0x80, .partner = 4, .speed = 24},
        {.what = "carrying a living partner", .flags = 0x80, .partner = 1, .speed = 24},
        {.what = "carrying a wounded partner", .flags = 0x80, .partner = 2, .speed = 20},
        {.what = "carrying a dead partner", .flags = 0x80, .partner = 3, .speed = 16},
        {.what = "a partner not carried", .partner = 3, .speed = 25},
        {.what = "just fired", .fired = 1, .speed = 23},
        {.what = "just thrown", .thrown = 1, .speed = 23},
        {.what = "just changed posture", .posture = 1, .speed = 23},
        {.what = "crouching", .stance = 1, .speed = 23},
        {.what = "prone", .stance = 2, .speed = 17},
        {.what = "strong", .strength = 110, .speed = 27},
        {.what = "below the bonus", .strength = 79, .speed = 24},
        {.what = "weak", .strength = 50, .speed = 24},
        {.what = "never negative", .fatigue = 40, .speed = 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Teams are cleared so that soldier() builds a fresh unit and no partner or wounds carry
        // over from the previous case.
        m::ms()->teams = {};
        Unit* u = soldier(TeamType::Squad, c.strength);
        Mover& mv = *u->mover;
        mv.flags = c.flags;
        mv.fatigue = c.fatigue;
        mv.posture = c.stance;
        // With the clock at 5000, a timer at clock + 0 has run out while clock + 1 still counts,
        // so a zero offset means no penalty.
        const int32_t clock = m::ms()->clock = 5000;
        mv.firedUntil = clock + c.fired;
        mv.thrownUntil = clock + c.thrown;
        mv.postureUntil = clock + c.posture;
        // The record lives on the stack for one round and its load drives the laden cases. The
        // pointer is reset at the end of the round, so the unit never keeps it past the round.
        mt::game::SeRecord record;
        record.status.personnel[8] = record.status.personnel[9] = 45;
        record.status.load = c.load;
        u->record = &record;
        // Partner 4 sets no partner at all, so "carrying nobody" pays only the one point of the
        // 0x80 flag. Partners come from a separate one-unit squad team.
        if (c.partner && c.partner != 4) {
            Unit* p = team(TeamType::Squad, 1)->members[0];
            if (c.partner == 2) p->status->heavyWounds = 1;
            if (c.partner == 3) p->status->wounds = mt::game::kWoundDead;
            u->partner = p;
        }
        EXPECT_EQ(m::evtCalcMoveSpeed(u, 24), c.speed);
        // Only an active firing timer adds exertion; the throwing and posture timers slow the unit
        // without tiring it.
        EXPECT_EQ(mv.exertion, c.fired ? 1 : 0) << "firing tires";
        u->record = nullptr;
    }
    // evtSetMoveMode returns the new target speed: running gives the full rule speed of 25, and
    // walking gives 6, which is 25 >> 2.
    Unit* u = soldier(TeamType::Squad, 90);
    EXPECT_EQ(m::evtSetMoveMode(u, 2), 25);
    EXPECT_EQ(m::evtSetMoveMode(u, 1), 6);
}

// The speed rules apply only to the squad soldier. Despite the wet flag, the civilian keeps 24
// running and 6 walking.
TEST_F(MoverTest, MoveModesAndWhoseSpeedFollowsTheRules) {
    Unit* squad = soldier(TeamType::Squad, 90);  // runs 25
    Unit* civ = soldier(TeamType::Civilian, 90);
    for (Unit* u : {squad, civ}) u->mover->flags = mt::game::kMoverWet;  // -2 where the rules apply
    // Mode 0 stops, mode 1 walks at the run speed shifted right by 2 (23 >> 2 = 5), mode 2 runs,
    // and mode 3 backs off at the negated walk speed.
    struct Case {
        int mode;
        int squadSpeed, civSpeed;
    } const cases[] = {{0, 0, 0}, {1, 5, 6}, {2, 23, 24}, {3, -5, -6}};
    for (const Case& c : cases) {
        EXPECT_EQ(m::evtSetMoveMode(squad, c.mode), c.squadSpeed) << c.mode;
        EXPECT_EQ(m::evtSetMoveMode(civ, c.mode), c.civSpeed) << c.mode;
        EXPECT_EQ(squad->mover->moveMode, c.mode);
        // The returned speed is also stored as the target speed, together with the mode.
        EXPECT_EQ(squad->mover->targetSpeed, c.squadSpeed);
    }
    // Running stands a crouching soldier of the squad up, a civilian not.
    for (Unit* u : {squad, civ}) {
        // Both units crouch and get the crouching animation before they are told to run.
        m::evtSetPosture(u, 1);
        m::sprSetAnim(u, 1);
        m::evtSetMoveMode(u, 2);
    }
    EXPECT_EQ(squad->mover->posture, 0);
    EXPECT_EQ(squad->anim->posture, 0);
    // The two 2s match the crouching and fresh-posture-change penalties of SpeedRules, on top of
    // the wet cost already included in 23.
    EXPECT_EQ(squad->mover->targetSpeed, 23 - 2 - 2) << "the speed taken before standing up";
    EXPECT_EQ(civ->mover->posture, 1);
    EXPECT_EQ(m::evtSetMoveMode(nullptr, 2), 0);
}

// Crouching while running drops the soldier to a walk and starts a 512-tick posture timer. The
// strength-110 soldier runs at 27.
TEST_F(MoverTest, CrouchingWhileRunningWalksWithThePostureChangePenalty) {
    Unit* u = soldier(TeamType::VC, 110);
    m::ms()->clock = 1000;
    EXPECT_EQ(m::evtSetMoveMode(u, 2), 27);
    m::evtSetPosture(u, 1);
    const Mover& mv = *u->mover;
    EXPECT_EQ(mv.posture, 1);
    // 1000 + 512: the penalty lasts until this clock value.
    EXPECT_EQ(mv.postureUntil, 1512);
    EXPECT_EQ(mv.moveMode, 1);
    EXPECT_EQ(mv.targetSpeed, (27 - 2 - 2) >> 2);
    // At exactly 1512 the timer has run out, so walking pays only the crouch: (27 - 2) >> 2 = 6.
    m::ms()->clock = 1512;
    EXPECT_EQ(m::evtSetMoveMode(u, 1), (27 - 2) >> 2);
    // Repeating the current posture after the timer has ended leaves postureUntil as it was.
    m::ms()->clock = 1513;
    m::evtSetPosture(u, 1);
    EXPECT_EQ(mv.postureUntil, 1512) << "the same posture starts no penalty";
    EXPECT_EQ(mv.targetHeight, kMoverHeights.standing) << "only the player's view height follows the posture";
}

TEST_F(MoverTest, ThePlayersViewHeightFollowsHisPostureOnDryLand) {
    Unit* me = squad(1)->members[0];
    const int16_t heights[] = {kMoverHeights.standing, kMoverHeights.crouching, kMoverHeights.prone};
    // The order 2, 0, 1 makes each call change the posture from the one before.
    for (int p : {2, 0, 1}) {
        m::evtSetPosture(me, p);
        EXPECT_EQ(me->mover->targetHeight, heights[p]) << p;
    }
    // With the wet flag set, going prone keeps the crouching view height.
    me->mover->flags = mt::game::kMoverWet;
    m::evtSetPosture(me, 2);
    EXPECT_EQ(me->mover->targetHeight, kMoverHeights.crouching) << "wading keeps the water's height";
}

// evtSetAltitudeLevel stores the level in the mover's posture field and picks a target height.
// With the helicopter start references 270 and 9, level 1 climbs to 270, level 0 drops to 9 and
// level 2 sits at 144.
TEST_F(MoverTest, AltitudeLevels) {
    Unit* heli = team(TeamType::Helo, 1, UnitClass::Helicopter)->members[0];
    const int16_t expected[] = {270, 9 + 135, 9};
    for (int level : {1, 2, 0}) {
        m::evtSetAltitudeLevel(heli, level);
        EXPECT_EQ(heli->mover->posture, level);
        EXPECT_EQ(heli->mover->targetHeight, expected[level]) << level;
    }
}

// The step is rate times frameDelta over 256, and at least 1: 112 * 16 / 256 = 7, while 10 * 16 /
// 256 is raised to 1. Angles wrap at 360 and take the shorter way, with a half turn going upward.
// Each call returns the step and lands on the target when the target is within one step.
TEST(MoverApproach, ValuesAndAnglesStepByRateAndFrame) {
    auto& s = *m::ms();
    struct Case {
        int16_t from, to;
        int rate, delta;
        int16_t after;
        int step;
    } const angles[] = {
        {350, 10, 112, 16, 357, 7},  // through 0, never through 180
        {357, 10, 112, 16, 4, 7},   {10, 350, 112, 16, 3, 7},
        {3, 350, 112, 16, 356, 7},  {180, 0, 112, 16, 187, 7},    // a half turn goes the long way up
        {0, 180, 112, 16, 7, 7},    {100, 104, 112, 16, 104, 7},  // lands within a step
        {100, 150, 10, 16, 101, 1},                               // at least 1
        {100, 90, 256, 1, 99, 1},
    };
    for (const Case& c : angles) {
        // The frame delta lives in the shared mission state and is set anew for each case.
        s.frameDelta = int16_t(c.delta);
        int16_t v = c.from;
        EXPECT_EQ(m::evtApproachAngle(v, c.to, c.rate), c.step) << c.from << " to " << c.to;
        EXPECT_EQ(v, c.after) << c.from << " to " << c.to;
    }
    // At frameDelta 64 the step is 40 * 64 / 256 = 10, so 300 moves to 290 toward -100.
    s.frameDelta = 64;
    int16_t v = 300;
    EXPECT_EQ(m::evtApproachValue(v, -100, 40), 10);
    EXPECT_EQ(v, 290);
    int16_t h = 5, target = 40;
    // evtApproachZero steps the value toward 0. Since 5 is within the step of 10, it lands on 0
    // and the target is zeroed as well.
    EXPECT_EQ(m::evtApproachZero(h, target, 40), 10);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(target, 0);
    // The frame delta goes back to 1 because the mission state is shared with whatever runs next.
    s.frameDelta = 1;

    // Headings here are in eighths of a degree and the difference comes back in whole degrees.
    // Fractions are dropped first, so 87 counts as 10 and its gap to 190 is 180.
    EXPECT_EQ(m::evtHeadingDiff(350 * 8, 10 * 8), 20);
    EXPECT_EQ(m::evtHeadingDiff(10 * 8 + 7, 190 * 8), 180);
    EXPECT_EQ(m::evtHeadingDiff(90 * 8, 30 * 8), 60);
    // The first pair counts as a positive turn and the swapped pair does not; equal headings count
    // as positive.
    EXPECT_TRUE(m::evtIsPositiveTurn(10 * 8, 350 * 8));
    EXPECT_FALSE(m::evtIsPositiveTurn(350 * 8, 10 * 8));
    EXPECT_TRUE(m::evtIsPositiveTurn(20 * 8, 20 * 8));
}

// evtStopUnit zeroes mode, speeds and gait for any unit. Only the non-civilian soldier pays the
// one point of exertion from the live firing timer.
TEST_F(MoverTest, StoppingCountsTheExertionOfAFreshShot) {
    Unit* u = soldier(TeamType::NVA);
    Unit* civ = soldier(TeamType::Civilian);
    for (Unit* x : {u, civ}) {
        m::evtSetMoveMode(x, 2);
        // Speed 20 and gait 2 are set by hand so the test sees stopping clear them.
        x->mover->speed = 20;
        x->anim->gait = 2;
        x->mover->firedUntil = m::ms()->clock + 100;
        m::evtStopUnit(x);
        EXPECT_EQ(x->mover->moveMode, 0);
        EXPECT_EQ(x->mover->speed, 0);
        EXPECT_EQ(x->mover->targetSpeed, 0);
        EXPECT_EQ(x->anim->gait, 0);
    }
    EXPECT_EQ(u->mover->exertion, 1) << "stopping works the speed out once";
    EXPECT_EQ(civ->mover->exertion, 0);
}

// A dive at 90 degrees sets both mover headings and a body heading of 720 (90 in eighths). It also
// sets prone posture, gait 2 and speed 48 with no target speed, then throws the body 45 units: 45
// * 256 = 11520.
TEST_F(MoverTest, ADiveThrowsTheUnitFlatAlongTheHeading) {
    Unit* u = soldier(TeamType::Squad, 90);
    place(u, 500, 500);
    m::evtUnitDive(u, 90);
    const Mover& mv = *u->mover;
    EXPECT_EQ(mv.heading, 90);
    EXPECT_EQ(mv.desiredHeading, 90);
    EXPECT_EQ(u->body->heading, 720);
    EXPECT_EQ(mv.posture, 2);
    EXPECT_EQ(u->anim->posture, 2);
    EXPECT_EQ(u->anim->gait, 2);
    EXPECT_EQ(mv.moveMode, 0);
    EXPECT_EQ(mv.targetSpeed, 0);
    EXPECT_EQ(mv.speed, 48);
    EXPECT_EQ(mv.height, kMoverHeights.standing);
    EXPECT_EQ(mv.targetHeight, kMoverHeights.standing);
    EXPECT_EQ(u->body->x, 500 * 256 - 11520) << "heading 720 points along -x";
    EXPECT_EQ(u->body->z, 500 * 256);

    // A helicopter's whole mover compares equal before and after, so diving leaves craft
    // untouched; a null unit is also accepted.
    Unit* heli = team(TeamType::Helo, 1, UnitClass::Helicopter)->members[0];
    const Mover before = *heli->mover;
    m::evtUnitDive(heli, 90);
    EXPECT_EQ(*heli->mover, before) << "craft do not dive";
    m::evtUnitDive(nullptr, 90);
}

// Each living member goes prone, facing away from the leader's landing point at (1000, 1045), and
// the leader shows one text line.
TEST_F(MoverTest, ATeamDivesAwayFromItsLeader) {
    Team* t = team(TeamType::Squad, 4);
    // The leader dives first, 45 distance units along +z; the others dive
    // away from where he lands.
    place(t->members[0], 1000, 1000);
    place(t->members[1], 1000, 1100);  // bearing 0
    place(t->members[2], 1100, 1045);
    place(t->members[3], 900, 1045);   // bearing 90
    // A body heading of 5 is under one degree in eighths.
    t->members[0]->body->heading = 5;  // rounded down to 0 degrees
    // The dead third member must not dive.
    t->members[2]->status->wounds = mt::game::kWoundDead;
    m::evtTeamDiveQuickly(t);
    EXPECT_EQ(t->members[0]->mover->heading, 0);
    EXPECT_EQ(t->members[0]->body->heading, 0);
    EXPECT_EQ(t->members[0]->body->z, 1045 * 256);
    EXPECT_EQ(t->members[1]->mover->heading, 0);
    EXPECT_EQ(t->members[1]->mover->posture, 2);
    EXPECT_EQ(t->members[2]->mover->posture, 0) << "the dead stay";
    EXPECT_EQ(t->members[3]->mover->heading, 90);
    // Exactly one line is shown, taken from the text fixture.
    EXPECT_EQ(shown, std::vector<std::string>{fx::dsTextOf(2541)});

    // In the second round the leader is dead, and member 1 is stood back up so that a new dive is
    // visible.
    shown.clear();
    t->members[0]->status->wounds = mt::game::kWoundDead;
    t->members[1]->mover->posture = 0;
    m::evtTeamDiveQuickly(t);
    EXPECT_TRUE(shown.empty()) << "a dead leader says nothing";
    EXPECT_EQ(t->members[1]->mover->posture, 2) << "but his team still dives";
    // A null team must be accepted.
    m::evtTeamDiveQuickly(nullptr);
}

// For every unit, evtUpdateUnitFatigue makes running add 1 fatigue (3 when wounded) and 2
// exertion, both capped at 8. Walking lowers exertion by 1, and for a walking squad member fatigue
// too. Stopping drops fatigue by 1. Heavy wounds push a standing runner to a crouching walk and a
// crouching walker to prone.
TEST_F(MoverTest, FatigueByModeAndWounds) {
    struct Case {
        const char* what;
        uint8_t mode, posture;
        int light, heavy;
        TeamType kind;
        int16_t f, e;  // before
        int16_t fAfter, eAfter;
        uint8_t postureAfter, modeAfter;
    } const cases[] = {
        {"running", 2, 0, 0, 0, TeamType::VC, 0, 0, 1, 2, 0, 2},
        {"running lightly wounded", 2, 0, 1, 0, TeamType::VC, 0, 0, 3, 2, 0, 2},
        {"running badly wounded", 2, 0, 0, 1, TeamType::VC, 0, 0, 3, 2, 1, 1},
        {"running badly wounded, prone", 2, 2, 0, 1, TeamType::VC, 0, 0, 3, 2, 2, 2},
        {"running tired out", 2, 0, 0, 0, TeamType::VC, 8, 7, 8, 8, 0, 2},
        {"walking", 1, 0, 0, 0, TeamType::Squad, 3, 3, 2, 2, 0, 1},
        {"walking, not the squad", 1, 0, 0, 0, TeamType::VC, 3, 3, 3, 2, 0, 1},
        {"walking lightly wounded", 3, 0, 1, 0, TeamType::Squad, 3, 3, 3, 2, 0, 3},
        {"walking badly wounded", 1, 1, 0, 1, TeamType::Squad, 3, 0, 3, 0, 2, 1},
        {"stopped", 0, 0, 0, 0, TeamType::Squad, 3, 1, 2, 0, 0, 0},
        {"stopped and rested", 0, 0, 0, 0, TeamType::Squad, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Teams are cleared so each case gets a fresh soldier of its own team kind.
        m::ms()->teams = {};
        Unit* u = soldier(c.kind);
        Mover& mv = *u->mover;
        mv.moveMode = c.mode;
        mv.posture = c.posture;
        mv.fatigue = c.f;
        mv.exertion = c.e;
        u->status->lightWounds = uint8_t(c.light);
        u->status->heavyWounds = uint8_t(c.heavy);
        m::evtUpdateUnitFatigue(u);
        EXPECT_EQ(mv.fatigue, c.fAfter);
        EXPECT_EQ(mv.exertion, c.eAfter);
        EXPECT_EQ(mv.posture, c.postureAfter);
        EXPECT_EQ(mv.moveMode, c.modeAfter);
    }
    // None of the soldiers here is the player's, so no sound plays.
    EXPECT_TRUE(sounds().empty()) << "only the player breathes";
}

// The player's fatigue update plays a positioned breath as his exertion moves, and each row's
// comment traces the exertion. Once he stops, an odd draw picks effect 32 and an even draw picks
// effect 30.
TEST_F(MoverTest, ThePlayerBreathesAsHisExertionChanges) {
    Unit* me = squad(1)->members[0];
    struct Case {
        uint8_t mode;
        int16_t before;
        uint16_t draw;  // the generator's next word: odd and even
        std::vector<int> effects;
    } const cases[] = {
        {2, 0, 0, {31}},                   // 0 -> 2
        {2, 1, 0, {31}},                   // 1 -> 3
        {2, 2, 0, {}},                     // 2 -> 4
        {0, 2, 1, {32}},                   // 2 -> 0
        {0, 2, 0, {30}}, {0, 0, 0, {30}},  // unchanged at 0
        {0, 3, 1, {32}},                   // 3 -> 1
        {2, 7, 0, {}},                     // 7 -> 8
        {2, 8, 0, {}},                     // unchanged at 8
        {1, 4, 0, {31}},                   // 4 -> 3: walking rests the squad
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.before << " " << c.draw);
        sounds().clear();
        me->mover->moveMode = c.mode;
        me->mover->exertion = c.before;
        me->mover->posture = 0;
        // seedNext fixes the next random word, so the odd or even choice is repeatable.
        test::MissionRig::seedNext(c.draw);
        m::evtUpdateUnitFatigue(me);
        std::vector<int> effects;
        for (const test::Sound& s : sounds()) {
            effects.push_back(s.effect);
            EXPECT_TRUE(s.positioned);
            // Each effect has its own length: 31 lasts 1536 ticks, 32 lasts 1024 and 30 lasts 768.
            EXPECT_EQ(s.ticks, s.effect == 31 ? 1536 : s.effect == 32 ? 1024 : 768);
        }
        EXPECT_EQ(effects, c.effects);
    }
}

// evtUnitBounceOffObstacle sets the desired heading 100 degrees off the obstacle bearing, on the
// side of the current heading. It adds 100 at or above the bearing and subtracts 100 below it, so
// 350 counts as below 0. It leaves the heading alone when the obstacle lies far behind, as with
// heading 200 against bearing 0. It then turns the team camera the opposite way, in eighths.
TEST_F(MoverTest, BouncingOffAnObstacleTurnsAHundredDegreesAway) {
    struct Case {
        int16_t heading, bearing;
        int16_t desired;  // -1: unchanged
    } const cases[] = {{10, 0, 100}, {350, 0, 260}, {200, 0, -1}, {0, 300, 40}, {300, 300, 40}, {290, 300, 200}};
    Team* t = squad(1);
    Unit* me = t->members[0];
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.heading << " " << c.bearing);
        // This is the probe's hit point, from which the bounce moves the unit back.
        m::ms()->lastTraceHit = {1000 * 256, 5, 2000 * 256};
        me->mover->heading = c.heading;
        me->mover->desiredHeading = -1;
        me->mover->obstacleBearing = c.bearing;
        t->cameraHeading = -1;
        m::evtUnitBounceOffObstacle(me);
        EXPECT_EQ(me->mover->desiredHeading, c.desired);
        // For example, desired 100 gives (100 + 180) % 360 * 8 = 2240. A -1 in both means nothing
        // was touched.
        EXPECT_EQ(t->cameraHeading, c.desired < 0 ? -1 : (c.desired + 180) % 360 * 8);
    }
    // Four distance units back from where the probe met the obstacle (bearing 0 is +z).
    me->mover->obstacleBearing = 0;
    // Four units are 4 * 256 = 1024 in body coordinates, taken off z because bearing 0 faces +z.
    m::evtUnitBounceOffObstacle(me);
    EXPECT_EQ(me->body->x, 1000 * 256);
    EXPECT_EQ(me->body->z, 2000 * 256 - 1024);
}

// Given no object, evtSetDestToTerrainObj looks for water (types 7 and 9) near the unit, makes it
// the destination and returns it. A given object becomes the destination directly. When nothing is
// found it returns null and keeps the old destination, and a null unit gives null.
TEST_F(MoverTest, HeadingForWaterOrAnObject) {
    Unit* u = soldier();
    const mt::game::WorldObject* pond = obstacle(7);
    const mt::game::WorldObject* deep = obstacle(9);
    const auto posOf = [](const mt::game::WorldObject* o) { return Vec3{o->body->x, o->body->y, o->body->z}; };
    // Body x is in 256ths, so dividing by 256 and adding 300 puts the unit 300 units beside the
    // pond.
    place(u, pond->body->x / 256 + 300, 1000);
    EXPECT_EQ(m::evtSetDestToTerrainObj(u, nullptr), pond);
    EXPECT_EQ(u->mover->dest, posOf(pond));
    place(u, deep->body->x / 256 - 300, 1000);
    EXPECT_EQ(m::evtSetDestToTerrainObj(u, nullptr), deep) << "type 9 is water too";
    mt::game::WorldObject* hut = obstacle(1);
    EXPECT_EQ(m::evtSetDestToTerrainObj(u, hut), hut);
    EXPECT_EQ(u->mover->dest, posOf(hut));
    place(u, 60000, 60000);  // no water within 24000
    EXPECT_EQ(m::evtSetDestToTerrainObj(u, nullptr), nullptr);
    EXPECT_EQ(u->mover->dest, posOf(hut));
    EXPECT_EQ(m::evtSetDestToTerrainObj(nullptr, hut), nullptr);
}

}  // namespace
