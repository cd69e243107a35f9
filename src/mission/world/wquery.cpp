// World queries over traces: rays, probes from bodies, cover, and the
// world objects that objectives name.
#include "mission/world/wquery.h"

#include "mission/world/geo.h"
#include "mission/world/geo_internal.h"
#include "mission/world/los.h"
#include "mission/world/state.h"
#include "mission/world/world.h"

namespace mt::game::mission {

namespace {

// Solidity above this value makes a probed object block movement in wldProbeSolid.
constexpr int kSolidAbove = 126;
constexpr int kCoverFull = 100;
constexpr int kCoverNear = 6;  // a unit this close to the point takes no cover
constexpr int kMissionPointNear = 3000;
constexpr int kNearestBelow = 24000;

Vec3 posOf(const Obj3D* o) { return {o->x, o->y, o->z}; }

// An index out of range gives null, as does -1 from objIndex or nearest, so lookups can be chained
// without a check.
WorldObject* objectAt(int index) {
    const auto& list = worldObjects();
    return index >= 0 && size_t(index) < list.size() ? list[size_t(index)] : nullptr;
}

// Covers water (7), wet ground (8), other water (9) and the types up to trap (11), plus obstacle
// (17).
bool isObstacleType(uint16_t type) { return (type >= kTypeWater && type <= kTypeTrap) || type == kTypeObstacle; }

// Bit 0 of the flags marks an objective's target.
bool isObjectiveTarget(const WorldObject& o) { return (o.flags & 1) != 0; }

// The nearest world object of `kind` below 24000 from p; ties keep the earlier.
int nearest(const Vec3& p, int kind) {
    // The comparison is strict, so an object exactly 24000 away is never found and an equal
    // distance keeps the earlier index. With kind 7, a type-9 object also matches.
    const auto& list = worldObjects();
    int best = -1, bestDistance = kNearestBelow;
    for (size_t i = 0; i < list.size(); ++i) {
        const WorldObject* o = list[i];
        if (!o || !o->body) continue;
        if (kind != -1 && o->type != kind && !(kind == kTypeWater && o->type == kTypeOtherWater)) continue;
        const int d = geoDistance(p, posOf(o->body));
        if (d < bestDistance) {
            best = int(i);
            bestDistance = d;
        }
    }
    return best;
}

// The last demolition target within reach of the unit, or null.
WorldObject* missionTarget(const Unit* unit, bool standing) {
    // Only kind-3 objectives are read, and each match overwrites the one before, so the answer is
    // the last match in objective order.
    if (!unit || !unit->body) return nullptr;
    WorldObject* found = nullptr;
    for (const MciObjective& obj : ms()->objectives) {
        if (obj.kind != 3) continue;
        WorldObject* o = objectAt(obj.targetStructure);
        if (!o || !o->body || geoDistance(posOf(o->body), posOf(unit->body)) >= kMissionPointNear) continue;
        if (standing && o->strength <= 0) continue;
        found = o;
    }
    return found;
}

}  // namespace

Obj3D* geoRayToObject(const Obj3D* body, const Vec3& point) {
    if (!body) return nullptr;
    Obj3D* hit =
        losTrace(body, posOf(body), point, kLosSightHalfWidth, &ms()->lastTraceHit, kLosSightMask, false, true, true);
    // A hit on the ground sentinel becomes null, so callers see only real objects.
    return hit == losGroundHit() ? nullptr : hit;
}

Obj3D* geoProbeAt(const Obj3D* body) {
    if (!body) return nullptr;
    const Vec3 from = posOf(body);
    // The end point lies kLosProbeHalfWidth beyond the body in both x and z; wrap32 lets a
    // coordinate near the limit wrap around instead of overflowing.
    const Vec3 to{geo::wrap32(int64_t(from.x) + kLosProbeHalfWidth), from.y,
                  geo::wrap32(int64_t(from.z) + kLosProbeHalfWidth)};
    return losTrace(body, from, to, kLosProbeHalfWidth, &ms()->lastTraceHit, kLosProbeMask, false, true, true);
}

Unit* wldProbeUnit(const Obj3D* body) {
    const Obj3D* hit = geoProbeAt(body);
    // unitOfBody gives null for a body that was never registered as a unit.
    return hit && hit != losGroundHit() ? unitOfBody(hit) : nullptr;
}

WorldObject* wldProbeSolid(const Obj3D* body) {
    WorldObject* o = wldObjectFromHit(geoProbeAt(body));
    return o && (o->solidity > kSolidAbove || isObstacleType(o->type)) ? o : nullptr;
}

WorldObject* wldObjectFromHit(const Obj3D* obj) {
    if (!obj || obj == losGroundHit()) return nullptr;
    return objectAt(objIndex(obj));
}

int wldLosCover(const Unit* unit, const Vec3& point) {
    MissionState* s = ms();
    // The count rises even for a null unit.
    s->coverQueries = int16_t(s->coverQueries + 1);
    if (!unit || !unit->body) return 0;
    const Vec3 target = point;  // the trace's output may be the caller's point
    const int unitDistance = geoDistance(posOf(unit->body), target);
    const Obj3D* from = unit->body;
    const Obj3D* previous = nullptr;
    int sum = 0;
    // The original traced on for as long as two objects kept meeting each
    // other; a trace more than the world has objects ends it.
    for (int traces = objCount() + 1; traces > 0; --traces) {
        Obj3D* hit =
            losTrace(from, posOf(from), target, kLosSightHalfWidth, &s->lastTraceHit, kLosSightMask, false, true, true);
        // The loop ends on nothing, on the ground, or on meeting the same object twice in a row.
        if (!hit || hit == losGroundHit() || hit == previous) break;
        previous = hit;
        // The next trace starts from the object just met, since a trace never meets its own body.
        from = hit;
        const WorldObject* o = wldObjectFromHit(hit);
        // Objects that are not world objects are passed through without adding cover.
        if (!o) continue;
        // unitDistance never changes, so for a unit nearer than 6 the first world object met ends
        // the loop with a sum of 0.
        if (unitDistance < kCoverNear) break;
        // An object standing at the point's own x and z is the target itself and gives no cover.
        if (o->body && o->body->x == target.x && o->body->z == target.z) break;
        sum += o->cover;
        // The sum can go past 100: covers of 60 and 60 return 120.
        if (sum >= kCoverFull) break;
    }
    return sum;
}

int wldNearestObject(const Vec3& point, int kind) { return nearest(point, kind); }

bool wldFindMissionPoint(const Unit* unit, WorldObject*& out) {
    if (WorldObject* o = missionTarget(unit, false)) {
        out = o;
        return true;
    }
    // The first world object, or null when the list is empty.
    out = objectAt(0);
    return false;
}

bool wldFindLiveMissionPoint(const Unit* unit, WorldObject*& out) {
    if (WorldObject* o = missionTarget(unit, true)) {
        out = o;
        return true;
    }
    out = nullptr;
    const Team* squad = ms()->teams[0];
    const Unit* player = squad ? squad->members[0] : nullptr;
    // When nothing is near, nearest gives -1 and out stays null.
    if (player && player->body) out = objectAt(nearest(posOf(player->body), -1));
    return false;
}

void wldSetKind5Visible(bool visible) {
    for (WorldObject* o : worldObjects()) {
        if (!o || !o->body || o->type != kTypeHidden) continue;
        if (visible)
            o->body->flags |= kObjProbe;
        else
            o->body->flags &= uint16_t(~kObjProbe);
    }
}

bool wldObjectDestroyed(int index) {
    const WorldObject* o = objectAt(index);
    return o && o->strength <= 0;
}

bool wldObjectiveDone(int index) {
    const WorldObject* o = objectAt(index);
    // Once five enemies are dead, any objective target counts as done, even while it still stands.
    return o && isObjectiveTarget(*o) && (o->strength <= 0 || ms()->tally.enemiesKilled > 4);
}

bool wldObjectFlag0(int index) {
    const WorldObject* o = objectAt(index);
    return o && isObjectiveTarget(*o);
}

int wldCountDestroyed() {
    int n = 0;
    for (const WorldObject* o : worldObjects())
        if (o && o->type == kTypeCounted && o->strength <= 0) ++n;
    return n;
}

bool wldIsCamp() { return ms()->loadedWorld > 27; }

int todMissionMinutes() {
    const MissionState* s = ms();
    // For a start at 6:30 and a clock at 7:15: (7-6)*60 + 15 - 30 + 1 = 46.
    return (s->hour - s->startHour) * 60 + s->minute - s->startMinute + 1;
}

// Drops the low byte of the bound radius: a radius of 38400 gives 150.
int objRadiusOrDefault(const ModelDesc* model) { return model ? int16_t(uint16_t(model->boundRadius >> 8)) : 150; }

}  // namespace mt::game::mission
