// Polygons of a model: projected and filled, or first clipped in 3D against
// the planes of the view pyramid the object's sphere crosses.
#include <algorithm>
#include <cstdlib>

#include "platform/gfx/gfx.h"
#include "render/clip.h"
#include "render/clip_frustum.h"
#include "render/fixed16.h"
#include "render/prim.h"
#include "render/project.h"
#include "render/xform.h"

namespace mt::render {

namespace {

constexpr uint8_t kClipTopBit = 1, kClipBottomBit = 2, kClipLeftBit = 4, kClipRightBit = 8;
constexpr int32_t kNearDepth = 256 << 16;

// Main thread only. Reserved once for the largest clipped polygon, so drawing
// never allocates; clipPoly swaps its own reserved buffer with this one.
struct PolyBuffers {
    ClipPoly poly;
    int16_t xy[2 * kClipCapacity] = {};
    PolyBuffers() { poly.reserve(kClipCapacity); }
};

PolyBuffers& buffers() {
    static PolyBuffers b;
    return b;
}

void fill(int n, uint16_t colour) { gfx().fillPolygon(buffers().xy, n, colour); }

void fillFromSlots(const DsView& ds, uint16_t off, int n, uint16_t colour) {
    int16_t* xy = buffers().xy;
    for (int i = 0; i < n; ++i) projectSlot(ds.b(u16(off + 7 + i)) & (kVertexSlots - 1), xy[2 * i], xy[2 * i + 1]);
    fill(n, colour);
}

// Every vertex below the top and above the bottom plane once scaled vertically.
bool insideVertically(const DsView& ds, uint16_t off, int n, const FrustumScale& v) {
    const VertexSlots& slots = vertexSlots();
    for (int i = 0; i < n; ++i) {
        const VertexSlot& s = slots[ds.b(u16(off + 7 + i)) & (kVertexSlots - 1)];
        ClipV c{s.x, s.y, s.z, 0, 0};
        clipScale(c, v);
        if (int64_t(c.z) < std::abs(int64_t(c.y))) return false;
    }
    return true;
}

// A vertex this close makes the projection unreliable, so the sides are clipped too.
bool near(const ClipV& v) {
    if (v.z <= 0) return true;
    if (v.z >= kNearDepth) return false;
    const int32_t top = std::max(std::abs(v.x >> 24), std::abs(v.y >> 24));
    return (v.z >> 16) < top;
}

bool clipVertically(ClipPoly& poly, uint8_t bits, bool precise) {
    const bool top = bits & kClipTopBit, bottom = bits & kClipBottomBit;
    if (top && bottom) {
        const bool bottomFirst = hiWord(poly[0].y) < 0 || (poly.size() > 1 && hiWord(poly[1].x) < 0);
        const ClipPlane first = bottomFirst ? ClipPlane::Bottom : ClipPlane::Top;
        const ClipPlane second = bottomFirst ? ClipPlane::Top : ClipPlane::Bottom;
        return clipPoly(poly, first, precise) > 0 && clipPoly(poly, second, precise) > 0;
    }
    if (top) return clipPoly(poly, ClipPlane::Top, precise) > 0;
    if (bottom) return clipPoly(poly, ClipPlane::Bottom, precise) > 0;
    return true;
}

bool clipHorizontally(ClipPoly& poly, uint8_t bits, bool precise, bool enhanced) {
    if ((bits & kClipLeftBit) && clipPoly(poly, ClipPlane::Left, precise) <= 0) return false;
    if (bits & kClipRightBit) {
        // The original clips against the left plane a second time here; kept
        // for the Original picture. The enhanced preset uses the right plane.
        const ClipPlane plane = enhanced ? ClipPlane::Right : ClipPlane::Left;
        if (clipPoly(poly, plane, precise) <= 0) return false;
    }
    return true;
}

}  // namespace

void drawPolygon(const DsView& ds, uint16_t off, uint16_t colour) {
    const int n = ds.b(u16(off + 6));
    if (n == 0) return;
    const PrimSwitches& sw = primSwitches();
    const FrustumScales& fs = frustumScales();
    if (sw.clipBits == 0 || insideVertically(ds, off, n, fs.v)) {
        fillFromSlots(ds, off, n, colour);
        return;
    }
    const bool precise = projView().precise;
    ClipPoly& poly = buffers().poly;
    poly.clear();
    const VertexSlots& slots = vertexSlots();
    for (int i = 0; i < n; ++i) {
        const int k = ds.b(u16(off + 7 + i)) & (kVertexSlots - 1);
        const VertexSlot& s = slots[size_t(k)];
        poly.push_back({s.x, s.y, s.z, k, 0});
    }
    clipScale(poly, fs.v);
    if (!clipVertically(poly, sw.clipBits, precise)) return;
    clipUnscaleVertical(poly, fs.v);

    const bool sides = sw.clipBits & (kClipLeftBit | kClipRightBit);
    if (std::any_of(poly.begin(), poly.end(), near) && (sides || fs.h.shift != 0)) {
        clipScale(poly, fs.h);
        if (!clipHorizontally(poly, sw.clipBits, precise, sw.enhanced)) return;
        clipUnscaleHorizontal(poly, fs.h);
    }

    int16_t* xy = buffers().xy;
    const int m = std::min(int(poly.size()), kClipCapacity);
    for (int i = 0; i < m; ++i) {
        const ClipV& v = poly[size_t(i)];
        if (v.generated)
            projectVert(v.x, v.y, v.z, xy[2 * i], xy[2 * i + 1]);
        else
            projectSlot(v.slot, xy[2 * i], xy[2 * i + 1]);
    }
    fill(m, colour);
}

}  // namespace mt::render
