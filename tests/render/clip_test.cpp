// Frustum scale factors, the two intersection rules, Sutherland-Hodgman
// polygon clipping and the scaling around it.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/render_view.h"
#include "render/clip.h"
#include "render/clip_frustum.h"
#include "render/xform.h"

namespace r = mt::render;

namespace {

constexpr int32_t kOne = 0x10000;
using P = r::ClipPlane;

r::ClipV pt(double x, double y, double z, int slot = -1) {
    r::ClipV v;
    v.x = int32_t(std::lround(x * kOne));
    v.y = int32_t(std::lround(y * kOne));
    v.z = int32_t(std::lround(z * kOne));
    v.slot = slot;
    return v;
}

std::vector<int32_t> xyz(const r::ClipV& v) { return {v.x, v.y, v.z}; }

TEST(Clip, FrustumScaleFactors) {
    const struct {
        int half, zoom;
        int shift;
        bool scaleZ;
    } cases[] = {
        {77, 8, 1, true},    // 0.30
        {154, 8, 0, true},   // 0.60
        {100, 8, 1, true},   // 0.39: the default view's vertical
        {160, 8, 0, true},   // 0.625: its horizontal
        {1, 15, 15, true},   // 2^-15
        {0, 8, 16, true},    // r = 0
        {256, 8, 0, false},  // 1.0
        {320, 8, 1, false},  // 1.25
        {512, 8, 1, false},  // 2.0
        {640, 8, 2, false},  // 2.5
        {20000, 0, 15, false},
    };
    for (const auto& c : cases) {
        const r::FrustumScale f = r::pow2Ratio(c.half, c.zoom);
        EXPECT_EQ(f.shift, c.shift) << c.half << '/' << c.zoom;
        EXPECT_EQ(f.scaleZ, c.scaleZ) << c.half << '/' << c.zoom;
    }
    r::frustumUpdate(320, 200, 8);
    EXPECT_EQ(r::frustumScales().h.shift, 0);
    EXPECT_EQ(r::frustumScales().v.shift, 1);
    EXPECT_TRUE(r::frustumScales().v.scaleZ);
    r::frustumUpdate(320, 200, 6);  // 160 / 64 = 2.5
    EXPECT_EQ(r::frustumScales().h.shift, 2);
    EXPECT_FALSE(r::frustumScales().h.scaleZ);
}

TEST(Clip, RoundedPartsAndEdgeFractions) {
    EXPECT_EQ(r::roundedPart(int32_t(2.5 * kOne)), 3);
    EXPECT_EQ(r::roundedPart(int32_t(2.49 * kOne)), 2);
    EXPECT_EQ(r::roundedPart(int32_t(-2.5 * kOne)), -2);  // halves upward
    EXPECT_EQ(r::roundedPart(INT32_MAX), 32768);

    const struct {
        int32_t from, to, t;
    } cases[] = {
        {10, -10, 2048},        // halfway, 4.12
        {-10, 30, 1024},        // a quarter
        {30000, -30000, 2048},  // denominator beyond 16 bits: both halved
        {30000, 29999, 30000},  // quotient beyond 16 bits: numerator halved 12 times
        {0, 5, 0},
        {1, -2, 1365},
    };
    for (const auto& c : cases) EXPECT_EQ(r::edgeFraction(c.from, c.to), c.t) << c.from << ' ' << c.to;
}

TEST(Clip, DivisionIntersectionPerPlane) {
    const struct {
        P plane;
        r::ClipV a, b;
        std::vector<int32_t> expect;
    } cases[] = {
        {P::Top, pt(0, 0, 10), pt(4, 20, 10), {2 * kOne, 10 * kOne, 10 * kOne}},
        {P::Bottom, pt(0, 0, 10), pt(-4, -20, 10), {-2 * kOne, -10 * kOne, 10 * kOne}},
        {P::Left, pt(-30, 0, 10), pt(10, 8, 10), {-10 * kOne, 4 * kOne, 10 * kOne}},
        {P::Right, pt(-10, 2, 10), pt(30, 6, 10), {10 * kOne, 4 * kOne, 10 * kOne}},
        // Coordinates are rounded before interpolating: 0.6 counts as 1.
        {P::Right, pt(0.6, 0, 10), pt(20.6, 4, 10), {}},  // checked below
        // Depth interpolated on the side planes.
        {P::Left, pt(-30, 0, 20), pt(10, 4, 0), {-10 * kOne, 2 * kOne, 10 * kOne}},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        const r::ClipV v = r::clipIntersectDiv(c.a, c.b, c.plane);
        EXPECT_EQ(v.slot, -1);
        EXPECT_EQ(v.generated, 1);
        if (i == 4) {
            // Rounded a.x = 1, b.x = 21: distance 9 and -11, t = 1843; y = 4 * 1843 / 4096.
            EXPECT_EQ(v.y, (1843 * 4) << 4);
            EXPECT_EQ(v.x, v.z);
            continue;
        }
        EXPECT_EQ(xyz(v), c.expect) << i;
    }
}

TEST(Clip, DivisionIntersectionEdgeRules) {
    // Equal rounded distances while the raw points straddle the plane: a copy
    // of the second point (the first is inside).
    const r::ClipV a = pt(1, 5, 5, 7), b = pt(2, 5.4, 5, 8);
    ASSERT_TRUE(r::clipInside(a, P::Top));
    ASSERT_FALSE(r::clipInside(b, P::Top));
    r::ClipV v = r::clipIntersectDiv(a, b, P::Top);
    EXPECT_EQ(xyz(v), xyz(b));
    EXPECT_EQ(v.slot, -1);
    EXPECT_EQ(v.generated, 1);
    v = r::clipIntersectDiv(b, a, P::Top);
    EXPECT_EQ(xyz(v), xyz(b));

    // An edge lying in the bottom plane meets the top plane only at the eye.
    v = r::clipIntersectDiv(pt(3, -10, 10), pt(5, -30, 30), P::Top);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.z, 0);
    v = r::clipIntersectDiv(pt(3, 10, 10), pt(5, 30, 30), P::Bottom);
    EXPECT_EQ(v.y, 0);
    EXPECT_EQ(v.z, 0);
}

