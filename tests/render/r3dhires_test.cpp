// The high-resolution frame: its rectangles on the layer and the page, the
// projection, thick lines and dots, the layer as 2D target, and the settings
// it activates the layer with.
#include "render/r3dhires.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/render_scene.h"
#include "platform/base/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/hires_layer.h"
#include "render/frame.h"

namespace r = mt::render;

namespace {

// One unit in the 16.16 coordinates HiFrame::project takes; the rows below build whole units from
// it.
constexpr int32_t kHiOne = 1 << 16;

// A rectangle as origin and size, so the frame's inclusive layer corners and its page fields
// compare in one form.
struct Rect {
    int x, y, w, h;
    bool operator==(const Rect&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Rect& r) {
    return os << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}

// Turns the inclusive corners into a width and height: columns 0..639 give w = 640.
Rect layerRect(const r::HiFrame& f) {
    return {f.layerX0, f.layerY0, f.layerX1 - f.layerX0 + 1, f.layerY1 - f.layerY0 + 1};
}
Rect pageRect(const r::HiFrame& f) { return {f.pageX, f.pageY, f.pageW, f.pageH}; }

// Without an enhanced spec on the scene, begin records the page rectangle but leaves the frame
// inactive. No layer is made, beginDraw leaves the drawing target null, and end leaves the fixture
// without a layer.
TEST(HiFrame, OriginalPresetStaysOnThePage) {
    fx::RenderScene scene;
    r::HiFrame& f = r::hiFrame();
    f.begin(10, 20, 100, 50, 59, 44, 8, 0, 0, 0, true);
    EXPECT_FALSE(f.active);
    EXPECT_EQ(pageRect(f), (Rect{10, 20, 100, 50}));
    EXPECT_EQ(r::hiResLayerForDrawPage(), nullptr);
    f.beginDraw();
    EXPECT_EQ(mt::gfx().target, nullptr);
    f.end();
    EXPECT_EQ(fx::RenderScene::layer(), nullptr);
}

// Each spec is begun with a view rectangle and compared on the layer, the page rectangle, the
// rounded centre and the line width. In both scale rows the layer is the view times the scale, so
// at 3x (20, 10, 100, 50) becomes (60, 30, 300, 150). At a 1920 x 1080 output with the wide view
// off, the layer is 1440 wide and centred: (1920 - 1440) / 2 = 240. With no HUD over a 150-row
// view, it keeps 1080 * 150 / 200 = 810 rows.
TEST(HiFrame, RectanglesOnTheLayerAndThePage) {
    const fx::EnhancedSpec k2x{.renderScale = 2}, k3x{.renderScale = 3};
    const fx::EnhancedSpec kWide{.renderScale = 0, .outputW = 1920, .outputH = 1080};
    fx::EnhancedSpec k43 = kWide, kFull = kWide;
    k43.wideView = false;
    kFull.fullScreen3d = true;
    const struct {
        const char* what;
        fx::EnhancedSpec spec;
        bool hudOver;
        Rect view, layer, page;
        int cx, cy, lineWidth;
    } cases[] = {
        {"2x, whole page", k2x, false, {0, 0, 320, 200}, {0, 0, 640, 400}, {0, 0, 320, 200}, 319, 199, 2},
        {"3x, a window", k3x, false, {20, 10, 100, 50}, {60, 30, 300, 150}, {20, 10, 100, 50}, 208, 103, 3},
        {"1920x1080, wide view", kWide, false, {0, 0, 320, 200}, {0, 0, 1920, 1080}, {-54, 0, 428, 200}, 957, 537, 5},
        {"1920x1080, 4:3 only", k43, false, {0, 0, 320, 200}, {240, 0, 1440, 1080}, {0, 0, 320, 200}, 957, 537, 5},
        // Full height: the view grows to all 200 rows, symmetric about the
        // centre row 74 of the view above the HUD.
        {"full height", kFull, true, {0, 0, 320, 150}, {0, 0, 1920, 1080}, {-54, -51, 428, 251}, 957, 402, 5},
        {"no HUD over it", kFull, false, {0, 0, 320, 150}, {0, 0, 1920, 810}, {-54, 0, 428, 150}, 957, 402, 5},
    };
    // A fresh scene per row, so no layer or setting carries over from the row before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fx::RenderScene scene;
        scene.enhanced(c.spec);
        r::HiFrame& f = r::hiFrame();
        const Rect& v = c.view;
        // The centre passed is the midpoint of the view's columns and rows, rounded down: (0 +
        // 319) / 2 = 159 and (0 + 199) / 2 = 99 for the whole page.
        f.begin(v.x, v.y, v.w, v.h, (2 * v.x + v.w - 1) / 2, (2 * v.y + v.h - 1) / 2, 8, 0, 0, 0, c.hudOver);
        ASSERT_TRUE(f.active);
        EXPECT_EQ(layerRect(f), c.layer);
        EXPECT_EQ(pageRect(f), c.page);
        EXPECT_EQ(f.centreX, c.cx);
        EXPECT_EQ(f.centreY, c.cy);
        EXPECT_EQ(f.lineWidth, c.lineWidth);
        // The drawing target spans the layer's full width, and its row length adds nothing past
        // it.
        EXPECT_EQ(f.target.width, f.layer->width);
        EXPECT_EQ(f.target.rowLength(), f.layer->width);
    }
}

// layerRenderScale maps the setting to the nearest value it takes: 5 becomes 4, 7 and anything
// larger become 6, negative values become 1, and 0 stays 0. With the setting at 100000, the layer
// made for the page is 320 * 6 by 200 * 6.
TEST(HiFrame, RenderScaleOutsideTheSettingsSetIsTakenAsTheNearest) {
    fx::RenderScene scene;
    scene.enhanced({.renderScale = 2});
    const struct {
        int setting, scale;
    } cases[] = {{0, 0}, {1, 1}, {2, 2}, {5, 4}, {6, 6}, {7, 6}, {100000, 6}, {-3, 1}, {INT32_MIN, 1}};
    for (const auto& c : cases) {
        mt::settings().render_scale = c.setting;
        EXPECT_EQ(r::layerRenderScale(), c.scale) << c.setting;
    }
    mt::settings().render_scale = 100000;
    const mt::HiResLayer* l = r::hiResLayerForDrawPage();
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->width, 1920);
    EXPECT_EQ(l->height, 1200);
}

