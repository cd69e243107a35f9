// renderView on the high-resolution layer: synthetic worlds drawn at the
// layer's resolution, the reduced copy in the page, the horizon, the hook,
// the target position and a checksum of each scene's layer.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "fixtures/render_scene.h"
#include "fixtures/sky_files.h"
#include "platform/files/krlib.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/hires_layer.h"
#include "render/frame.h"
#include "render/r3dhires.h"
#include "render/sky.h"
#include "render/world.h"

namespace r = mt::render;

namespace {

// Sky, ground and cube colours are distinct, so the pixels of one colour belong to exactly one of
// them.
constexpr uint8_t kLayerSky = 3, kLayerGround = 7, kLayerCube = 5;

// One cube 200 distance units ahead, the camera at its height.
struct CubeWorld {
    fx::RenderScene scene;
    // The placed cube is kept so that tests can clear its flags or make it the render target.
    mt::game::Obj3D* cube = nullptr;

    // Load failure is only an EXPECT, so the world is still built afterwards. The cube is placed
    // straight ahead at depth 200, and the world is closed, so renderView has something to draw.
    explicit CubeWorld(uint8_t sky = kLayerSky, uint8_t ground = kLayerGround) {
        const int c = scene.addCube({.size = 20, .colour = kLayerCube});
        EXPECT_TRUE(scene.load());
        scene.begin(sky, ground);
        cube = scene.place(c, 0, 200);
        scene.end();
    }
    // Returns renderView's status, which the tests expect to be 0 on success.
    int frame(const mt::game::Camera& cam = fx::RenderScene::camera()) { return r::renderView(cam, false); }
};

// Copies the 320x200 page row by row, so that index y*320+x lines up between two frames.
std::vector<uint8_t> pagePixels() {
    std::vector<uint8_t> p;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) p.push_back(fx::RenderScene::at(x, y));
    return p;
}

// The page box is measured first, without a layer, and must exist before the 2x frame is compared
// with it. On the layer each page pixel becomes a 2x2 block, so the right and bottom edges land on
// the second pixel of their block. For example, a last page column of 180 gives a last layer
// column of 2*180+1 = 361. A tolerance of 2 allows for the finer edge.
TEST(RenderViewLayer, ACubeOnA2xLayerCoversTwiceItsPageRectangle) {
    CubeWorld w;
    ASSERT_EQ(w.frame(), 0);
    const std::vector<int> page = fx::RenderScene::boxOf(kLayerCube);
    ASSERT_GE(page[0], 0);
    w.scene.enhanced({.renderScale = 2});
    ASSERT_EQ(w.frame(), 0);
    const std::vector<int> layer = fx::RenderScene::layerBoxOf(kLayerCube);
    EXPECT_NEAR(layer[0], 2 * page[0], 2);
    EXPECT_NEAR(layer[1], 2 * page[1], 2);
    EXPECT_NEAR(layer[2], 2 * page[2] + 1, 2);
    EXPECT_NEAR(layer[3], 2 * page[3] + 1, 2);
    EXPECT_EQ(r::renderStats().drawn, 1);
}

// After the frame the page holds a reduced copy: each page pixel of the view
// is the centre pixel of its layer block, and the layer shows there.
TEST(RenderViewLayer, ThePageHoldsTheLayerBlockCentres) {
    // Each page pixel must equal the centre of its layer block, at layer (scale*x + scale/2,
    // scale*y + scale/2). With scale 3, page (10,5) reads layer (31,16). With scale 2 it reads
    // (21,11).
    for (int scale : {2, 3}) {
        SCOPED_TRACE(scale);
        CubeWorld w;
        w.scene.enhanced({.renderScale = scale});
        mt::game::Camera cam = fx::RenderScene::camera(40, 20, 30);
        cam.viewX = 16;
        cam.viewY = 8;
        cam.viewW = 280;
        cam.viewH = 150;
        // Marks the whole page with 99 so that pixels outside the view can be told from drawn
        // ones.
        fx::RenderScene::clearPage(99);
        ASSERT_EQ(w.frame(cam), 0);
        const mt::HiResLayer* l = fx::RenderScene::layer();
        ASSERT_NE(l, nullptr);
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                // The view spans x 16 to 295 (16+280) and y 8 to 157 (8+150).
                const bool inView = x >= 16 && x < 296 && y >= 8 && y < 158;
                const uint8_t want =
                    inView ? fx::RenderScene::layerAt(scale * x + scale / 2, scale * y + scale / 2) : 99;
                ASSERT_EQ(fx::RenderScene::at(x, y), want) << x << "," << y;
                // Coverage is kept per page pixel, with a stride of 320, and is set only inside
                // the view.
                ASSERT_EQ(l->coverage[size_t(y * 320 + x)], inView ? 1 : 0) << x << "," << y;
            }
        // Row 8 is the view's first row and row 7 lies just above it.
        EXPECT_EQ(l->rowShown[8], 1);
        EXPECT_EQ(l->rowShown[7], 0);
        EXPECT_EQ(mt::gfx().target, nullptr);
        EXPECT_EQ(mt::gfx().clipX0, 16) << "the clip of the arguments is back";
        EXPECT_FALSE(r::hiFrame().active) << "the frame ends with the view";
    }
}

