// Bump detours: a squad unit that keeps bouncing off the same world object
// walks sideways round it for a while instead of running into it again.
#include "mission/behaviour/modern.h"
#include "mission/behaviour/modern_internal.h"
#include "mission/behaviour/services.h"
#include "mission/world/movement.h"
#include "mission/world/wquery.h"

namespace mt::game::mission {

namespace {

// Together with kBumpsToDetour this means three bumps of one object start a detour when each comes
// within 1280 ticks of the one before; for example, bumps at ticks 100, 600 and 1500 count 1, 2
// and 3.
constexpr int32_t kBumpSeriesTicks = 1280;  // a bump later than this starts a new series
constexpr int kBumpsToDetour = 3;
// During a detour, only the third bump in a row that finds the unit neither turning nor advancing
// turns the detour heading.
constexpr int kStuckToTurn = 3;
constexpr int kStillTurning = 10;   // degrees off the detour heading
constexpr int kProgress = 2;        // distance units since the last bump
constexpr int kClearance = 19;      // distance units beyond the object's radius
// A detour ends this many ticks after detourStart, and each quarter turn in bumpDuringDetour
// resets detourStart, so a turned detour gets the full time again.
constexpr int32_t kDetourTicks = 768;

// Brings any whole number of degrees into 0..359. The extra +360 and second % are needed because
// C++ % keeps the sign, so -90 gives 270 and 450 gives 90.
int detourWrap(int a) { return ((a % 360) + 360) % 360; }
// Headings are passed at eight times their degree value, the scale body headings are stored in
// elsewhere, so callers compare degree headings.
int detourGap(int a, int b) { return evtHeadingDiff(a * 8, b * 8); }

// Picks the heading square to the obstacle bearing on the side nearer the destination. For
// example, with obstacle bearing 0 and destination bearing 60, right is 90 (gap 30) and left is
// 270 (gap 150), so 90 is chosen.
void startDetour(Unit& unit, const WorldObject* object, PortUnitState& st, Mover& m) {
    const Vec3 at = modern::unitPos(unit);
    const int toDest = geoBearing(&at, &m.dest);
    const int right = detourWrap(m.obstacleBearing + 90);
    const int left = detourWrap(m.obstacleBearing - 90);
    // The side toward the destination; the right one on a tie.
    const int heading = detourGap(right, toDest) <= detourGap(left, toDest) ? right : left;
    st.detourActive = 1;
    st.detourHeading = int16_t(heading);
    st.detourStart = ms()->clock;
    st.detourObject = object;
    // Progress during the detour is measured from here at the first bump.
    st.lastPos = at;
    st.stuckCount = 0;
    // The bump series is cleared so that after the detour ends, a new bump starts counting at 1
    // again.
    st.lastBumped = nullptr;
    st.bumpCount = 0;
    m.desiredHeading = int16_t(heading);
    ++ms()->enhanced.detoursStarted;
}

void bumpDuringDetour(Unit& unit, PortUnitState& st, Mover& m) {
    const Vec3 at = modern::unitPos(unit);
    // While the mover is still more than 10 degrees off the detour heading it is turning, so a
    // bump does not count as being stuck.
    const bool turning = detourGap(m.heading, st.detourHeading) > kStillTurning;
    const bool moved = geoDistance(at, st.lastPos) >= kProgress;
    // lastPos is updated on every bump, so progress is measured from bump to bump and not from the
    // start of the detour.
    st.lastPos = at;
    if (turning || moved) {
        st.stuckCount = 0;
        m.desiredHeading = st.detourHeading;
        return;
    }
    // The first two stuck bumps only reassert the heading, and the third one turns it.
    if (++st.stuckCount < kStuckToTurn) {
        m.desiredHeading = st.detourHeading;
        return;
    }
    // Stuck: turn a quarter away from the obstacle.
    const int right = detourWrap(st.detourHeading + 90);
    const int left = detourWrap(st.detourHeading - 90);
    const int o = m.obstacleBearing;
    // Takes the perpendicular that lies farther from the obstacle bearing, and the right one on a
    // tie. For example, with detour heading 90 and obstacle bearing 0, right is 180 (gap 180) and
    // left is 0 (gap 0), so 180 is chosen.
    st.detourHeading = int16_t(detourGap(right, o) >= detourGap(left, o) ? right : left);
    st.stuckCount = 0;
    st.detourStart = ms()->clock;
    m.desiredHeading = st.detourHeading;
}

}  // namespace

// Ignored unless the rules are on and the unit belongs to a squad team and has a mover. Bumps by
// other units never create state.
void modernNoteBounce(Unit* unit, const WorldObject* object) {
    if (!modernGameplayOn() || !unit || !object || !unit->team || unit->team->kind != TeamType::Squad || !unit->mover)
        return;
    Mover& m = *unit->mover;
    // The first bounce creates the unit's zeroed entry.
    PortUnitState& st = modern::touchState(unit);
    const int32_t now = ms()->clock;
    if (st.detourActive) {
        bumpDuringDetour(*unit, st, m);
        return;
    }
    // The tick difference is taken in 64 bits so that it cannot overflow. A different object, or a
    // bump too long after the last one, restarts the series at 1.
    if (object != st.lastBumped || int64_t(now) - st.bumpTime > kBumpSeriesTicks) {
        st.lastBumped = object;
        st.bumpCount = 1;
        st.bumpTime = now;
        return;
    }
    ++st.bumpCount;
    st.bumpTime = now;
    if (st.bumpCount >= kBumpsToDetour) startDetour(*unit, object, st, m);
}

void modernDetourUpdate(Unit* unit) {
    if (!modernGameplayOn() || !unit) return;
    PortUnitState* st = modern::findState(unit);
    if (!st || !st->detourActive) return;
    const WorldObject* o = st->detourObject;
    // The detour also ends when the object has no body, since its position is then unknown.
    bool ends = !o || !o->body || isDead(*unit) || int64_t(ms()->clock) - st->detourStart >= kDetourTicks;
    if (!ends) {
        const Vec3 at{o->body->x, o->body->y, o->body->z};
        // The detour ends once the unit is farther from the object's centre than its radius plus
        // 19; for example, with radius 40 that is beyond 59.
        ends = geoDistance(modern::unitPos(*unit), at) > objRadiusOrDefault(o->model) + kClearance;
    }
    if (ends) {
        st->detourActive = 0;
        st->detourObject = nullptr;
        return;
    }
    // While the detour lasts, each call sets the mover's desired heading back to the detour
    // heading.
    if (unit->mover) unit->mover->desiredHeading = st->detourHeading;
}

// Uses findState so that the query never creates an entry.
bool modernDetourActive(const Unit* unit) {
    if (!modernGameplayOn() || !unit) return false;
    const PortUnitState* st = modern::findState(unit);
    return st && st->detourActive;
}

}  // namespace mt::game::mission
