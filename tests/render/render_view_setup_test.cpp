// The view set-up of a frame: side-plane normals, camera matrices, corner
// rays, the zoom the projection holds and the view list between frames.
#include <gtest/gtest.h>

#include <cmath>

#include "fixtures/render_scene.h"
#include "render/project.h"
#include "render/view.h"
#include "render/world.h"
#include "render/xform.h"

namespace r = mt::render;
namespace g = mt::game;

namespace {

// Each test starts from a scene with one default cube that is loaded and open with colours 3 and
// 7. Tests that render place their objects and call end themselves.
class ViewSetUpTest : public testing::Test {
   protected:
    void SetUp() override {
        cube_ = scene_.addCube({});
        ASSERT_TRUE(scene_.load());
        scene_.begin(3, 7);
    }
    // Camera at the origin, with the view rectangle at the page's top left.
    static void setUp(int heading, int pitch, int roll, int w = 320, int h = 200, int zoom = 8) {
        r::viewSetUp(0, 0, 0, heading, pitch, roll, 0, 0, w, h, zoom);
    }

    fx::RenderScene scene_;
    int cube_ = 0;
};

TEST_F(ViewSetUpTest, SidePlaneNormalsFollowTheViewAndZoom) {
    struct Case {
        int w, h, zoom;
    };
    for (const Case c : {Case{320, 200, 8}, Case{320, 200, 6}, Case{200, 120, 10}, Case{320, 200, 15}}) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " zoom " << c.zoom);
        setUp(0, 0, 0, c.w, c.h, c.zoom);
        const r::ViewState& v = r::viewState();
        // Normals are in units of 16384 = 1.0, with V = 2^zoom as the distance to the screen. For
        // 320x200 at zoom 8: l1 = hypot(256,160) ≈ 301.9, so normA ≈ 13893 and normB ≈ 8684.
        const double V = std::ldexp(1.0, c.zoom), l1 = std::hypot(V, c.w / 2), l2 = std::hypot(V, c.h / 2);
        EXPECT_NEAR(v.normA, 16384 * V / l1, 8);
        EXPECT_NEAR(v.normB, 16384 * (c.w / 2) / l1, 8);
        EXPECT_NEAR(v.normG, 16384 * V / l2, 8);
        EXPECT_NEAR(v.normH, 16384 * (c.h / 2) / l2, 8);
    }
}

TEST_F(ViewSetUpTest, ZoomIsHeldToWhatTheProjectionAllows) {
    // Zoom 20 is held to 15. Then hypot(32768,160) barely exceeds 32768, so normA stays just under
    // 16384.
    setUp(0, 0, 0, 320, 200, 20);
    EXPECT_EQ(r::viewState().zoom, 15);
    EXPECT_EQ(r::frameZoom(), 15);
    EXPECT_GT(r::viewState().normA, 16000);  // 2^15 against 160: nearly straight ahead
}

TEST_F(ViewSetUpTest, LevelCameraMatricesAreTheAxesWithTheVerticalAspect) {
    setUp(0, 0, 0);
    const r::ViewState& v = r::viewState();
    // 14246 is about 0.8696 of 16384, the vertical aspect. At level the pitch-roll matrix equals
    // the camera matrix, and the inverse is a plain identity.
    const std::array<int16_t, 9> camera = {16384, 0, 0, 0, 14246, 0, 0, 0, 16384};
    const std::array<int16_t, 9> identity = {16384, 0, 0, 0, 16384, 0, 0, 0, 16384};
    EXPECT_EQ(v.camera.e, camera);
    EXPECT_EQ(v.inverse.e, identity);
    EXPECT_EQ(v.pitchRoll.e, camera);
    EXPECT_EQ(r::xform().camera.e, camera);
    EXPECT_EQ(r::xform().camHeading, 0);
}

TEST_F(ViewSetUpTest, InverseMatrixUndoesTheCameraRotation) {
    for (int heading : {0, 300, 1440, 2700})
        for (int pitch : {0, 100, 2780})
            for (int roll : {0, 60, 2800}) {
                SCOPED_TRACE(testing::Message() << heading << " " << pitch << " " << roll);
                setUp(heading, pitch, roll);
                const r::ViewState& v = r::viewState();
                for (int i = 0; i < 3; ++i)
                    for (int j = 0; j < 3; ++j) {
                        // Row 1 of the camera matrix carries the aspect; take it out again.
                        double sum = 0;
                        for (int k = 0; k < 3; ++k) {
                            const double cam = v.camera.at(i, k) / (i == 1 ? 0.8696 : 1.0);
                            sum += cam * v.inverse.at(k, j);
                        }
                        // The product is in units of 16384², so dividing once leaves 16384 on the
                        // diagonal. The tolerance of 40 allows for rounding in the matrix entries.
                        EXPECT_NEAR(sum / 16384, i == j ? 16384 : 0, 40);
                    }
            }
}

