// Lines clipped at the top and bottom planes: dropped, moved ends, the 4.12
// step rounded half up and the bisection of the precise switch.
#include <gtest/gtest.h>

#include <cmath>

#include "render/clip.h"

namespace r = mt::render;

namespace {

constexpr int32_t kLineOne = 0x10000;

r::ClipV linePt(double x, double y, double z, int slot) {
    return {int32_t(std::lround(x * kLineOne)), int32_t(std::lround(y * kLineOne)), int32_t(std::lround(z * kLineOne)), slot, 0};
}

std::vector<double> lineXyz(const r::ClipV& v) { return {double(v.x) / kLineOne, double(v.y) / kLineOne, double(v.z) / kLineOne}; }

TEST(ClipLine, MovesEndsOntoTheTopAndBottomPlanes) {
    const struct {
        r::ClipV a, b;
        bool kept;
        std::vector<double> a2, b2;  // expected ends (empty: not moved)
        const char* what;
    } cases[] = {
        {linePt(0, 20, 10, 0), linePt(5, 30, 10, 1), false, {}, {}, "both above"},
        {linePt(0, -20, 10, 0), linePt(5, -30, 10, 1), false, {}, {}, "both below"},
        {linePt(1, 2, 10, 0), linePt(3, -4, 10, 1), true, {}, {}, "inside"},
        {linePt(0, -20, 10, 0), linePt(0, 0, 10, 1), true, {0, -10, 10}, {}, "first end below"},
        {linePt(0, 0, 10, 0), linePt(4, 20, 10, 1), true, {}, {2, 10, 10}, "second end above"},
        {linePt(6, 20, 10, 0), linePt(0, 0, 10, 1), true, {3, 10, 10}, {}, "first end above"},
        {linePt(0, 0, 10, 0), linePt(-4, -20, 10, 1), true, {}, {-2, -10, 10}, "second end below"},
        {linePt(0, -20, 10, 0), linePt(0, 20, 10, 1), true, {0, -10, 10}, {0, 10, 10}, "crossing both planes"},
        // 4.12 steps: halfway along x = 3 gives 1.5, rounded half up to 2; along -3, -1.5 to -1.
        {linePt(0, 0, 10, 0), linePt(3, 20, 10, 1), true, {}, {2, 10, 10}, "half rounds up"},
        {linePt(0, 0, 10, 0), linePt(-3, 20, 10, 1), true, {}, {-1, 10, 10}, "negative half rounds up"},
        // Rounded distance 0: the end keeps its rounded coordinates.
        {linePt(0, 0, 10, 0), linePt(1, 10.4, 10, 1), true, {}, {1, 10, 10}, "within a unit of the plane"},
        // Equal rounded distances: z is set from y, x and y stay.
        {linePt(0, 5, 5, 0), linePt(1, 10.4, 10, 1), true, {}, {1, 10.4, 10.4}, "no fraction to take"},
    };
    for (const auto& c : cases) {
        r::ClipV a = c.a, b = c.b;
        EXPECT_EQ(r::clipLine(a, b, false), c.kept) << c.what;
        if (!c.kept) continue;
        if (c.a2.empty()) {
            EXPECT_EQ(a.slot, 0) << c.what;
            EXPECT_EQ(lineXyz(a), lineXyz(c.a)) << c.what;
        } else {
            EXPECT_EQ(a.generated, 1) << c.what;
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(lineXyz(a)[k], c.a2[k], 1e-4) << c.what;
        }
        if (c.b2.empty()) {
            EXPECT_EQ(lineXyz(b), lineXyz(c.b)) << c.what;
        } else {
            EXPECT_EQ(b.slot, -1) << c.what;
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(lineXyz(b)[k], c.b2[k], 1e-4) << c.what;
        }
    }
}

TEST(ClipLine, PreciseSwitchBisects) {
    r::ClipV a = linePt(0, 0, 10, 0), b = linePt(3, 21, 10, 1);
    ASSERT_TRUE(r::clipLine(a, b, true));
    EXPECT_EQ(b.z, b.y);
    EXPECT_NEAR(double(b.y) / kLineOne, 10.0, 1e-4);
    EXPECT_NEAR(double(b.x) / kLineOne, 30.0 / 21, 1e-4);  // not rounded to whole units
    EXPECT_EQ(lineXyz(a), lineXyz(linePt(0, 0, 10, 0)));

    // An end behind the eye, below and above at once, with the other end inside.
    r::ClipV c = linePt(0, 0, -10, 0), d = linePt(0, 0, 10, 1);
    ASSERT_TRUE(r::clipLine(c, d, true));
    EXPECT_TRUE(r::clipInside(c, r::ClipPlane::Top));
    EXPECT_TRUE(r::clipInside(c, r::ClipPlane::Bottom));
}

}  // namespace