// At 2x over the whole page, the exact centre is 318.5, 198.5, rounded to 319, 199 for a point at
// the eye. Zero depth sends X to ±32000 by its sign, and Y to 32000 when negative and -32000 when
// positive. The extreme inputs end at 32000 on both axes.
TEST(HiFrame, ProjectionCentreAndClamps) {
    fx::RenderScene scene;
    scene.enhanced({.renderScale = 2});
    r::HiFrame& f = r::hiFrame();
    f.begin(0, 0, 320, 200, 159, 99, 8, 0, 0, 0, false);
    const struct {
        int32_t x, y, z;
        int16_t sx, sy;
    } cases[] = {
        {0, 0, 0, 319, 199},  // the rounded centre
        {5, 0, 0, 32000, 199},
        {-5, 7, 0, -32000, -32000},
        {0, -1, 0, 319, 32000},
        {10 * kHiOne, 0, 100 * kHiOne, 370, 199},  // 256 * 2 * 10 / 100 + 318.5 = 369.7
        {0, 10 * kHiOne, 100 * kHiOne, 319, 147},  // 198.5 - 51.2
        {INT32_MAX, INT32_MIN, 1, 32000, 32000},
        {INT32_MIN, INT32_MAX, -1, 32000, 32000},
    };
    for (const auto& c : cases) {
        int16_t sx = 0, sy = 0;
        f.project(c.x, c.y, c.z, sx, sy);
        EXPECT_EQ(sx, c.sx) << c.x << " " << c.y << " " << c.z;
        EXPECT_EQ(sy, c.sy) << c.x << " " << c.y << " " << c.z;
    }
    // The page mappings halve layer positions at 2x: 319 → 159 and 198 → 99. -40000 gives -20000,
    // with no clamp on the way back.
    EXPECT_EQ(f.toPageX(319), 159);
    EXPECT_EQ(f.toPageY(198), 99);
    EXPECT_EQ(f.toPageX(-40000), -20000);
}

// For scales 2 and 3, lines and points are drawn thick. A flat line repeats in rows, a steep one
// in columns, and a point fills a scale-by-scale square. The colours passed as 0xFF05 to 0xFF07
// read back from the layer as 5 to 7.
TEST(HiFrame, LinesAndDotsAsWideAsTheScale) {
    for (int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        fx::RenderScene scene;
        scene.enhanced({.renderScale = scale});
        r::HiFrame& f = r::hiFrame();
        f.begin(0, 0, 320, 200, 159, 99, 8, 0, 0, 0, false);
        f.beginDraw();
        f.line(100, 50, 200, 60, 0xFF05);    // flat: copies one row apart
        f.line(300, 100, 310, 200, 0xFF06);  // steep: copies one column apart
        f.point(400, 300, 0xFF07);
        f.end();
        // Width 2 draws at offsets 0 and 1, width 3 at -1, 0 and 1.
        const int lo = scale == 2 ? 0 : -1, hi = 1;
        EXPECT_EQ(fx::RenderScene::layerAt(100, 50 + lo), 5);
        EXPECT_EQ(fx::RenderScene::layerAt(100, 50 + hi), 5);
        // One row or column past each edge stays empty, so the thickness is exactly the scale.
        EXPECT_EQ(fx::RenderScene::layerAt(100, 50 + lo - 1), 0);
        EXPECT_EQ(fx::RenderScene::layerAt(100, 50 + hi + 1), 0);
        EXPECT_EQ(fx::RenderScene::layerAt(300 + lo, 100), 6);
        EXPECT_EQ(fx::RenderScene::layerAt(300 + hi, 100), 6);
        EXPECT_EQ(fx::RenderScene::layerAt(300 + lo - 1, 100), 0);
        // The dot's bounding box and cell count: 4 cells at 2x, 9 at 3x.
        EXPECT_EQ(fx::RenderScene::layerBoxOf(7), (std::vector<int>{400 + lo, 300 + lo, 400 + hi, 300 + hi}));
        EXPECT_EQ(fx::RenderScene::layerCount(7), scale * scale);
    }
}

