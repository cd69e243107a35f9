// Lines clipped at the top and bottom planes: dropped, moved ends, the 4.12
// step rounded half up and the bisection of the precise switch.
#include <gtest/gtest.h>

#include <cmath>

#include "render/clip.h"

namespace r = mt::render;

namespace {

constexpr int32_t kOne = 0x10000;

r::ClipV pt(double x, double y, double z, int slot) {
    return {int32_t(std::lround(x * kOne)), int32_t(std::lround(y * kOne)), int32_t(std::lround(z * kOne)), slot, 0};
}

std::vector<double> xyz(const r::ClipV& v) { return {double(v.x) / kOne, double(v.y) / kOne, double(v.z) / kOne}; }

TEST(ClipLine, MovesEndsOntoTheTopAndBottomPlanes) {
    const struct {
        r::ClipV a, b;
        bool kept;
        std::vector<double> a2, b2;  // expected ends (empty: not moved)
        const char* what;
    } cases[] = {
        {pt(0, 20, 10, 0), pt(5, 30, 10, 1), false, {}, {}, "both above"},
        {pt(0, -20, 10, 0), pt(5, -30, 10, 1), false, {}, {}, "both below"},
        {pt(1, 2, 10, 0), pt(3, -4, 10, 1), true, {}, {}, "inside"},
        {pt(0, -20, 10, 0), pt(0, 0, 10, 1), true, {0, -10, 10}, {}, "first end below"},
        {pt(0, 0, 10, 0), pt(4, 20, 10, 1), true, {}, {2, 10, 10}, "second end above"},
        {pt(6, 20, 10, 0), pt(0, 0, 10, 1), true, {3, 10, 10}, {}, "first end above"},
        {pt(0, 0, 10, 0), pt(-4, -20, 10, 1), true, {}, {-2, -10, 10}, "second end below"},
        {pt(0, -20, 10, 0), pt(0, 20, 10, 1), true, {0, -10, 10}, {0, 10, 10}, "crossing both planes"},
        // 4.12 steps: halfway along x = 3 gives 1.5, rounded half up to 2; along -3, -1.5 to -1.
        {pt(0, 0, 10, 0), pt(3, 20, 10, 1), true, {}, {2, 10, 10}, "half rounds up"},
        {pt(0, 0, 10, 0), pt(-3, 20, 10, 1), true, {}, {-1, 10, 10}, "negative half rounds up"},
        // Rounded distance 0: the end keeps its rounded coordinates.
        {pt(0, 0, 10, 0), pt(1, 10.4, 10, 1), true, {}, {1, 10, 10}, "within a unit of the plane"},
        // Equal rounded distances: z is set from y, x and y stay.
        {pt(0, 5, 5, 0), pt(1, 10.4, 10, 1), true, {}, {1, 10.4, 10.4}, "no fraction to take"},
    };
    for (const auto& c : cases) {
        r::ClipV a = c.a, b = c.b;
        EXPECT_EQ(r::clipLine(a, b, false), c.kept) << c.what;
        if (!c.kept) continue;
        if (c.a2.empty()) {
            EXPECT_EQ(a.slot, 0) << c.what;
            EXPECT_EQ(xyz(a), xyz(c.a)) << c.what;
        } else {
            EXPECT_EQ(a.generated, 1) << c.what;
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(xyz(a)[k], c.a2[k], 1e-4) << c.what;
        }
        if (c.b2.empty()) {
            EXPECT_EQ(xyz(b), xyz(c.b)) << c.what;
        } else {
            EXPECT_EQ(b.slot, -1) << c.what;
            for (int k = 0; k < 3; ++k) EXPECT_NEAR(xyz(b)[k], c.b2[k], 1e-4) << c.what;
        }
    }
}

TEST(ClipLine, PreciseSwitchBisects) {
    r::ClipV a = pt(0, 0, 10, 0), b = pt(3, 21, 10, 1);
    ASSERT_TRUE(r::clipLine(a, b, true));
    EXPECT_EQ(b.z, b.y);
    EXPECT_NEAR(double(b.y) / kOne, 10.0, 1e-4);
    EXPECT_NEAR(double(b.x) / kOne, 30.0 / 21, 1e-4);  // not rounded to whole units
    EXPECT_EQ(xyz(a), xyz(pt(0, 0, 10, 0)));

    // An end behind the eye, below and above at once, with the other end inside.
    r::ClipV c = pt(0, 0, -10, 0), d = pt(0, 0, 10, 1);
    ASSERT_TRUE(r::clipLine(c, d, true));
    EXPECT_TRUE(r::clipInside(c, r::ClipPlane::Top));
    EXPECT_TRUE(r::clipInside(c, r::ClipPlane::Bottom));
}

}  // namespace
