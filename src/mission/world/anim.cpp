/*
 * Keeps the billboard units' sprite animation in each unit's own Anim record. sprSetAnim maps a
 * request onto a row of kTransitions, starting a sequence that plays for stepLength ticks of the
 * unit's clock before settling into its target sequence. sprUpdateAnim, called for each drawn
 * unit, checks that time and finishes or chains the step. sprAdvanceAnimClocks moves the clocks
 * on, so a transition only ends once the clocks have advanced. setPosture keeps posture and
 * postureCopy equal.
 */
#include "mission/world/anim.h"

#include <array>

#include "mission/world/state.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

constexpr int8_t kAnyPosture = -1;
constexpr int16_t kKeepLength = -1;

// One way a request can go: from which posture, into which sequences, for
// how long. The first row of the request whose posture matches is taken.
struct Transition {
    int16_t request;
    int8_t from;  // posture, or kAnyPosture
    AnimSeq current;
    AnimSeq target;
    int16_t length;  // ticks, or kKeepLength
};

using S = AnimSeq;
// Row order matters: a request's posture-specific rows come before its kAnyPosture row. For
// example, request 0 from posture 1 takes the first row (CrouchToStand for 128 ticks), while
// request 0 from posture 0 falls to the third row, where current equals target, so sprUpdateAnim
// reports it settled at once.
constexpr std::array<Transition, 21> kTransitions = {{
    {0, 1, S::CrouchToStand, S::Stand, 128},
    {0, 2, S::GetUp, S::Stand, 128},
    {0, kAnyPosture, S::Stand, S::Stand, kKeepLength},
    {1, 0, S::StandToCrouch, S::Crouch, 128},
    {1, 2, S::GetUp, S::Crouch, 128},
    {1, kAnyPosture, S::Crouch, S::Crouch, kKeepLength},
    {2, 0, S::StandToProne, S::Prone, 256},
    {2, 1, S::CrouchToProne, S::Prone, 128},
    {2, kAnyPosture, S::Prone, S::Prone, kKeepLength},
    {3, 0, S::FallFromStand, S::Dead, 512},
    {3, kAnyPosture, S::FallFromLow, S::Dead, 256},
    // Actions of one posture only; the posture stays.
    {9, 0, S::FallFromStand, S::Dead, 256},
    {11, 0, AnimSeq(11), S::Stand, 256},
    {12, 0, S::StandThrow, S::Stand, 256},
    {13, 1, S::FallFromLow, S::Dead, 256},
    {14, 1, AnimSeq(14), S::Crouch, 256},
    {15, 1, S::CrouchThrow, S::Crouch, 256},
    {16, 1, AnimSeq(16), S::Crouch, 768},
    {17, 1, AnimSeq(17), S::Crouch, 768},
    {18, 2, AnimSeq(18), S::Prone, 256},
    {19, 2, S::ProneThrow, S::Prone, 256},
}};

// Each start restarts timing from the unit's current clock; with kKeepLength the previous
// stepLength is reused.
void start(Anim& a, AnimSeq current, AnimSeq target, int16_t length) {
    a.sequence = int16_t(current);
    a.targetSequence = int16_t(target);
    a.stepStart = a.clock;
    if (length != kKeepLength) a.stepLength = length;
}

void setPosture(Anim& a, int16_t posture) {
    a.posture = posture;
    a.postureCopy = posture;
}

// Clocks are compared by their difference, which may wrap like the original's.
int32_t since(int32_t now, int32_t then) { return int32_t(uint32_t(now) - uint32_t(then)); }

// Team kinds 1 to 3 are skipped by sprAdvanceAnimClocks, so their clocks never move.
bool isSoldierTeam(TeamType kind) { return int(kind) == 0 || int(kind) > 3; }

}  // namespace

void sprInitUnitAnim(Unit* unit, int unitClass) {
    if (!unit || !unit->anim) return;
    Anim& a = *unit->anim;
    a.kind = 0;
    a.unitClass = uint8_t(unitClass);
    a.createdAt = ms()->clock;
    setPosture(a, 0);
    a.sequence = 0;
    a.targetSequence = 0;
    // The animation clock starts at a random value from 0 to 255 for each unit.
    a.clock = engine::rng().range(256);
}

void sprSetAnim(Unit* unit, int request) {
    if (!unit || !unit->anim) return;
    Anim& a = *unit->anim;
    // Requests set outright make sequence and target equal, so sprUpdateAnim returns 0 for them
    // without touching stepStart.
    if ((request >= 4 && request <= 8) || request == 10 || request >= 20) {
        a.sequence = int16_t(request);
        a.targetSequence = int16_t(request);
        return;
    }
    for (const Transition& t : kTransitions) {
        // The first row whose request matches, and whose posture matches or is kAnyPosture, wins;
        // with no such row (for example 12 while crouching) nothing changes.
        if (t.request != request || (t.from != kAnyPosture && t.from != a.posture)) continue;
        start(a, t.current, t.target, t.length);
        // Only the posture requests 0..3 change the posture, so request 3 leaves the unit in
        // posture Dead; the action rows keep it.
        if (request <= 3) setPosture(a, int16_t(request));
        return;
    }
}

void sprStartThrowAnim(Unit* unit) {
    if (!unit || !unit->anim) return;
    Anim& a = *unit->anim;
    switch (AnimPosture(a.posture)) {
        case AnimPosture::Stand: start(a, S::StandThrow, S::Stand, 256); break;
        case AnimPosture::Crouch: start(a, S::CrouchThrow, S::Crouch, 256); break;
        case AnimPosture::Prone: start(a, S::ProneThrow, S::Prone, 256); break;
        default: break;
    }
}

int sprUpdateAnim(Unit* unit) {
    if (!unit || !unit->anim) return 0;
    Anim& a = *unit->anim;
    if (a.sequence == a.targetSequence) return 0;
    // The unsigned difference copes with a clock that has wrapped: clock 10 with stepStart 0 and
    // length 128 gives 10, so the step is still running and 1 is returned.
    if (since(a.clock, a.stepStart) < a.stepLength) return 1;
    a.stepStart = a.clock;
    // KEPT: when the clock reads exactly 0 the original answers "still
    // running" without finishing, so the transition lasts one frame more.
    if (a.clock == 0) return 1;
    // Request 0 from prone sets posture Stand with GetUp, so here a second 128-tick step through
    // CrouchToStand follows; GetUp toward Crouch settles straight into Crouch.
    if (a.sequence == int16_t(S::GetUp) && a.posture == int16_t(AnimPosture::Stand)) {
        // Getting up to stand passes through the crouch.
        a.sequence = int16_t(S::CrouchToStand);
        a.targetSequence = int16_t(S::Stand);
        a.stepLength = 128;
        setPosture(a, 0);
        return 1;
    }
    a.sequence = a.targetSequence;
    return 0;
}

void sprAdvanceAnimClocks() {
    MissionState& s = *ms();
    // The team scan stops at the first empty slot, and each member scan stops at the first null
    // member.
    for (int slot = 0; slot < kTeamSlots && s.teams[size_t(slot)]; ++slot) {
        const Team& team = *s.teams[size_t(slot)];
        if (!isSoldierTeam(team.kind)) continue;
        for (Unit* u : team.members) {
            if (!u) break;
            // The addition is done unsigned, so the clock wraps instead of overflowing as a signed
            // value.
            if (u->anim) u->anim->clock = int32_t(uint32_t(u->anim->clock) + uint32_t(int32_t(s.frameDelta)));
        }
    }
}

}  // namespace mt::game::mission