TEST(RenderViewLayer, TheLayerProjectsWithTheFramesZoom) {
    CubeWorld w;
    w.scene.enhanced({.renderScale = 2});
    mt::game::Camera cam = fx::RenderScene::camera();
    // Zoom 40 is held to 15 for the layer frame, the same limit viewSetUp applies.
    cam.zoom = 40;  // more than the projection holds
    w.frame(cam);
    EXPECT_EQ(r::hiFrame().zoom, 15);
}

TEST(RenderViewLayer, PostDrawHookRunsOnlyOnALayer) {
    // The counters are static so that the capture-less lambda can reach them. They are reset here
    // because statics outlive the test.
    static int calls = 0;
    static bool targetWasLayer = false;
    calls = 0;
    r::setPostDrawHook([] {
        ++calls;
        targetWasLayer = mt::gfx().target == &r::hiFrame().target;
    });
    CubeWorld w;
    // Without a layer the hook must not run at all.
    w.frame();
    EXPECT_EQ(calls, 0);
    w.scene.enhanced({.renderScale = 2});
    w.frame();
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(targetWasLayer) << "the hook draws into the layer";
    // The hook is cleared so that later tests do not run it.
    r::setPostDrawHook(nullptr);
}

// 1366 is no multiple of 4: rows addressed in 4-byte units would shear every
// vertical edge by two pixels a row.
TEST(RenderViewLayer, ANative1366LayerKeepsVerticalEdgesStraight) {
    CubeWorld w;
    // Scale 0 with an output size gives a layer at the native 1366x768 resolution.
    w.scene.enhanced({.renderScale = 0, .outputW = 1366, .outputH = 768});
    ASSERT_EQ(w.frame(), 0);
    const mt::HiResLayer* l = fx::RenderScene::layer();
    ASSERT_EQ(l->width, 1366);
    const std::vector<int> box = fx::RenderScene::layerBoxOf(kLayerCube);
    // A box taller than 100 rows means many rows are checked, so any shear would add up to a
    // visible slope.
    ASSERT_GT(box[3] - box[1], 100);
    // In each row, the first and last cube pixels must sit within 1 of the box edges.
    for (int y = box[1]; y <= box[3]; ++y) {
        int left = -1, right = -1;
        for (int x = 0; x < l->width; ++x)
            if (fx::RenderScene::layerAt(x, y) == kLayerCube) {
                if (left < 0) left = x;
                right = x;
            }
        ASSERT_NEAR(left, box[0], 1) << y;
        ASSERT_NEAR(right, box[2], 1) << y;
    }
}

// The horizon on the layer is the page's at a finer grain: the reduced copy
// differs from the page's own fill only next to the line.
TEST(RenderViewLayer, HorizonAgreesWithThePage) {
    const struct {
        int16_t pitch, roll;
    } cases[] = {{0, 0}, {40, 0}, {0, 120}, {30, 2700}, {1440, 100}, {700, 0}, {2200, 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "pitch " << c.pitch << " roll " << c.roll);
        CubeWorld w;
        // With its flags cleared the cube is not drawn, so only the horizon fill differs between
        // the two frames.
        w.cube->flags = 0;  // the horizon alone
        const mt::game::Camera cam = fx::RenderScene::camera(0, c.pitch, c.roll);
        w.frame(cam);
        const std::vector<uint8_t> page = pagePixels();
        w.scene.enhanced({.renderScale = 2});
        w.frame(cam);
        const std::vector<uint8_t> layer = pagePixels();
        int differ = 0;
        for (size_t i = 0; i < page.size(); ++i) differ += page[i] != layer[i];
        // The limit is 2 pixels per row times 200 rows, which is 400.
        EXPECT_LE(differ, 2 * 200) << "at most two pixels a row";
    }
}