TEST(Clip, BisectionLandsOnThePlane) {
    for (P plane : {P::Top, P::Bottom, P::Left, P::Right}) {
        const bool vertical = plane == P::Top || plane == P::Bottom;
        const double s = (plane == P::Top || plane == P::Right) ? 1 : -1;
        // Inside point on the axis, outside point 30 units across the plane at depth 10.
        const r::ClipV in = pt(0, 0, 10);
        const r::ClipV out = vertical ? pt(1, 30 * s, 10) : pt(30 * s, 1, 10);
        const r::ClipV v = r::clipIntersectBisect(in, out, plane);
        EXPECT_TRUE(r::clipInside(v, plane));
        const int32_t across = vertical ? v.y : v.x;
        EXPECT_NEAR(double(across) / kOne, 10 * s, 1e-3);
        EXPECT_EQ(v.z, int32_t(s) * across);
        EXPECT_EQ(v.generated, 1);
    }
    // Precise top and bottom bisect only when the depths straddle the eye.
    const r::ClipV a = pt(0, 0, 10), b = pt(0.3, 20.3, 10);
    EXPECT_EQ(xyz(r::clipIntersect(a, b, P::Top, true)), xyz(r::clipIntersectDiv(a, b, P::Top)));
    const r::ClipV behind = pt(0, 21, -10);
    const r::ClipV v = r::clipIntersect(a, behind, P::Top, true);
    EXPECT_EQ(v.z, v.y);
    EXPECT_NEAR(double(v.y) / kOne, 210.0 / 41, 2e-5);  // the 4.12 fraction is further off
    EXPECT_GT(std::abs(double(r::clipIntersectDiv(a, behind, P::Top).y) / kOne - 210.0 / 41), 1e-4);
    // Huge coordinates: the midpoint halves first instead of overflowing.
    const r::ClipV far = r::clipIntersectBisect(pt(0, 0, 0), r::ClipV{INT32_MAX, 0, 0, -1, 0}, P::Right);
    EXPECT_EQ(far.x, far.z);
}

