// Whole frames: renderView over synthetic worlds of cube models, checked by
// the pixels of the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "fixtures/render_scene.h"
#include "render/data_segment.h"
#include "render/model.h"
#include "render/proj_cache.h"
#include "render/frame.h"
#include "render/view.h"
#include "render/world.h"

namespace r = mt::render;
namespace g = mt::game;

namespace {

constexpr uint8_t kViewSky = 3, kViewGround = 7, kViewOld = 9;

class RenderViewTest : public testing::Test {
   protected:
    int frame(const g::Camera& cam = fx::RenderScene::camera()) {
        fx::RenderScene::clearPage(kViewOld);
        return r::renderView(cam, false);
    }
    // Stride 2 tests half the world's lists a frame: by the second frame every
    // visible object is drawn, the ones of the first from the view list.
    int settle(const g::Camera& cam = fx::RenderScene::camera()) {
        frame(cam);
        return frame(cam);
    }
    static int countOf(uint8_t colour) {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) n += fx::RenderScene::at(x, y) == colour;
        return n;
    }

    fx::RenderScene scene_;
};

TEST_F(RenderViewTest, WithoutABuiltWorldNothingIsDrawn) {
    scene_.addCube({});
    ASSERT_TRUE(scene_.load());
    fx::RenderScene::clearPage(kViewOld);
    const uint32_t before = fx::RenderScene::checksum();
    EXPECT_EQ(r::renderView(fx::RenderScene::camera(), false), r::kRenderOk);
    EXPECT_EQ(fx::RenderScene::checksum(), before);
    scene_.begin(kViewSky, kViewGround);  // open but not ended
    EXPECT_EQ(frame(), r::kRenderOk);
    EXPECT_EQ(countOf(kViewOld), 64000);
}

TEST_F(RenderViewTest, LevelCameraPutsTheHorizonOnTheCentreRow) {
    scene_.addCube({});
    ASSERT_TRUE(scene_.load());
    scene_.begin(kViewSky, kViewGround);
    scene_.end();
    EXPECT_EQ(frame(), r::kRenderOk);
    for (int y = 0; y < 200; ++y) ASSERT_EQ(fx::RenderScene::at(y, y), y < 99 ? kViewSky : kViewGround) << y;
    EXPECT_EQ(countOf(kViewSky), 99 * 320);
}

TEST_F(RenderViewTest, CubeCoversTheProjectedRectangleOfItsFrontFace) {
    struct Case {
        int x, y, z;  // distance units
        uint32_t sum;
    };
    const Case cases[] = {{0, 0, 200, 1422360047u}, {60, 30, 300, 1969497463u}, {-90, -10, 250, 943355601u}};
    const int cube = scene_.addCube({.size = 20, .colour = 5});
    ASSERT_TRUE(scene_.load());
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.y << " " << c.z);
        scene_.begin(kViewSky, kViewGround);
        scene_.place(cube, c.x, c.z, g::kObjShown, c.y);
        scene_.end();
        EXPECT_EQ(frame(), r::kRenderOk);
        // A point d units aside at depth z lands 2^8 d / z pixels from the
        // centre (159, 99); heights are squeezed by the page aspect 0.8696.
        // The cube's outline is the hull of its corners.
        double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
        for (int v = 0; v < 8; ++v) {
            const double px = c.x + (v & 1 ? 20 : -20), py = c.y + (v & 2 ? 20 : -20), pz = c.z + (v & 4 ? 20 : -20);
            const double col = 159 + 256 * px / pz, row = 99 - 256 * py * 0.8696 / pz;
            x0 = std::min(x0, col);
            x1 = std::max(x1, col);
            y0 = std::min(y0, row);
            y1 = std::max(y1, row);
        }
        const auto box = fx::RenderScene::boxOf(5);
        EXPECT_NEAR(box[0], x0, 1.5);
        EXPECT_NEAR(box[1], y0, 1.5);
        EXPECT_NEAR(box[2], x1, 1.5);
        EXPECT_NEAR(box[3], y1, 1.5);
        EXPECT_EQ(r::renderStats().drawn, 1);
        EXPECT_EQ(r::renderStats().inside, 1);
        EXPECT_EQ(fx::RenderScene::checksum(), c.sum);  // regression guard of the whole page
    }
}