TEST(RenderViewLayer, TargetPositionInPageCoordinates) {
    CubeWorld w;
    r::renderContext().target = w.cube;
    const mt::game::Camera cam = fx::RenderScene::camera(60, 10);
    w.frame(cam);
    // The page-only frame sets the reference position of the target.
    const int px = r::renderContext().targetX, py = r::renderContext().targetY;
    for (fx::EnhancedSpec spec :
         {fx::EnhancedSpec{.renderScale = 3}, fx::EnhancedSpec{.renderScale = 0, .outputW = 1920, .outputH = 1080}}) {
        w.scene.enhanced(spec);
        // Setting -1 first shows that each layer frame writes the position itself.
        r::renderContext().targetX = r::renderContext().targetY = -1;
        w.frame(cam);
        EXPECT_NEAR(r::renderContext().targetX, px, 1) << spec.renderScale;
        EXPECT_NEAR(r::renderContext().targetY, py, 1) << spec.renderScale;
    }
}

// Whole frames as a mission draws them: the backdrop for the detail level,
// then renderView, on a layer; one checksum of the layer per scene.
TEST(RenderViewLayer, LayerChecksumsOfScenes) {
    const fx::EnhancedSpec k2x{.renderScale = 2};
    // Scale 0 with an output size gives a native layer. kFull also draws the 3D scene at full
    // height.
    const fx::EnhancedSpec kWide{.renderScale = 0, .outputW = 1920, .outputH = 1080};
    const fx::EnhancedSpec kFull{.renderScale = 0, .outputW = 1366, .outputH = 768, .fullScreen3d = true};
    const struct {
        const char* what;
        fx::EnhancedSpec spec;
        int detail;
        bool hudOver;
        int16_t heading, pitch, roll;
        uint32_t sum;
    } cases[] = {
        {"2x, detail 0", k2x, 0, false, 0, 0, 0, 1994819348u},
        {"2x, detail 2", k2x, 2, false, 100, 20, 0, 3835463946u},
        {"2x, detail 5", k2x, 5, false, 2800, 2870, 60, 2066235686u},
        {"1920x1080 wide, detail 5", kWide, 5, false, 40, 0, 0, 547497582u},
        {"1366x768 full height, detail 5", kFull, 5, true, 0, 10, 2800, 1473723948u},
        {"1366x768 full height, detail 0", kFull, 0, true, 0, 10, 2800, 1161601496u},
    };
    // The sky archive is built once and loaded for every case. It is reset and the resources are
    // cleared at the end so later tests start without it.
    r::skyReset();
    fx::KrlibWriter lib;
    fx::addSkyFiles(lib);
    fx::installArchive("SKY.LIB", lib);
    ASSERT_TRUE(r::skyLoad());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fx::RenderScene scene;
        fx::populateScene(scene, 120, 7);
        scene.enhanced(c.spec);
        r::skyState() = {100, 100, 0};
        r::renderContext().hudOverScene = c.hudOver;
        mt::game::Camera cam = fx::RenderScene::camera(c.heading, c.pitch, c.roll);
        // The camera height is 20*256 = 5120.
        cam.y = 20 * 256;
        // When the HUD is drawn over the scene, the view stops at row 150.
        if (c.hudOver) cam.viewH = 150;
        // The backdrop goes first and renderView paints over it, which is the order a mission
        // uses.
        r::todDrawSkyGround(cam, c.detail, 0, 12);
        ASSERT_EQ(r::renderView(cam, false), 0);
        EXPECT_GT(r::renderStats().drawn, 5);
        // The checksums are regression values for each scene's layer.
        EXPECT_EQ(fx::RenderScene::layerChecksum(), c.sum);
    }
    r::skyReset();
    mt::resources().clear();
}

}  // namespace
