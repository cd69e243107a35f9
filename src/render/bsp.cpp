// The BSP walk and the side test of faces.
#include "render/bsp.h"

#include <algorithm>

#include "render/fixed16.h"
#include "render/xform.h"

namespace mt::render {

namespace {

constexpr uint8_t kLeaf = 0x01, kLeafHasPrims = 0x02;
// Equal to kSideFront and kSideBack, so primVisible compares a node's test bits with the cached
// byte directly; a cached 0 means not yet computed.
constexpr uint8_t kSideCacheFront = 16, kSideCacheBack = 24;

struct Pos {
    int32_t x, y, z;
};

Pos slotPos(const DsView& ds, uint16_t at) {
    const VertexSlot& s = vertexSlots()[ds.b(at) & (kVertexSlots - 1)];
    return {hiWord(s.x), hiWord(s.y), hiWord(s.z)};
}

// 16 (front) or 24 (back): the sign of the face plane's distance seen from the camera.
uint8_t faceSide(const DsView& ds, uint16_t face) {
    Pos p0 = slotPos(ds, u16(face + 7)), p1 = slotPos(ds, u16(face + 8)), p2 = slotPos(ds, u16(face + 9));
    auto fits = [](const Pos& a, const Pos& b) { return fits16(a.x - b.x) && fits16(a.y - b.y) && fits16(a.z - b.z); };
    // If any edge difference from p1 does not fit 16 bits, all three points are halved once before
    // the cross product.
    if (!fits(p0, p1) || !fits(p2, p1)) {
        for (Pos* p : {&p0, &p1, &p2}) *p = {sar(p->x, 1), sar(p->y, 1), sar(p->z, 1)};
    }
    const Pos a{p0.x - p1.x, p0.y - p1.y, p0.z - p1.z};
    const Pos b{p2.x - p1.x, p2.y - p1.y, p2.z - p1.z};
    int32_t n[3] = {s32(int64_t(a.y) * b.z - int64_t(a.z) * b.y), s32(int64_t(a.z) * b.x - int64_t(a.x) * b.z),
                    s32(int64_t(a.x) * b.y - int64_t(a.y) * b.x)};
    // The normal is shrunk by 16 until each component lies in -65536..65535, so that after the
    // later shift by 2 it fits 16 bits; 300000 becomes 18750, then 4687 after the shift by 2.
    auto outside = [](int32_t v) { return v < -65536 || v > 65535; };
    while (outside(n[0]) || outside(n[1]) || outside(n[2]))
        for (int32_t& c : n) c = sar(c, 4);
    // Dot product of p1 with the normal; a negative low 32 bits means the back side.
    const int64_t d =
        int64_t(p1.x) * s16(sar(n[0], 2)) + int64_t(p1.y) * s16(sar(n[1], 2)) + int64_t(p1.z) * s16(sar(n[2], 2));
    return s32(d) < 0 ? kSideCacheBack : kSideCacheFront;
}

struct Walk {
    const DsView& ds;
    void (*draw)(uint16_t);
    int budget = kBspBudget;

    // Post-decrement: a walk that spends its whole budget leaves it at -1, which drawBsp reports;
    // with a budget of 1 the first call passes and the second fails.
    bool spend() { return budget-- > 0; }

    // Only the child drawn first recurses; the other is taken by the loop at the same depth, so
    // depth counts recursion levels, not tree levels.
    void node(uint16_t at, int depth) {
        while (depth != kBspMaxDepth) {
            if (!spend()) return;
            const uint8_t flags = ds.b(at);
            if (flags & kLeaf) {
                if (!(flags & kLeafHasPrims)) return;
                const int n = ds.b(u16(at + 1));
                for (int k = 0; k < n && spend(); ++k) {
                    const uint16_t prim = ds.w(u16(at + 2 + 2 * k));
                    if (primVisible(ds, prim)) draw(prim);
                }
                return;
            }
            const uint16_t first = ds.w(u16(at + 3)), second = ds.w(u16(at + 5));
            // When the node's own side test passes, the second child is drawn before the first,
            // otherwise the reverse, so the child drawn later is painted over the earlier one.
            if (primVisible(ds, at)) {
                node(second, depth + 1);
                at = first;
            } else {
                node(first, depth + 1);
                at = second;
            }
        }
    }
};

}  // namespace

// Face records start 14 bytes into the LOD, each 7 bytes plus the count in its byte 6; a zeroed
// byte 5 makes the next primVisible recompute that face's side.
void bspClearSideCaches(const DsView& ds, const LodModel& lod) {
    uint16_t at = u16(lod.offset + 14);
    for (int k = 0; k < lod.polyCount; ++k) {
        ds.setB(u16(at + 5), 0);
        at = u16(at + 7 + ds.b(u16(at + 6)));
    }
}

bool primVisible(const DsView& ds, uint16_t off) {
    const uint8_t test = ds.b(off) & kSideMask;
    if (test == kSideAlways) return true;
    if (test == kSideNever) return false;
    const uint16_t face = ds.w(u16(off + 1));
    uint8_t cache = ds.b(u16(face + 5));
    if (cache == 0) {
        cache = faceSide(ds, face);
        ds.setB(u16(face + 5), cache);
    }
    return test == cache;
}

bool drawBsp(const DsView& ds, uint16_t root, void (*draw)(uint16_t prim)) {
    Walk w{ds, draw};
    w.node(root, 0);
    return w.budget >= 0;
}

}  // namespace mt::render