TEST_F(RenderViewTest, NearerObjectsOfOneClassCoverFartherOnes) {
    const int nearCube = scene_.addCube({.size = 20, .colour = 5, .drawClass = 200});
    const int farCube = scene_.addCube({.size = 20, .colour = 6, .drawClass = 200});
    ASSERT_TRUE(scene_.load());
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst);
        scene_.begin(kViewSky, kViewGround);
        if (nearFirst) scene_.place(nearCube, 0, 200);
        scene_.place(farCube, 25, 260);
        if (!nearFirst) scene_.place(nearCube, 0, 200);
        scene_.end();
        EXPECT_EQ(settle(), r::kRenderOk);
        EXPECT_EQ(fx::RenderScene::at(170, 99), 5);          // where both cover the page
        EXPECT_EQ(fx::RenderScene::at(195, 99), 6);          // the far cube beside the near one
        EXPECT_EQ(fx::RenderScene::checksum(), 261579051u);  // the same page either way
    }
}

TEST_F(RenderViewTest, ALowerDrawClassIsDrawnFirstWhateverItsDepth) {
    const int nearCube = scene_.addCube({.size = 20, .colour = 5, .drawClass = 10});
    const int farCube = scene_.addCube({.size = 20, .colour = 6, .drawClass = 11});
    ASSERT_TRUE(scene_.load());
    scene_.begin(kViewSky, kViewGround);
    scene_.place(nearCube, 0, 200);
    scene_.place(farCube, 25, 260);
    scene_.end();
    EXPECT_EQ(settle(), r::kRenderOk);
    EXPECT_EQ(fx::RenderScene::at(170, 99), 6);  // the far class-11 cube paints over the near one
    EXPECT_EQ(fx::RenderScene::at(140, 99), 5);
}

TEST_F(RenderViewTest, TheNextFramesFromViewListAndCachesEqualTheFirstPixelForPixel) {
    // Far cubes of 16-unit model units may be cached; near ones are drawn afresh.
    const int big = scene_.addCube({.size = 20, .colour = 5, .drawClass = 200, .scaleExp = 4});
    const int small = scene_.addCube({.size = 20, .colour = 6, .drawClass = 200});
    ASSERT_TRUE(scene_.load());
    scene_.begin(kViewSky, kViewGround);
    const uint16_t cached = g::kObjShown | g::kObjProjCache;
    for (int i = 0; i < 5; ++i) scene_.place(big, -2400 + 1200 * i, 7000 + 300 * i, cached, 100 * (i % 3));
    for (int i = 0; i < 4; ++i) scene_.place(small, -150 + 100 * i, 400 + 50 * i, cached, -20);
    scene_.end();

    // Reference: every model drawn by walking its tree.
    r::cacheSettings().enabled = false;
    EXPECT_EQ(settle(), r::kRenderOk);
    const uint32_t fresh = fx::RenderScene::checksum();
    EXPECT_EQ(r::renderStats().drawn, 9);
    EXPECT_EQ(r::renderStats().viewList, 9);
    EXPECT_EQ(fresh, 4082800588u);  // regression guard of the whole page

    r::cacheSettings().enabled = true;
    EXPECT_EQ(frame(), r::kRenderOk);  // records the far cubes
    EXPECT_EQ(fx::RenderScene::checksum(), fresh);
    EXPECT_EQ(r::cachePoolSize(), 5u);  // the near cubes are too close for their size
    for (int f = 0; f < 4; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(frame(), r::kRenderOk);
        EXPECT_EQ(fx::RenderScene::checksum(), fresh);
        EXPECT_EQ(r::renderStats().drawn, 4);  // the five far cubes are replayed
        EXPECT_EQ(r::renderStats().viewList, 9);
    }
}

TEST_F(RenderViewTest, WorkAreaStopsAFrameAtThe207thFreshObject) {
    const int cube = scene_.addCube({.size = 2, .colour = 5});
    ASSERT_TRUE(scene_.load());
    scene_.begin(kViewSky, kViewGround);
    // 450 grid objects in the camera's cell, every one in view; stride 2 tests 225 of them.
    std::vector<g::Obj3D*> objs;
    for (int i = 0; i < 450; ++i)
        objs.push_back(scene_.place(cube, (i % 30) * 10 - 145, 400 + (i / 30) * 20, g::kObjShown | g::kObjGrid));
    scene_.end();
    const int status = frame();
    EXPECT_EQ(r::renderStats().tested, 207);
    EXPECT_EQ(r::renderStats().inside, 207);
    // 207 records are drawn, more than the view list keeps: in the original
    // preset a full work area always overflows the view list as well.
    EXPECT_EQ(r::renderStats().drawn, 207);
    EXPECT_EQ(r::renderStats().viewList, 200);
    EXPECT_EQ(status, r::kRenderViewListFull);
    const auto inView = std::count_if(objs.begin(), objs.end(), [](g::Obj3D* o) { return o->flags & g::kObjInView; });
    EXPECT_EQ(inView, 200);
}

