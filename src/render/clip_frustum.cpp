// Frustum scale factors and the scaling around each clipping pass.
#include "render/clip_frustum.h"

#include "render/fixed16.h"
#include "render/xform.h"

namespace mt::render {

// half 100 at zoom 8 gives r 25600 (0.39): r * 2 stays at or under 1.0 and r * 4 does not, so z is
// shifted by 1; half 320 gives r 81920 (1.25), and x and y are shifted by 1.
FrustumScale pow2Ratio(int half, int zoom) {
    constexpr uint64_t kOne = 0x10000;
    // A negative half counts as 0 and the zoom is clamped to 0..63, so both shifts stay defined.
    const uint64_t r = (uint64_t(half < 0 ? 0 : half) << 16) >> (zoom < 0 ? 0 : zoom > 63 ? 63 : zoom);
    FrustumScale f;
    if (r < kOne) {
        f.scaleZ = true;
        f.shift = 16;
        if (r != 0) {
            f.shift = 0;
            while ((r << (f.shift + 1)) <= kOne) ++f.shift;
        }
    } else {
        while ((kOne << f.shift) < r) ++f.shift;
    }
    return f;
}

FrustumScales& frustumScales() {
    // One table for the whole program, refilled by frustumUpdate.
    static FrustumScales s;
    return s;
}

void frustumUpdate(int width, int height, int zoom) {
    FrustumScales& s = frustumScales();
    // The starting values of -1 force the first call to compute both factors.
    if (s.width == width && s.height == height && s.zoom == zoom) return;
    s.h = pow2Ratio(width / 2, zoom);
    s.v = pow2Ratio(height / 2, zoom);
    s.width = width;
    s.height = height;
    s.zoom = zoom;
}

void clipScale(ClipV& v, const FrustumScale& f) {
    if (f.scaleZ) {
        v.z = sar(v.z, f.shift);
    } else {
        v.x = sar(v.x, f.shift);
        v.y = sar(v.y, f.shift);
    }
}

void clipScale(ClipPoly& poly, const FrustumScale& f) {
    for (ClipV& v : poly) clipScale(v, f);
}

void clipUnscale(ClipV& v, const FrustumScale& f) {
    if (f.scaleZ) {
        v.z = shl(v.z, f.shift);
    } else {
        v.x = shl(v.x, f.shift);
        v.y = shl(v.y, f.shift);
    }
}

// Slot vertices are reloaded because the right shift dropped low bits that the left shift cannot
// restore.
void clipUnscaleVertical(ClipPoly& poly, const FrustumScale& f) {
    const VertexSlots& slots = vertexSlots();
    for (ClipV& v : poly) {
        if (v.generated || v.slot < 0) {
            clipUnscale(v, f);
        } else {
            const VertexSlot& s = slots[size_t(v.slot & (kVertexSlots - 1))];
            v.x = s.x;
            v.y = s.y;
            v.z = s.z;
        }
    }
}

void clipUnscaleHorizontal(ClipPoly& poly, const FrustumScale& f) {
    for (ClipV& v : poly) clipUnscale(v, f);
}

}  // namespace mt::render
