// Tracing a segment: the query, the walk through one tree and the dynamic
// objects, and the crossing into the ground.
#include "mission/world/los.h"

#include <algorithm>

#include "mission/world/los_internal.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "platform/base/error.h"

namespace mt::game::mission {

namespace {

// KEPT: the data-segment address of the last trace hit in the original; a
// trace that meets nothing leaves it in that point's x.
constexpr uint16_t kNoHitMark = 0xECFE;

Obj3D g_groundSentinel;

void beginQuery(const Obj3D* ignore, const Vec3& from, const Vec3& to, int halfWidth, Vec3* hit, uint16_t mask) {
    los::Query& q = los::query();
    // The points are copied before the output is marked: a caller may pass
    // the output as one of them.
    q.ignore = ignore;
    q.start = from;
    q.end = to;
    q.halfWidth = halfWidth;
    q.mask = uint16_t(mask | kObjShown);
    q.out = hit;
    q.outIsLastHit = hit == &ms()->lastTraceHit;
    if (q.outIsLastHit) hit->x = int32_t((uint32_t(hit->x) & 0xFFFF0000u) | kNoHitMark);
    const int32_t s[3] = {q.start.x, q.start.y, q.start.z}, e[3] = {q.end.x, q.end.y, q.end.z};
    for (int k = 0; k < 3; ++k) {
        q.s[k] = s[k] >> 8;
        q.e[k] = e[k] >> 8;
        q.sLo[k] = los::s16(los::s32(int64_t(s[k]) - halfWidth) >> 16);
        q.sHi[k] = los::s16(los::s32(int64_t(s[k]) + halfWidth) >> 16);
        q.eLo[k] = los::s16(los::s32(int64_t(e[k]) - halfWidth) >> 16);
        q.eHi[k] = los::s16(los::s32(int64_t(e[k]) + halfWidth) >> 16);
        q.loMin[k] = std::min(q.sLo[k], q.eLo[k]);
        q.hiMax[k] = std::max(q.sHi[k], q.eHi[k]);
    }
}

// x or z where the segment crosses height 0, in distance units; the
// products of 16-bit operands in 32 bits, the quotient cut to 16 bits where
// the original's divide trapped.
int32_t crossing(int32_t s, int32_t e, int32_t sy, int32_t ey) {
    const int32_t m = std::min(s, e);
    const int32_t q = los::s16((int32_t(los::s16(e - s)) * los::s16(sy)) / los::s16(ey - sy));
    return m + los::s16((s - m) - q);
}

// Not in a tree and not in the dynamic list: the ground.
Obj3D* groundHit(bool ground) {
    const los::Query& q = los::query();
    if (!ground) return nullptr;
    const int32_t sy = q.s[1], ey = q.e[1];
    Vec3 hit;
    if (ey < 0) {
        int32_t x = q.s[0], z = q.s[2];
        if (uint16_t(sy) != uint16_t(ey)) {  // the divisor's low 16 bits are not 0
            x = crossing(q.s[0], q.e[0], sy, ey);
            z = crossing(q.s[2], q.e[2], sy, ey);
        }
        hit = {los::s32(int64_t(x) * 256), 0, los::s32(int64_t(z) * 256)};
    } else if (sy < 0) {
        hit = q.start;
    } else {
        return nullptr;
    }
    if (q.out) *q.out = hit;
    return &g_groundSentinel;
}

los::Tree& treeFor(uint16_t mask) {
    switch (uint16_t(mask | kObjShown)) {
        case kLosSightMask | kObjShown: return los::sightTree();
        case kLosProbeMask | kObjShown: return los::probeTree();
        default: fatal("los_trace: bad mask %04X (internal error 0x31)", unsigned(mask));
    }
}

// The leaf holding a block, following the splits (block numbers compared unsigned).
uint32_t leafOf(los::Tree& t, int32_t x, int32_t z) {
    const uint16_t bx = uint16_t(x >> 16), bz = uint16_t(z >> 16);
    const uint32_t block = uint32_t(bx) | uint32_t(bz) << 16;
    if (t.memoValid && t.memoBlock == block) return t.memoLeaf;
    uint32_t n = 0;
    for (size_t steps = 0; !t.nodes[n].leaf && steps < t.nodes.size(); ++steps) {
        const los::Node& node = t.nodes[n];
        n = node.child[(bx >= node.xSplit ? 1 : 0) + (bz >= node.zSplit ? 2 : 0)];
    }
    t.memoValid = true;
    t.memoBlock = block;
    t.memoLeaf = n;
    return n;
}

// Only the leaves of the two ends are visited, never those between them.
Obj3D* walkTree(los::Tree& t) {
    if (t.nodes.empty()) return nullptr;
    const los::Query& q = los::query();
    const uint32_t a = leafOf(t, q.start.x, q.start.z);
    const uint32_t b = leafOf(t, q.end.x, q.end.z);
    if (Obj3D* o = los::testLeaf(t, a)) return o;
    if (b != a) return los::testLeaf(t, b);
    return nullptr;
}

Obj3D* finish(Obj3D* met, bool ground, bool dynamic) {
    if (met) return met;
    if (dynamic)
        if (Obj3D* o = los::testDynamic(dynamicObjects())) return o;
    return groundHit(ground);
}

}  // namespace

namespace los {

Query g_query;

Obj3D* traceAgainst(std::span<Obj3D* const> objects, const Obj3D* ignore, const Vec3& from, const Vec3& to,
                    int halfWidth, Vec3* hit, uint16_t mask, bool ground, bool dynamic) {
    beginQuery(ignore, from, to, halfWidth, hit, mask);
    treeFor(mask);
    return finish(testList(objects), ground, dynamic);
}

}  // namespace los

Obj3D* losTrace(const Obj3D* ignore, const Vec3& from, const Vec3& to, int halfWidth, Vec3* hit, uint16_t mask,
                bool /*unused*/, bool ground, bool dynamic) {
    beginQuery(ignore, from, to, halfWidth, hit, mask);
    return finish(walkTree(treeFor(mask)), ground, dynamic);
}

Obj3D* losGroundHit() { return &g_groundSentinel; }

}  // namespace mt::game::mission
