// Sprite animation: requests by posture, the per-frame step through a
// transition, throws and the clocks.
#include <gtest/gtest.h>

#include <vector>

#include "mission/world/anim.h"
#include "mission_rig.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;
using test::MissionRig;

namespace {

// Filled into both sequence words before each request, so a row expecting 99 shows that sprSetAnim
// left them untouched.
constexpr int16_t kUntouched = 99;  // sequence words before the request
// Step length set before each request; rows expecting 77 show that the request set no timed step.
constexpr int16_t kOldLength = 77;
// Animation clock at the request; stepStart equals it in every row whose step restarts.
constexpr int32_t kClock = 1000;
constexpr int32_t kOldStart = 5;

// Each row resets the record and makes one request. Requests 0 to 3 aim at a posture and take a
// timed transition sequence from the current one, or the target itself with the old length when
// already there. Requests 9 to 19 play only from their posture, and the wrong one leaves the
// record as it was. Requests 4, 8, 10, 20 and 250 set both sequences outright without restarting
// the step.
TEST(SpriteAnim, RequestsByPosture) {
    MissionRig rig;
    Unit* u = rig.addTeam(0, TeamType::Squad, 1)->members[0];
    struct Case {
        int request;
        int16_t posture;
        // What the record must hold afterwards: sequence shown, target sequence, step length and
        // posture.
        int16_t sequence, target, length, postureAfter;
        // True when stepStart must become kClock; false when it must stay at kOldStart.
        bool starts;  // step start = clock
    };
    const Case cases[] = {
        {0, 1, 5, 0, 128, 0, true},  // stand
        {0, 2, 8, 0, 128, 0, true},
        {0, 0, 0, 0, kOldLength, 0, true},
        {0, 3, 0, 0, kOldLength, 0, true},
        {1, 0, 4, 1, 128, 1, true},  // crouch
        {1, 2, 8, 1, 128, 1, true},
        {1, 1, 1, 1, kOldLength, 1, true},
        {2, 0, 6, 2, 256, 2, true},  // prone
        {2, 1, 7, 2, 128, 2, true},
        {2, 2, 2, 2, kOldLength, 2, true},
        {3, 0, 9, 3, 512, 3, true},  // die
        {3, 1, 13, 3, 256, 3, true},
        {3, 2, 13, 3, 256, 3, true},
        {9, 0, 9, 3, 256, 0, true},  // actions keep the posture
        {11, 0, 11, 0, 256, 0, true},
        {12, 0, 12, 0, 256, 0, true},
        {13, 1, 13, 3, 256, 1, true},
        {14, 1, 14, 1, 256, 1, true},
        {15, 1, 15, 1, 256, 1, true},
        {16, 1, 16, 1, 768, 1, true},
        {17, 1, 17, 1, 768, 1, true},
        {18, 2, 18, 2, 256, 2, true},
        {19, 2, 19, 2, 256, 2, true},
        {4, 2, 4, 4, kOldLength, 2, false},  // set outright
        {8, 0, 8, 8, kOldLength, 0, false},
        {10, 1, 10, 10, kOldLength, 1, false},
        {20, 0, 20, 20, kOldLength, 0, false},
        {250, 3, 250, 250, kOldLength, 3, false},
        {9, 1, kUntouched, kUntouched, kOldLength, 1, false},  // the wrong posture
        {12, 1, kUntouched, kUntouched, kOldLength, 1, false},
        {13, 0, kUntouched, kUntouched, kOldLength, 0, false},
        {16, 2, kUntouched, kUntouched, kOldLength, 2, false},
        {19, 0, kUntouched, kUntouched, kOldLength, 0, false},
        {-1, 0, kUntouched, kUntouched, kOldLength, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "request " << c.request << " posture " << c.posture);
        mt::game::Anim& a = *u->anim;
        a = {};
        // Both posture words are set, and the checks below expect them to stay equal.
        a.posture = a.postureCopy = c.posture;
        a.sequence = a.targetSequence = kUntouched;
        a.stepLength = kOldLength;
        a.stepStart = kOldStart;
        a.clock = kClock;
        m::sprSetAnim(u, c.request);
        EXPECT_EQ(a.sequence, c.sequence);
        EXPECT_EQ(a.targetSequence, c.target);
        EXPECT_EQ(a.stepLength, c.length);
        EXPECT_EQ(a.posture, c.postureAfter);
        EXPECT_EQ(a.postureCopy, c.postureAfter);
        EXPECT_EQ(a.stepStart, c.starts ? kClock : kOldStart);
    }
}

// A throw picks sequence 12, 15 or 19 for 256 ticks from standing, crouching or prone and keeps
// that posture as the target. Posture 3 starts nothing, so length and start keep the zeroes of the
// reset record.
TEST(SpriteAnim, ThrowsByPostureAndNoneWhenDead) {
    MissionRig rig;
    Unit* u = rig.addTeam(0, TeamType::Squad, 1)->members[0];
    const struct { int16_t posture, sequence, target; } cases[] = {{0, 12, 0}, {1, 15, 1}, {2, 19, 2}, {3, 3, 3}};
    for (const auto& c : cases) {
        mt::game::Anim& a = *u->anim;
        a = {};
        a.posture = c.posture;
        a.sequence = a.targetSequence = 3;
        a.clock = kClock;
        m::sprStartThrowAnim(u);
        EXPECT_EQ(a.sequence, c.sequence) << c.posture;
        EXPECT_EQ(a.targetSequence, c.target) << c.posture;
        EXPECT_EQ(a.stepLength, c.posture == 3 ? 0 : 256) << c.posture;
        EXPECT_EQ(a.stepStart, c.posture == 3 ? 0 : kClock) << c.posture;
    }
}

// Frame by frame with the clock moving by the frame delta: the sequence
// shown and sprUpdateAnim's answer.
std::vector<std::pair<int, int>> play(Unit* u, int frames) {
    std::vector<std::pair<int, int>> seen;
    for (int f = 0; f < frames; ++f) {
        // Read before sprAdvanceAnimClocks, so frame f sees the clock after f frame deltas.
        const int running = m::sprUpdateAnim(u);
        seen.emplace_back(u->anim->sequence, running);
        m::sprAdvanceAnimClocks();
    }
    return seen;
}

// With a delta of 64 from clock 10, a 256-tick step reads 10, 74, 138 and 202 as still running and
// ends at 266, where 256 ticks have passed.
TEST(SpriteAnim, GettingUpToStandPassesThroughTheCrouch) {
    MissionRig rig;
    Unit* u = rig.addTeam(0, TeamType::Squad, 1)->members[0];
    rig.s().frameDelta = 64;
    u->anim->clock = 10;
    m::sprSetAnim(u, 2);  // standing to prone: 256 ticks
    EXPECT_EQ(play(u, 6), (std::vector<std::pair<int, int>>{{6, 1}, {6, 1}, {6, 1}, {6, 1}, {2, 0}, {2, 0}}));

    m::sprSetAnim(u, 0);  // 8 for 128 ticks, then 5 for 128, then standing
    EXPECT_EQ(u->anim->posture, 0);
    // Prone to standing chains two 128-tick steps, sequence 8 and then 5, before it settles on 0.
    EXPECT_EQ(play(u, 6), (std::vector<std::pair<int, int>>{{8, 1}, {8, 1}, {5, 1}, {5, 1}, {0, 0}, {0, 0}}));

    m::sprSetAnim(u, 2);
    play(u, 5);
    m::sprSetAnim(u, 1);  // to a crouch: 8 only
    EXPECT_EQ(play(u, 4), (std::vector<std::pair<int, int>>{{8, 1}, {8, 1}, {1, 0}, {1, 0}}));
}

// With clock 1 the step has run 200 ticks, past its 128, and ends at once. With clock 0 the same
// record restarts its step at 0 and keeps showing sequence 7.
TEST(SpriteAnim, AClockOfZeroHoldsTheTransitionOneFrame) {
    MissionRig rig;
    Unit* u = rig.addTeam(0, TeamType::Squad, 1)->members[0];
    mt::game::Anim& a = *u->anim;
    for (int32_t clock : {1, 0}) {
        a = {};
        a.sequence = 7;
        a.targetSequence = 2;
        a.stepLength = 128;
        a.stepStart = clock - 200;
        a.clock = clock;
        EXPECT_EQ(m::sprUpdateAnim(u), clock == 0 ? 1 : 0) << clock;
        EXPECT_EQ(a.sequence, clock == 0 ? 7 : 2) << clock;
        EXPECT_EQ(a.stepStart, clock) << clock;
    }
    a.clock = 128;  // the held step ends 128 ticks later
    EXPECT_EQ(m::sprUpdateAnim(u), 0);
    EXPECT_EQ(a.sequence, 2);
}

TEST(SpriteAnim, ARecordStartsStandingOnARandomClock) {
    MissionRig rig;
    Team* t = rig.addTeam(0, TeamType::Squad, 2);
    t->members[1]->anim = nullptr;
    rig.s().clock = 4321;
    // The unit without a record and the null unit must draw nothing, so this seed is still the
    // next draw when members[0] is set up.
    MissionRig::seedNext(0x9234);          // range(256): 0x1234 % 256
    m::sprInitUnitAnim(t->members[1], 4);  // no record: no draw
    m::sprInitUnitAnim(nullptr, 4);
    *t->members[0]->anim = {1, 0, 2, 2, 2, 0, 9, 9, 0, 0, 0};
    m::sprInitUnitAnim(t->members[0], 4);
    const mt::game::Anim& a = *t->members[0]->anim;
    EXPECT_EQ(a.kind, 0);
    EXPECT_EQ(a.unitClass, 4);
    EXPECT_EQ(a.createdAt, 4321);
    EXPECT_EQ(a.posture, 0);
    EXPECT_EQ(a.postureCopy, 0);
    EXPECT_EQ(a.sequence, 0);
    EXPECT_EQ(a.targetSequence, 0);
    EXPECT_EQ(a.clock, 0x34);
    EXPECT_EQ(a.gait, 2) << "set-up leaves the gait alone";

    // Without a record, an update answers 0, and a request or a throw on a null unit does nothing.
    EXPECT_EQ(m::sprUpdateAnim(t->members[1]), 0);
    m::sprSetAnim(t->members[1], 2);  // nothing to do without a record
    m::sprStartThrowAnim(nullptr);
}

// Advancing adds frameDelta to each clock it reaches. Squad and VC members advance but the boat's
// does not. members[1] has no record and is passed over, while the null members[2] stops the walk
// before members[3]. The empty team slot 3 stops the walk before team 4.
TEST(SpriteAnim, ClocksAdvanceForSoldierTeamsUpToTheFirstGap) {
    MissionRig rig;
    rig.s().frameDelta = 7;
    Team* squad = rig.addTeam(0, TeamType::Squad, 4);
    Team* boat = rig.addTeam(1, TeamType::Boat, 1);
    Team* vc = rig.addTeam(2, TeamType::VC, 1);
    Team* after = rig.addTeam(4, TeamType::NVA, 1);  // beyond the empty slot 3
    squad->members[1]->anim = nullptr;
    Unit* unreached = squad->members[3];
    squad->members[2] = nullptr;
    m::sprAdvanceAnimClocks();
    EXPECT_EQ(squad->members[0]->anim->clock, 7);
    EXPECT_EQ(unreached->anim->clock, 0);
    EXPECT_EQ(boat->members[0]->anim->clock, 0);
    EXPECT_EQ(vc->members[0]->anim->clock, 7);
    EXPECT_EQ(after->members[0]->anim->clock, 0);
}

}  // namespace