TEST(Clip, PolygonsAgainstEachPlane) {
    // A square at depth 10 with one corner pushed across each plane in turn.
    const struct {
        P plane;
        std::vector<r::ClipV> in;
        size_t count;
    } cases[] = {
        {P::Top, {pt(0, 0, 10), pt(4, 0, 10), pt(4, 20, 10), pt(0, 4, 10)}, 5},
        {P::Bottom, {pt(0, 0, 10), pt(4, 0, 10), pt(4, -20, 10), pt(0, -4, 10)}, 5},
        {P::Left, {pt(0, 0, 10), pt(-20, 0, 10), pt(-4, 4, 10), pt(0, 4, 10)}, 5},
        {P::Right, {pt(0, 0, 10), pt(20, 0, 10), pt(20, 4, 10), pt(0, 4, 10)}, 4},
    };
    for (const auto& c : cases) {
        r::ClipPoly poly(c.in);
        for (size_t i = 0; i < poly.size(); ++i) poly[i].slot = int32_t(i);
        EXPECT_EQ(r::clipPoly(poly, c.plane, false), int(c.count));
        ASSERT_EQ(poly.size(), c.count);
        for (const r::ClipV& v : poly) {
            EXPECT_TRUE(r::clipInside(v, c.plane));
            EXPECT_EQ(v.slot == -1, v.generated == 1);
        }
    }
    // The first kept original vertex stays first; intersections sit where the edges cross.
    r::ClipPoly tri = {pt(0, 0, 10, 0), pt(30, 0, 10, 1), pt(0, 5, 10, 2)};
    ASSERT_EQ(r::clipPoly(tri, P::Right, false), 4);
    EXPECT_EQ(tri[0].slot, 0);
    EXPECT_EQ(xyz(tri[1]), (std::vector<int32_t>{10 * kOne, 0, 10 * kOne}));
    EXPECT_EQ(tri[2].generated, 1);
    EXPECT_EQ(tri[3].slot, 2);
}

TEST(Clip, CornerWhollyInsideAndWhollyOutside) {
    // A square over the top-right corner is cut by both planes.
    r::ClipPoly poly = {pt(0, 0, 10, 0), pt(30, 0, 10, 1), pt(30, 30, 10, 2), pt(0, 30, 10, 3)};
    EXPECT_EQ(r::clipPoly(poly, P::Top, false), 4);
    EXPECT_EQ(r::clipPoly(poly, P::Right, false), 4);
    for (const r::ClipV& v : poly) {
        EXPECT_TRUE(r::clipInside(v, P::Top));
        EXPECT_TRUE(r::clipInside(v, P::Right));
    }
    EXPECT_EQ(xyz(poly[0]), (std::vector<int32_t>{10 * kOne, 10 * kOne, 10 * kOne}));  // the cut corner
    EXPECT_EQ(poly[2].slot, 0);

    r::ClipPoly outside = {pt(-30, 0, 10), pt(-40, 5, 10), pt(-35, -5, 10)};
    EXPECT_EQ(r::clipPoly(outside, P::Left, false), 0);
    EXPECT_TRUE(outside.empty());
    const r::ClipPoly inside0 = {pt(1, 0, 10, 4), pt(2, 1, 10, 5), pt(0, 2, 10, 6)};
    r::ClipPoly inside = inside0;
    for (P plane : {P::Top, P::Bottom, P::Left, P::Right}) EXPECT_EQ(r::clipPoly(inside, plane, true), 3);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(inside[i].slot, inside0[i].slot);
}