TEST_F(RenderViewTest, ATurnPastTheBandToleranceRebuildsTheBoundsCache) {
    scene_.addCube({});
    ASSERT_TRUE(scene_.load());
    scene_.begin(kViewSky, kViewGround);
    scene_.end();
    const r::ViewState& v = r::viewState();
    frame(fx::RenderScene::camera(1000));
    EXPECT_EQ(v.boundsAge, 0);
    const r::BoundBand built = v.bands[3];
    frame(fx::RenderScene::camera(1119));
    EXPECT_EQ(v.boundsAge, 1);  // 119 units: kept
    EXPECT_EQ(v.bands[3].x0, built.x0);
    frame(fx::RenderScene::camera(1120));
    EXPECT_EQ(v.boundsAge, 0);  // 120 units from the angles it was built for
    EXPECT_NE(v.bands[3].x0, built.x0);
    EXPECT_EQ(v.boundsHeading, 1120);
    for (int i = 1; i <= 20; ++i) {
        frame(fx::RenderScene::camera(1120));
        EXPECT_EQ(v.boundsAge, i);
    }
    frame(fx::RenderScene::camera(1120));
    EXPECT_EQ(v.boundsAge, 0);  // more than 19 frames old
}

TEST_F(RenderViewTest, CameraMovesShiftTheBoundsOnlyPastTheirTolerance) {
    scene_.addCube({});
    ASSERT_TRUE(scene_.load());
    scene_.begin(kViewSky, kViewGround);
    scene_.end();
    const r::ViewState& v = r::viewState();
    g::Camera cam = fx::RenderScene::camera();
    frame(cam);
    const r::BoundBand built = v.bands[5];
    cam.x = 26111;
    cam.z = -26112;
    frame(cam);
    EXPECT_EQ(v.bands[5].x0, built.x0);
    EXPECT_EQ(v.bands[5].x1, built.x1);
    EXPECT_EQ(v.bands[5].z0, built.z0 - 26112);
    EXPECT_EQ(v.bands[5].z1, built.z1 - 26112);
    cam.x = 26112;
    frame(cam);
    EXPECT_EQ(v.bands[5].x0, built.x0 + 26112);
    EXPECT_EQ(v.bands[5].x1, built.x1 + 26112);
}

TEST_F(RenderViewTest, SpinningPartTurnsForManyFramesInTheOriginalPreset) {
    const int spinner = scene_.addCube({.size = 20, .colour = 5, .spin = true});
    ASSERT_TRUE(scene_.load());
    scene_.begin(kViewSky, kViewGround);
    scene_.place(spinner, 0, 150);
    scene_.end();
    const r::DsView ds(r::dsImage());
    // The heading word grows by 480 a frame and wraps at 65536 in the
    // original preset; the part keeps being drawn from every value it takes.
    for (int f = 1; f <= 400; ++f) {
        ASSERT_EQ(frame(), r::kRenderOk);
        ASSERT_EQ(ds.w(fx::kSpinPartHeading), uint16_t(480 * f)) << f;
        ASSERT_GT(countOf(5), 500) << f;
    }
}

TEST_F(RenderViewTest, TargetPositionIsWhereItsObjectWasDrawn) {
    const int cube = scene_.addCube({});
    ASSERT_TRUE(scene_.load());
    scene_.begin(kViewSky, kViewGround);
    g::Obj3D* a = scene_.place(cube, 0, 300);
    g::Obj3D* b = scene_.place(cube, 100, 400, g::kObjShown, 50);
    scene_.end();
    r::renderContext().target = b;
    settle();
    EXPECT_NEAR(r::renderContext().targetX, 159 + 256 * 100 / 400.0, 1);
    EXPECT_NEAR(r::renderContext().targetY, 99 - 256 * 50 * 0.8696 / 400.0, 1);
    r::renderContext().target = a;
    frame();
    EXPECT_EQ(r::renderContext().targetX, 159);
    EXPECT_EQ(r::renderContext().targetY, 99);
    EXPECT_EQ(r::renderContext().camZ, 0);
}

}  // namespace
