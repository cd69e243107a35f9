// Page and precise projection with their saturation rules, the slot cache,
// the layer dispatch and the floating-point world projection.
#include <gtest/gtest.h>

#include "fixtures/render_view.h"
#include "render/project.h"
#include "render/r3dhires.h"
#include "render/xform.h"

namespace r = mt::render;

namespace {

// One whole unit in the 16.16 values the projections take. The low 16 bits are fraction, as the
// "fractions are dropped" row shows, so multiples of this unit keep the integer parts exact.
constexpr int32_t kProjOne = 0x10000;

// Screen point held as int so gtest can compare rows with the defaulted == and print a failing
// pair with the operator below.
struct Projected {
    int x, y;
    bool operator==(const Projected&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Projected& p) { return os << '(' << p.x << ", " << p.y << ')'; }

// Packs the three coordinates into the array projectPage reads and returns its two 16-bit outputs.
// precise below does the same for projectPrecise.
Projected page(int32_t x, int32_t y, int32_t z) {
    const int32_t p[3] = {x, y, z};
    int16_t sx, sy;
    r::projectPage(p, sx, sy);
    return {sx, sy};
}

Projected precise(int32_t x, int32_t y, int32_t z) {
    const int32_t p[3] = {x, y, z};
    int16_t sx, sy;
    r::projectPrecise(p, sx, sy);
    return {sx, sy};
}

// Each row sets its own centre and zoom, then projects one point. Worked row: zoom 8, X = 3, Y =
// 2, Z = 2 widens 3 to 771 and 2 to 514. X lands at 159 + 771 / 2 = 544, and Y at 99 - 514 / 2 =
// -158, since positive Y goes up the screen. Below zoom 8 the widened value is shifted right; at
// zoom 5 the integer part is shifted left instead, so 3 gives 3 << 5 = 96.
TEST(Project, PageProjectionTable) {
    fx::RenderView view;
    const struct {
        int cx, cy, zoom;
        int32_t x, y, z;
        Projected expect;
        const char* what;
    } cases[] = {
        {159, 99, 8, 1 * kProjOne, 0, 1 * kProjOne, {159 + 257, 99}, "zoom 8 widens 1 to 257"},
        {159, 99, 8, -1 * kProjOne, 0, 1 * kProjOne, {158, 99}, "-1 widens to -1 (its low byte is 255)"},
        {159, 99, 8, 3 * kProjOne, 2 * kProjOne, 2 * kProjOne, {159 + 385, 99 - 257}, "771 / 2 and 514 / 2"},
        {159, 99, 9, 1 * kProjOne, 0, 1 * kProjOne, {159 + 514, 99}, "zoom 9 doubles the widened value"},
        {159, 99, 7, 1 * kProjOne, 1 * kProjOne, 1 * kProjOne, {159 + 128, 99 - 128}, "zoom 7: 257 >> 1"},
        {159, 99, 6, 4 * kProjOne, 0, 1 * kProjOne, {159 + 257, 99}, "zoom 6: 1028 >> 2"},
        {159, 99, 5, 3 * kProjOne, -1 * kProjOne, 1 * kProjOne, {159 + 96, 99 + 32}, "zoom 5 shifts the integer part"},
        {159, 99, 0, 7 * kProjOne, 0, 2 * kProjOne, {162, 99}, "truncating division"},
        {159, 99, 0, -7 * kProjOne, 0, 2 * kProjOne, {156, 99}, "truncating toward zero"},
        {159, 99, 8, 5 * kProjOne + 0xFFFF, 0, kProjOne + 0xFFFF, {159 + 1285, 99}, "fractions are dropped"},
        // Depth below one unit: the sign alone decides.
        {159, 99, 8, 3 * kProjOne, 0, kProjOne / 2, {10000, 99}, "X >= 1.0"},
        {159, 99, 8, kProjOne / 2, kProjOne, 0, {159, 10000}, "0 <= X < 1.0; Yi > 0 goes down"},
        {159, 99, 8, -1, -kProjOne, kProjOne - 1, {-10000, -10000}, "X < 0, Yi < 0"},
        // Saturation.
        {159, 99, 8, 32767 * kProjOne, 0, kProjOne, {159 + 0x7F00, 99}, "quotient beyond 16 bits"},
        {159, 99, 8, -32767 * kProjOne, 0, kProjOne, {159 - 0x7F00, 99}, "negative quotient"},
        {159, 99, 8, 32767 * kProjOne, 0, -kProjOne, {159 - 0x7F00, 99}, "sign of X / Z"},
        {159, 99, 8, 0, 32767 * kProjOne, kProjOne, {159, 99 - 0x7F00}, "vertical quotient"},
        {159, 99, 8, 0, -32767 * kProjOne, -kProjOne, {159, 99 - 0x7F00}, "vertical, sign of the quotient"},
        {1000, 1000, 0, 32000 * kProjOne, -32000 * kProjOne, kProjOne, {0x7F00, 0x7F00}, "sums beyond 16 bits"},
        {-1000, -1000, 0, -32000 * kProjOne, 32000 * kProjOne, kProjOne, {0x7F00, 0x7F00}, "negative sums too"},
    };
    // The view is set per row because rows differ in centre and zoom, and what names the failing
    // row. Offsets beyond 16 bits expect ±0x7F00 from the centre. Rows whose sum with the centre
    // leaves 16 bits expect 0x7F00, whichever way the sum went.
    for (const auto& c : cases) {
        r::projSetView(c.cx, c.cy, c.zoom);
        EXPECT_EQ(page(c.x, c.y, c.z), c.expect) << c.what;
    }
}

// The centre stays at (159, 99) and only zoom varies. Zoom 8 turns 1 / 2 into 128, zooms 0 and 1
// both give 1 / 1 → 2, and zooms 14 and 15 both give 1 / 8 → 2048. Zero depth sends a point to
// ±0x7F00 by its signs, or to the centre when it sits at the eye.
TEST(Project, PreciseProjectionTable) {
    fx::RenderView view;
    const struct {
        int zoom;
        int32_t x, y, z;
        Projected expect;
        const char* what;
    } cases[] = {
        {8, kProjOne, kProjOne, 2 * kProjOne, {159 + 128, 99 - 128}, "half at zoom 8"},
        {8, -3 * kProjOne, 0, kProjOne, {159 - 768, 99}, "signs"},
        {8, 3 * kProjOne, 3 * kProjOne, -kProjOne, {159 - 768, 99 + 768}, "negative depth"},
        {1, kProjOne, 0, kProjOne, {161, 99}, "zoom 1 shifts by 1"},
        {0, kProjOne, 0, kProjOne, {161, 99}, "zoom 0 shifts by 1 as well"},
        {14, kProjOne, 0, 8 * kProjOne, {159 + 2048, 99}, "zoom 14"},
        {15, kProjOne, 0, 8 * kProjOne, {159 + 2048, 99}, "above 13 the shift stays 14"},
        {8, 7, 0, 3 * kProjOne, {159, 99}, "tiny ratio"},
        {8, 1000 * kProjOne, 0, kProjOne, {159 + 0x7F00, 99}, "overflow in the doublings"},
        {8, 200 * kProjOne, 0, kProjOne, {0x7F00, 99}, "quotient kept undivided, then saturated"},
        {8, kProjOne, -kProjOne, 0, {159 + 0x7F00, 99 + 0x7F00}, "zero depth: the signs alone"},
        {8, 0, 0, 0, {159, 99}, "zero depth at the eye"},
    };
    for (const auto& c : cases) {
        r::projSetView(159, 99, c.zoom);
        EXPECT_EQ(precise(c.x, c.y, c.z), c.expect) << c.what;
    }
    // Extreme divisors end: no zero-divisor loop, no 32-bit overflow.
    r::projSetView(159, 99, 8);
    // These run with zoom 8 in force. A ratio of one, INT32_MIN / INT32_MIN, comes back as 256,
    // zero over zero gives 0, and both 5 / 0 and INT32_MAX / 1 give 0x7F00.
    EXPECT_EQ(r::divPrecise(0, 0), 0);
    EXPECT_EQ(r::divPrecise(5, 0), 0x7F00);
    EXPECT_EQ(r::divPrecise(INT32_MIN, INT32_MIN), 256);
    EXPECT_EQ(r::divPrecise(INT32_MAX, 1), 0x7F00);
}

// projSetView holds the zoom inside 0..kMaxZoom: frameZoom reads 40 back as kMaxZoom and -3 as 0.
// At zoom 0 a 5 / 1 ratio projects to 5 with no shift.
TEST(Project, ZoomIsHeldToWhatTheArithmeticCarries) {
    fx::RenderView view;
    r::projSetView(0, 0, 40);
    EXPECT_EQ(r::frameZoom(), r::kMaxZoom);
    EXPECT_EQ(page(32767 * kProjOne, 0, kProjOne).x, 0x7F00);  // 32767 widened and shifted by 7 still fits 32 bits
    r::projSetView(0, 0, -3);
    EXPECT_EQ(r::frameZoom(), 0);
    EXPECT_EQ(page(5 * kProjOne, 0, kProjOne).x, 5);
}

// Slot 3 is filled by hand and reached through projectSlot, whose result the slot keeps until px
// is reset.
TEST(Project, DispatchAndSlotCache) {
    fx::RenderView view;
    r::VertexSlot& s = r::vertexSlots()[3];
    s.x = 2 * kProjOne;
    s.y = 0;
    s.z = 3 * kProjOne;  // page: 514 / 3 = 171; precise: 512 / 3 = 170
    int16_t x, y;
    r::projectSlot(3 + 128, x, y);  // indices wrap at 128
    EXPECT_EQ(x, 159 + 171);
    s.x = 0;  // the stored projection stands until the slot is reset
    r::projectSlot(3, x, y);
    EXPECT_EQ(x, 159 + 171);
    // Setting px to kNotProjected is what makes the next call project again. With precise set on
    // the view, the slot goes through the precise path and gives 170 instead of the page's 171.
    s.px = r::kNotProjected;
    r::projView().precise = true;
    s.x = 2 * kProjOne;
    r::projectSlot(3, x, y);
    EXPECT_EQ(x, 159 + 170);

    // An active layer frame projects; the same frame inactive leaves the page's.
    r::HiFrame& f = r::hiFrame();
    // With the frame active, projectVert scales the page offset by the frame's scale and adds the
    // exact centre. 1 / 2 at zoom 8 is 128; times 2.5 is 320; plus 400.25 rounds to 720. Y is 250
    // - 128 * 1.0. projectionCentreX reads centreX (400), not the exact centre, and frameScale
    // gives 3 here.
    f.active = true;
    f.zoom = 8;
    f.scaleX = 2.5;
    f.scaleY = 1.0;
    f.exactCentreX = 400.25;
    f.exactCentreY = 250.0;
    f.centreX = 400;
    r::projectVert(kProjOne, kProjOne, 2 * kProjOne, x, y);
    EXPECT_EQ(x, 400 + 320);  // 256 * 2.5 / 2 + 400.25, rounded
    EXPECT_EQ(y, 250 - 128);
    EXPECT_EQ(r::frameScale(), 3);
    EXPECT_EQ(r::projectionCentreX(), 400);
    // Turning the same frame off returns projectVert, frameScale and projectionCentreX to the
    // page: centre 159, scale 1.
    f.active = false;
    r::projectVert(kProjOne, kProjOne, 2 * kProjOne, x, y);
    EXPECT_EQ(x, 159 + 128);
    EXPECT_EQ(r::frameScale(), 1);
    EXPECT_EQ(r::projectionCentreX(), 159);
}

TEST(Project, WorldPointsThroughTheCameraMatrix) {
    fx::RenderView view;
    r::ProjView& v = r::projView();
    v.camX = 1000;
    v.camY = 2000;
    v.camZ = 3000;
    double x = 0, y = 0, depth = 0;
    EXPECT_FALSE(r::projectWorld(1000, 2000, 3000, x, y, &depth));         // at the camera
    EXPECT_FALSE(r::projectWorld(1000, 2000, 3000 - 256, x, y, nullptr));  // behind
    ASSERT_TRUE(r::projectWorld(1000 + 256 * 10, 2000 - 256 * 5, 3000 + 256 * 100, x, y, &depth));
    EXPECT_DOUBLE_EQ(depth, 100.0);
    EXPECT_DOUBLE_EQ(x, 159 + 25.6);
    EXPECT_DOUBLE_EQ(y, 99 + 12.8);

    // An active frame scales the same offsets per axis and adds its exact centres: 25.6 * 2 = 51.2
    // and 12.8 * 3 = 38.4.
    r::HiFrame& f = r::hiFrame();
    f.active = true;
    f.scaleX = 2;
    f.scaleY = 3;
    f.exactCentreX = 640.5;
    f.exactCentreY = 300.25;
    ASSERT_TRUE(r::projectWorld(1000 + 256 * 10, 2000 - 256 * 5, 3000 + 256 * 100, x, y, nullptr));
    EXPECT_DOUBLE_EQ(x, 640.5 + 51.2);
    EXPECT_DOUBLE_EQ(y, 300.25 + 38.4);
}

}  // namespace