// The horizon on a 2x layer: a level one through page row 99 puts the band
// of page rows 98.5..99.5 (layer rows 198 and 199) in the ground colour.
TEST(HiFrame, SkyGroundByPitch) {
    // Each case fills a 2x layer from the pitch and a horizon point, then checks all 400 rows at
    // the first and last columns. Looking level at a far point puts sky above row 198 and ground
    // from it down, and pitch 1440 turns that over. A point at the camera, or a centre far off the
    // page, leaves the pitch alone to decide the fill.
    constexpr uint8_t kSky = 3, kGround = 7;
    const struct {
        const char* what;
        int32_t point[3];
        int16_t pitch;
        uint8_t top, band, bottom;
    } cases[] = {
        {"level", {0, 0, 30000 * kHiOne}, 0, kSky, kGround, kGround},
        {"upside down", {0, 0, 30000 * kHiOne}, 1440, kGround, kGround, kSky},
        {"at the camera, looking up", {0, 0, 0}, 100, kSky, kSky, kSky},
        {"at the camera, looking down", {0, 0, 0}, 1440, kGround, kGround, kGround},
        {"centre far off the page", {0, 30000 * kHiOne, 100 * kHiOne}, 2000, kGround, kGround, kGround},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fx::RenderScene scene;
        scene.enhanced({.renderScale = 2});
        r::HiFrame& f = r::hiFrame();
        f.begin(0, 0, 320, 200, 159, 99, 8, 0, 0, 0, false);
        f.beginDraw();
        f.skyGround(c.point, kGround, kSky, 0, c.pitch);
        f.end();
        for (int y = 0; y < 400; ++y) {
            const uint8_t want = y < 198 ? c.top : y < 200 ? c.band : c.bottom;
            // ASSERT ends a case at its first wrong row instead of reporting up to 400 of them.
            ASSERT_EQ(fx::RenderScene::layerAt(0, y), want) << y;
            ASSERT_EQ(fx::RenderScene::layerAt(639, y), want) << y;
        }
    }
}

TEST(HiFrame, LayerAsTheTwoDimensionalTarget) {
    fx::RenderScene scene;
    scene.enhanced({.renderScale = 2});
    mt::HiResLayer* l = r::hiResLayerForDrawPage();
    ASSERT_NE(l, nullptr);
    mt::Gfx& g = mt::gfx();
    g.setClip(10, 20, 30, 40);
    mt::Bitmap bm, other;
    ASSERT_TRUE(r::layerTargetBegin(*l, bm));
    EXPECT_EQ(g.target, &bm);
    EXPECT_EQ(g.clipX0, 20);
    EXPECT_EQ(g.clipY0, 40);
    EXPECT_EQ(g.clipX1, 79);
    EXPECT_EQ(g.clipY1, 119);
    EXPECT_FALSE(r::layerTargetBegin(*l, other)) << "no nesting";
    EXPECT_EQ(g.target, &bm);
    // The whole-layer fill lands only inside the scaled clip, and the page itself stays untouched.
    g.fillRect(0, 0, 640, 400, 0xFF09);
    r::layerTargetEnd();
    EXPECT_EQ(g.target, nullptr);
    EXPECT_EQ(g.clipX0, 10);
    EXPECT_EQ(g.clipY1, 59);
    EXPECT_EQ(fx::RenderScene::layerBoxOf(9), (std::vector<int>{20, 40, 79, 119}));
    EXPECT_EQ(fx::RenderScene::at(20, 40), 0) << "the page is not drawn on";

    // layerShowPage marks all of the layer as covered and widens its fill bounds to the last
    // column and row.
    r::layerShowPage(*l);
    EXPECT_TRUE(std::all_of(l->coverage.begin(), l->coverage.end(), [](uint8_t c) { return c == 1; }));
    EXPECT_EQ(l->fillX1, 639);
    EXPECT_EQ(l->fillY1, 399);
    // Puts a whole-page clip back on mt::gfx() after the test's own clip.
    g.setClip(0, 0, 320, 200);
}

}  // namespace
