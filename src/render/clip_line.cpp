// Lines are clipped only at the top and bottom planes: the 2D line drawing
// clips the sides exactly, but a point behind the eye would project mirrored.
#include "render/clip.h"
#include "render/fixed16.h"

namespace mt::render {

namespace {

int32_t lineDistance(const ClipV& v, ClipPlane plane) {
    const int32_t y = roundedPart(v.y), z = roundedPart(v.z);
    return plane == ClipPlane::Top ? z - y : y + z;
}

// Moves p (outside the plane) towards o (inside it) onto the plane.
void moveEnd(ClipV& p, const ClipV& o, ClipPlane plane, bool precise) {
    if (precise) {
        p = clipIntersectBisect(p, o, plane);
        return;
    }
    const int32_t dp = lineDistance(p, plane), dO = lineDistance(o, plane);
    if (dp != dO) {
        const int32_t t = edgeFraction(dp, dO);
        // 4.12 step rounded half up.
        auto step = [t](int32_t from, int32_t to) {
            const int32_t rf = roundedPart(from);
            const int32_t prod = mul32(t, roundedPart(to) - rf);
            return shl(rf + sar(prod, 12) + ((prod >> 11) & 1), 16);
        };
        p.x = step(p.x, o.x);
        p.y = step(p.y, o.y);
    }
    p.z = plane == ClipPlane::Top ? p.y : neg32(p.y);
    p.slot = -1;
    p.generated = 1;
}

}  // namespace

bool clipLine(ClipV& a, ClipV& b, bool precise) {
    for (int round = 0; round < 8; ++round) {
        const bool aAbove = !clipInside(a, ClipPlane::Top), aBelow = !clipInside(a, ClipPlane::Bottom);
        const bool bAbove = !clipInside(b, ClipPlane::Top), bBelow = !clipInside(b, ClipPlane::Bottom);
        if ((aAbove && bAbove) || (aBelow && bBelow)) return false;
        if (aBelow && !(aAbove && !bAbove && !bBelow))
            moveEnd(a, b, ClipPlane::Bottom, precise);
        else if (bAbove)
            moveEnd(b, a, ClipPlane::Top, precise);
        else if (aAbove)
            moveEnd(a, b, ClipPlane::Top, precise);
        else if (bBelow)
            moveEnd(b, a, ClipPlane::Bottom, precise);
        else
            break;
    }
    return true;
}

}  // namespace mt::render
