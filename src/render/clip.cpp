// Polygon clipping and the two intersection rules.
#include "render/clip.h"

#include <utility>

#include "render/fixed16.h"

namespace mt::render {

namespace {

// Signed distance of a point from a plane on rounded coordinates (inside >= 0).
int32_t roundedDistance(const ClipV& v, ClipPlane plane) {
    // Works on the rounded integer parts, so two points within about one unit of each other can
    // give the same distance.
    const int32_t x = roundedPart(v.x), y = roundedPart(v.y), z = roundedPart(v.z);
    switch (plane) {
        case ClipPlane::Top: return z - y;
        case ClipPlane::Bottom: return y + z;
        case ClipPlane::Left: return x + z;
        case ClipPlane::Right: return z - x;
    }
    return 0;
}

// Exact test on the full 16.16 values, widened so that negating INT32_MIN cannot overflow.
bool onPlane(const ClipV& v, ClipPlane plane) {
    const int64_t x = v.x, y = v.y, z = v.z;
    switch (plane) {
        case ClipPlane::Top: return z == y;
        case ClipPlane::Bottom: return z == -y;
        case ClipPlane::Left: return z == -x;
        case ClipPlane::Right: return z == x;
    }
    return false;
}

// Sets the plane coordinate from the other one.
void putOnPlane(ClipV& v, ClipPlane plane) {
    switch (plane) {
        case ClipPlane::Top: v.z = v.y; break;
        case ClipPlane::Bottom: v.z = neg32(v.y); break;
        case ClipPlane::Left: v.x = neg32(v.z); break;
        case ClipPlane::Right: v.x = v.z; break;
    }
}

// Rounds toward minus infinity: midpoint(-3, 0) is -2. The sum leaves 32 bits only when both ends
// are large and of one sign; then each is halved first.
int32_t midpoint(int32_t p, int32_t q) {
    const int64_t sum = int64_t(p) + q;
    if (sum >= INT32_MIN && sum <= INT32_MAX) return sar(int32_t(sum), 1);
    return sar(p, 1) + sar(q, 1);
}

// Slot -1 and the generated flag make clipUnscaleVertical shift this vertex back instead of
// reloading a slot.
ClipV generatedFrom(ClipV v) {
    v.slot = -1;
    v.generated = 1;
    return v;
}

}  // namespace

bool clipInside(const ClipV& v, ClipPlane plane) {
    const int64_t x = v.x, y = v.y, z = v.z;
    switch (plane) {
        case ClipPlane::Top: return z >= y;
        case ClipPlane::Bottom: return z >= -y;
        case ClipPlane::Left: return z >= -x;
        case ClipPlane::Right: return z >= x;
    }
    return true;
}

// t = from * 4096 / (from - to): from 3 and to -1 give 12288 / 4 = 3072, three quarters of the
// way. A large divisor is halved with the numerator until it fits 15 bits; a quotient too big for
// 16 bits halves the numerator, up to 40 times, else 0.
int32_t edgeFraction(int32_t from, int32_t to) {
    int32_t q = from - to;
    int32_t n = shl(from, 12);
    if (!fits16(q)) {
        while (q > 0x7FFF || q < -0x7FFF) {
            n = sar(n, 1);
            q = sar(q, 1);
        }
    }
    for (int tries = 0; tries < 40; ++tries) {
        const int32_t t = divTrunc(n, q);
        if (fits16(t)) return t;
        n = sar(n, 1);
    }
    return 0;
}

ClipV clipIntersectDiv(const ClipV& a, const ClipV& b, ClipPlane plane) {
    const int32_t da = roundedDistance(a, plane), db = roundedDistance(b, plane);
    // Both within one unit of the plane: no fraction to take.
    if (da == db) return generatedFrom(clipInside(a, plane) ? b : a);
    const int32_t t = edgeFraction(da, db);
    // ra * 65536 plus t * (rb - ra) * 16 raises the 4.12 step to 16.16: ra 10, rb 14 and t 2048
    // give 786432, that is 12.0.
    auto lerp = [t](int32_t ca, int32_t cb) {
        const int32_t ra = roundedPart(ca), rb = roundedPart(cb);
        return add32(shl(ra, 16), shl(mul32(t, rb - ra), 4));
    };
    ClipV r;
    r.slot = -1;
    r.generated = 1;
    // Top and bottom interpolate x and y and derive z from y; left and right interpolate y and z
    // and derive x from z, so the new vertex lies on the plane.
    if (plane == ClipPlane::Top || plane == ClipPlane::Bottom) {
        r.x = lerp(a.x, b.x);
        r.y = lerp(a.y, b.y);
        putOnPlane(r, plane);
        // An edge lying in the opposite plane meets this one only at the eye.
        const ClipPlane opposite = plane == ClipPlane::Top ? ClipPlane::Bottom : ClipPlane::Top;
        if (onPlane(a, opposite) && onPlane(b, opposite)) r.y = r.z = 0;
    } else {
        r.y = lerp(a.y, b.y);
        r.z = lerp(a.z, b.z);
        putOnPlane(r, plane);
    }
    return r;
}

// Keeps one end inside and one outside, halving the gap up to 32 times and stopping early on a
// midpoint exactly on the plane; a last midpoint still outside is pushed onto the plane.
ClipV clipIntersectBisect(const ClipV& a, const ClipV& b, ClipPlane plane) {
    const bool aInside = clipInside(a, plane);
    ClipV in = aInside ? a : b, out = aInside ? b : a;
    ClipV m;
    for (int k = 0; k < 32; ++k) {
        m.x = midpoint(in.x, out.x);
        m.y = midpoint(in.y, out.y);
        m.z = midpoint(in.z, out.z);
        if (!clipInside(m, plane))
            out = m;
        else if (onPlane(m, plane))
            break;
        else
            in = m;
    }
    if (!clipInside(m, plane)) putOnPlane(m, plane);
    return generatedFrom(m);
}

ClipV clipIntersect(const ClipV& a, const ClipV& b, ClipPlane plane, bool precise) {
    if (!precise) return clipIntersectDiv(a, b, plane);
    if (plane == ClipPlane::Left || plane == ClipPlane::Right) return clipIntersectBisect(a, b, plane);
    if ((a.z < 0) != (b.z < 0)) return clipIntersectBisect(a, b, plane);
    return clipIntersectDiv(a, b, plane);
}

// Starting from the last vertex handles the closing edge. An edge entering adds the crossing then
// its end, one leaving adds only the crossing: a square with one corner outside becomes five
// vertices.
int clipPoly(ClipPoly& poly, ClipPlane plane, bool precise) {
    // Main thread only; the scratch keeps its capacity between polygons.
    static ClipPoly out;
    // The swap leaves the previous result in the scratch, so it is emptied; reserving the
    // four-plane worst case for 255 vertices keeps the pushes from reallocating.
    out.clear();
    out.reserve(kClipCapacity);
    if (poly.empty()) return 0;
    const ClipV* prev = &poly.back();
    bool prevIn = clipInside(*prev, plane);
    for (const ClipV& cur : poly) {
        const bool curIn = clipInside(cur, plane);
        if (curIn) {
            if (!prevIn) out.push_back(clipIntersect(*prev, cur, plane, precise));
            out.push_back(cur);
        } else if (prevIn) {
            out.push_back(clipIntersect(*prev, cur, plane, precise));
        }
        prev = &cur;
        prevIn = curIn;
    }
    poly.swap(out);
    return int(poly.size());
}

}  // namespace mt::render