TEST(Clip, DegeneratePolygons) {
    r::ClipPoly empty;
    EXPECT_EQ(r::clipPoly(empty, P::Top, false), 0);
    r::ClipPoly one = {pt(0, 0, 10)};
    EXPECT_EQ(r::clipPoly(one, P::Top, false), 1);
    r::ClipPoly oneOut = {pt(0, 20, 10)};
    EXPECT_EQ(r::clipPoly(oneOut, P::Top, false), 0);
    r::ClipPoly two = {pt(0, 0, 10), pt(0, 20, 10)};  // a segment: out and back
    EXPECT_EQ(r::clipPoly(two, P::Top, false), 3);
    r::ClipPoly same = {pt(0, 20, 10), pt(0, 20, 10), pt(0, 20, 10)};
    EXPECT_EQ(r::clipPoly(same, P::Top, false), 0);
    r::ClipPoly eye = {pt(0, 0, 0), pt(0, 0, 0), pt(0, 0, 0)};  // on every plane: inside
    EXPECT_EQ(r::clipPoly(eye, P::Left, false), 3);
}

TEST(Clip, LargestPolygonsFitTheBuffers) {
    // 255 vertices alternating inside and outside: every plane adds half again.
    r::ClipPoly poly;
    for (int i = 0; i < r::kMaxPolyVerts; ++i) {
        const double a = i * 2 * M_PI / r::kMaxPolyVerts;
        const double rad = (i % 2) ? 40 : 5;
        poly.push_back(pt(rad * std::cos(a), rad * std::sin(a), 10, i));
    }
    const int counts[] = {r::clipPoly(poly, P::Top, false), r::clipPoly(poly, P::Bottom, false),
                          r::clipPoly(poly, P::Left, false), r::clipPoly(poly, P::Right, false)};
    EXPECT_GT(counts[0], r::kMaxPolyVerts);
    for (int n : counts) EXPECT_LE(n, r::kClipCapacity);
    for (const r::ClipV& v : poly)
        for (P plane : {P::Top, P::Bottom, P::Left, P::Right}) EXPECT_TRUE(r::clipInside(v, plane));
    EXPECT_EQ(r::clipGrowth(255), 382);
    r::ClipPoly alternate;
    for (int i = 0; i < r::kMaxPolyVerts; ++i) alternate.push_back(i % 2 ? pt(0, 40, 10) : pt(0, 0, 10));
    EXPECT_EQ(r::clipPoly(alternate, P::Top, false), 382);
}

TEST(Clip, ScalingAroundThePasses) {
    fx::RenderView view;
    r::vertexSlots()[5].x = 0x12345;
    r::vertexSlots()[5].y = -0x54321;
    r::vertexSlots()[5].z = 0x100000;
    r::ClipPoly poly = {r::ClipV{0x12345, -0x54321, 0x100000, 5, 0}, r::ClipV{-8 * kOne, 8 * kOne, 3 * kOne, -1, 1}};
    const r::FrustumScale xy{2, false}, z{3, true}, huge{32, false};
    r::clipScale(poly, xy);
    EXPECT_EQ(xyz(poly[0]), (std::vector<int32_t>{0x48D1, -0x150C9, 0x100000}));
    EXPECT_EQ(xyz(poly[1]), (std::vector<int32_t>{-2 * kOne, 2 * kOne, 3 * kOne}));
    r::clipUnscaleVertical(poly, xy);  // original vertices come back whole from their slots
    EXPECT_EQ(xyz(poly[0]), (std::vector<int32_t>{0x12345, -0x54321, 0x100000}));
    EXPECT_EQ(xyz(poly[1]), (std::vector<int32_t>{-8 * kOne, 8 * kOne, 3 * kOne}));

    r::clipScale(poly, z);
    EXPECT_EQ(poly[1].z, 3 * kOne / 8);
    r::clipUnscaleHorizontal(poly, z);
    EXPECT_EQ(poly[0].z, 0x100000);
    EXPECT_EQ(poly[1].z, 3 * kOne);

    r::clipScale(poly, huge);  // 0 or -1 by sign
    EXPECT_EQ(poly[1].x, -1);
    EXPECT_EQ(poly[1].y, 0);
    r::clipUnscaleHorizontal(poly, huge);
    EXPECT_EQ(poly[1].x, 0);
}

}  // namespace