TEST_F(ViewSetUpTest, HeadingTurnsTheViewAboutTheVerticalAxis) {
    // Heading 720 points along -x: a point there lies straight ahead.
    setUp(720, 0, 0);
    // Points are in 16.16 fixed point, so a shift of 16 recovers whole units.
    int32_t p[3] = {-100 << 16, 0, 0};
    r::mathMatVec(std::span<int32_t, 3>(p, 3), r::viewState().camera);
    EXPECT_NEAR(p[0] >> 16, 0, 1);
    EXPECT_NEAR(p[2] >> 16, 100, 1);
}

TEST_F(ViewSetUpTest, SkyOnlyWhenAllFourCornersPointUp) {
    struct Case {
        int pitch;
        bool up;
    };
    // The view reaches about 24 degrees (192 units) above and below its centre.
    for (const Case c : {Case{0, false}, Case{150, false}, Case{300, true}, Case{720, true}, Case{2160, false}}) {
        setUp(0, c.pitch, 0);
        EXPECT_EQ(r::viewState().skyOnly, c.up) << c.pitch;
    }
}

TEST_F(ViewSetUpTest, ViewCentreAndClipFollowTheRectangle) {
    // The centre is the origin plus (size-1)/2. For x 10 and w 101 that gives 10+50 = 60. For y 20
    // and h 50 it gives 20+24 = 44, and the last row is 20+50-1 = 69.
    r::viewSetUp(0, 0, 0, 0, 0, 0, 10, 20, 101, 50, 8);
    const r::ViewState& v = r::viewState();
    EXPECT_EQ(v.cx, 60);
    EXPECT_EQ(v.cy, 44);
    EXPECT_EQ(v.viewY1, 69);
    EXPECT_EQ(r::projView().cx, 60);
    EXPECT_EQ(r::projView().cy, 44);
}

TEST_F(ViewSetUpTest, ObjectsBeyondTheViewListLimitLoseTheirPlace) {
    // 230 cubes form 10 rows of 23, with x from -330 in steps of 30 and z from 1000 in steps of
    // 40.
    for (int i = 0; i < 230; ++i) scene_.place(cube_, (i % 23) * 30 - 330, 1000 + (i / 23) * 40);
    scene_.end();
    fx::RenderScene::clearPage();
    r::renderView(fx::RenderScene::camera(), false);
    // After a second frame the view list is full at 200, and exactly 200 objects carry the in-view
    // flag.
    const int status = r::renderView(fx::RenderScene::camera(), false);
    EXPECT_EQ(status, r::kRenderViewListFull);
    EXPECT_EQ(r::renderStats().viewList, 200);
    int inView = 0;
    for (int i = 0; i < r::objCount(); ++i) inView += (r::objByIndex(i)->flags & g::kObjInView) != 0;
    EXPECT_EQ(inView, 200);
    // viewFree clears the in-view flag of every object.
    r::viewFree();
    inView = 0;
    for (int i = 0; i < r::objCount(); ++i) inView += (r::objByIndex(i)->flags & g::kObjInView) != 0;
    EXPECT_EQ(inView, 0);
}

TEST_F(ViewSetUpTest, ViewInitStartsTheFrameCounterAgain) {
    // The cube is marked for the projection cache, so frames can fill the cache pool before
    // viewInit empties it.
    scene_.place(cube_, 0, 300, g::kObjShown | g::kObjProjCache);
    scene_.end();
    for (int i = 0; i < 3; ++i) r::renderView(fx::RenderScene::camera(), false);
    EXPECT_EQ(r::frameCounter(), 3u);
    r::viewInit();
    EXPECT_EQ(r::frameCounter(), 0u);
    EXPECT_EQ(r::cachePoolSize(), 0u);
    EXPECT_TRUE(r::viewState().viewList.empty());
}

}  // namespace
