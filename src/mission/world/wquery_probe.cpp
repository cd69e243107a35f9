// Point probes: the probe object moved to a point and probed from there.
#include <algorithm>

#include "mission/world/geo_internal.h"
#include "mission/world/los.h"
#include "mission/world/los_internal.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

// Moves the probe object to the point, sets the point's height to 0 and
// probes from the probe object's position (the point's old height).
Obj3D* probePoint(Vec3& point) {
    const Vec3 from = point;
    point.y = 0;
    Obj3D* probe = fxPools().probe;
    if (probe) {
        probe->x = from.x;
        probe->y = from.y;
        probe->z = from.z;
        los::indexMoved(probe);
    }
    const Vec3 to{geo::wrap32(int64_t(from.x) + kLosProbeHalfWidth), from.y,
                  geo::wrap32(int64_t(from.z) + kLosProbeHalfWidth)};
    return losTrace(probe, from, to, kLosProbeHalfWidth, &ms()->lastTraceHit, kLosProbeMask, false, true, true);
}

bool probeMeetsType(Vec3& point, uint16_t type) {
    const WorldObject* o = wldObjectFromHit(probePoint(point));
    return o && o->type == type;
}

bool isDry(Vec3& point) { return !probeMeetsType(point, kTypeWater) && !wldProbeKind(point, kTypeOtherWater); }

// A draw of -hi..hi-1 pushed out of the dead zone -lo..lo.
int offsetDraw(int lo, int hi, int n) {
    const int v = engine::rng().range(n) - hi;
    return v < 0 ? std::min(v, -lo) : std::max(v, lo);
}

}  // namespace

bool wldProbeKind(Vec3& point, int kind) {
    const bool hidden = kind == kTypeHidden;
    if (hidden) wldSetKind5Visible(true);
    const WorldObject* o = wldObjectFromHit(probePoint(point));
    const bool found = o && (hidden || o->type == kind);
    // KEPT: also clears the flag on the type-5 objects that had it before.
    if (hidden) wldSetKind5Visible(false);
    return found;
}

int wldGroundType(Vec3* point) {
    if (!point) return 1;
    if (probeMeetsType(*point, kTypeWater)) return 2;
    if (wldProbeKind(*point, kTypeWetGround)) return 2;
    return 1 + (wldProbeKind(*point, kTypeOtherWater) ? 1 : 0);
}

void geoRandomOffsetDry(Vec3& point, int minimum, int maximum) {
    const int lo = minimum > 0 ? minimum : 1;
    const int hi = std::max(lo, maximum);
    const int n = int16_t(uint16_t(2 * hi));
    const auto move = [&point](int64_t x, int64_t z) {
        point.x = geo::wrap32(point.x + x * 256);
        point.z = geo::wrap32(point.z + z * 256);
    };
    const int dx = offsetDraw(lo, hi, n);
    move(dx, 0);
    const int dz = offsetDraw(lo, hi, n);
    move(0, dz);
    if (isDry(point)) return;
    move(-2 * dx, -2 * dz);
    if (isDry(point)) return;
    // KEPT: neither side was dry; the original then took (dx + dz, dx + dz)
    // from the start without a further probe.
    move(dz + 2 * dx, dx + 2 * dz);
}

}  // namespace mt::game::mission
