// The effect objects that follow units on the ground: footprints, ripples
// and wakes under soldiers near the camera, and the marker a VC or NVA
// team's leader carries through water.
#include <algorithm>

#include "mission/behaviour/services.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/movement_internal.h"
#include "mission/world/world.h"
#include "platform/rng.h"

namespace mt::game::mission {

using namespace move;

namespace {

// Model-table entries of the ground effects.
constexpr int kFootprintEntry = 75;  // + the posture
constexpr int kRippleEntry = 79;
constexpr int kWakeEntry = 80;
constexpr int kSmallTeamMarkerEntry = 87;
constexpr int kTeamMarkerBigEntry = 88;

constexpr int kGroundFxRange = 1200;  // distance units
constexpr int kWakeBehind = 2304;     // world units
constexpr int kMarkerHeight = -512;
// A team with four or more members alive carries the big marker.
constexpr int kBigTeam = 4;

// Empty until setGroundFxCameraHook fills it; a function-local static, so it exists before any
// caller first uses it.
std::function<Vec3()>& cameraHook() {
    static std::function<Vec3()> hook;
    return hook;
}

// The hook's point wins, then the player's body; with neither, the unit's own position is used,
// which puts it at distance 0 and always in range.
Vec3 referencePoint(const Unit& unit) {
    if (const auto& hook = cameraHook()) return hook();
    if (const Unit* me = player(); me && me->body) return posOf(*me->body);
    return posOf(*unit.body);
}

// Hides the effect object before forgetting it, so a released footprint does not stay drawn.
void release(Unit& unit) {
    if (unit.effect) unit.effect->flags &= uint16_t(~kObjShown);
    unit.effect = nullptr;
}

int footprintEntry(const Unit& unit) {
    if (!unit.anim) return kFootprintEntry;
    // Posture is capped at 3 for sequences up to 3 and at 2 otherwise: posture 5 in sequence 7
    // gives entry 77.
    const int cap = unit.anim->sequence <= 3 ? 3 : 2;
    return kFootprintEntry + std::min<int>(unit.anim->posture, cap);
}

}  // namespace

void setGroundFxCameraHook(std::function<Vec3()> hook) { cameraHook() = std::move(hook); }

void fxUnitGroundFx(Unit* unit, int flags) {
    if (!unit || !unit->body || !unit->mover) return;
    const Obj3D& body = *unit->body;
    // A negative flag or a unit beyond 1200 units of the reference point loses its effect.
    if (flags < 0 || geoDistance(posOf(body), referencePoint(*unit)) > kGroundFxRange) {
        release(*unit);
        return;
    }
    if (!unit->effect) unit->effect = fxPoolAlloc(fxPools().groundEffects);
    // An exhausted pool leaves the unit without an effect this call; the next call tries again.
    if (!unit->effect) return;
    Obj3D& fx = *unit->effect;
    const Mover& m = *unit->mover;
    int entry = 0;
    int heading = body.heading;
    if ((m.flags & kMoverWet) && !isDead(*unit)) {
        if (m.moveMode == kMoveRun) {
            entry = kWakeEntry;
        } else {
            entry = kRippleEntry;
            heading += engine::rng().range(8);
        }
        // Flips between 0 and 1 every 256 clock ticks.
        fx.pitch = int16_t((ms()->clock >> 8) & 1);
    } else {
        entry = footprintEntry(*unit);
        // The random turn is scaled by the move mode, so a mode of 0 leaves the heading as it is.
        heading += engine::rng().range(15) * m.moveMode * 8;
        fx.pitch = 0;
    }
    fx.model = modelEntry(entry).model;
    fx.heading = int16_t(angleWrap(heading));
    fx.flags |= kObjShown;
    fx.x = body.x;
    fx.y = 0;
    fx.z = body.z;
    // The wake faces backwards and is moved 2304 units along that reversed heading.
    if (entry == kWakeEntry) {
        fx.heading = int16_t(angleWrap(fx.heading + kHalfTurn));
        moveBody(fx, kWakeBehind, fx.heading);
    }
}

void fxTeamMarker(Unit* unit, int flags) {
    if (!unit || !unit->body) return;
    if (flags < 0) {
        // Unlike release, this keeps the marker shown.
        unit->effect = nullptr;  // it stays shown
        return;
    }
    if (!unit->effect) unit->effect = fxPoolAlloc(fxPools().teamMarkers);
    if (!unit->effect) return;
    Obj3D& marker = *unit->effect;
    const int alive = std::max(grpCountAlive(unit->team), 0);
    marker.model = modelEntry(alive < kBigTeam ? kSmallTeamMarkerEntry : kTeamMarkerBigEntry).model;
    if (unit->team)
        for (int d = 1; d < kTeamMembers && unit->team->members[size_t(d)]; ++d)
            unit->team->members[size_t(d)]->effect = &marker;
    const int behind = angleWrap(unit->body->heading + kHalfTurn);
    marker.flags |= kObjShown;
    marker.x = unit->body->x;
    marker.z = unit->body->z;
    // The offset grows with the team: 2 alive gives 6 × 256 = 1536, 1 alive gives -12 × 256 =
    // -3072.
    moveBody(marker, (18 * alive - 30) * 256, behind);
    marker.y = kMarkerHeight;
    marker.heading = int16_t(behind);
}

}  // namespace mt::game::mission
