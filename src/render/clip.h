#pragma once
// Cutting polygons and lines at the planes of the view pyramid in camera
// space, before they are projected. Coordinates are first scaled by powers of
// two (clip_frustum.h) so that the planes are |x| = z and |y| = z. Two
// intersection rules: the original's 16-bit one on rounded coordinates with a
// 4.12 edge fraction, and a 32-bit bisection for the precise switch.
#include <cstdint>
#include <vector>

namespace mt::render {

struct ClipV {
    int32_t x = 0, y = 0, z = 0;  // 16.16 camera space (scaled while clipping)
    int32_t slot = -1;            // vertex slot, -1 for a generated vertex
    uint8_t generated = 0;
};

enum class ClipPlane : uint8_t { Top, Bottom, Left, Right };

// The most vertices a polygon record can name.
constexpr int kMaxPolyVerts = 255;
// One plane turns n vertices into at most n + n / 2 (every other vertex
// outside, each crossing adding one); a polygon meets at most four planes.
constexpr int clipGrowth(int n) { return n + n / 2; }
constexpr int kClipCapacity = clipGrowth(clipGrowth(clipGrowth(clipGrowth(kMaxPolyVerts))));

using ClipPoly = std::vector<ClipV>;

// Inside tests on the scaled coordinates: top z >= y, bottom z >= -y, left z >= -x, right z >= x.
bool clipInside(const ClipV& v, ClipPlane plane);
// The original's rounded coordinate: the integer part plus bit 15.
constexpr int32_t roundedPart(int32_t v) { return (v >> 16) + ((v >> 15) & 1); }
// The 4.12 fraction of the way from the point at distance `from` to the one
// at distance `to` where the distance is 0 (the original's 16-bit division).
int32_t edgeFraction(int32_t from, int32_t to);
// The new vertex on the edge from a (previous) to b (current).
ClipV clipIntersectDiv(const ClipV& a, const ClipV& b, ClipPlane plane);
ClipV clipIntersectBisect(const ClipV& a, const ClipV& b, ClipPlane plane);
// The precise switch bisects left and right always, top and bottom only when
// the depths have different signs; otherwise the division rule.
ClipV clipIntersect(const ClipV& a, const ClipV& b, ClipPlane plane, bool precise);

// Sutherland-Hodgman against one plane; the result replaces `poly` and its
// vertex count is returned (0: nothing left).
int clipPoly(ClipPoly& poly, ClipPlane plane, bool precise);

// Clips the segment a-b (vertically scaled) to the top and bottom planes;
// false when it is dropped. Moved ends are marked generated.
bool clipLine(ClipV& a, ClipV& b, bool precise);

}  // namespace mt::render
