// The backdrop by detail level on the page and mirrored onto the layer, full
// height included, and the map view's ground.
#include <gtest/gtest.h>

#include <algorithm>

#include "fixtures/render_scene.h"
#include "fixtures/sky_files.h"
#include "platform/files/krlib.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/hires_layer.h"
#include "render/frame.h"
#include "render/sky.h"
#include "render/world.h"

namespace r = mt::render;

namespace {

constexpr uint8_t kSkyOld = 7;

class SkyDrawTest : public testing::Test {
   protected:
    void SetUp() override {
        r::skyReset();
        fx::KrlibWriter lib;
        fx::addSkyFiles(lib);
        fx::installArchive("SKY.LIB", lib);
        ASSERT_TRUE(r::skyLoad());
        r::skyState() = {60, 60, 0};
        fx::RenderScene::clearPage(kSkyOld);
    }
    void TearDown() override {
        r::skyReset();
        mt::resources().clear();
    }
    static mt::game::Camera view(int16_t y, int16_t h) {
        mt::game::Camera c = fx::RenderScene::camera();
        c.viewY = y;
        c.viewH = h;
        return c;
    }
    // The colour a page row of the backdrop should have at this detail and centre row.
    static uint8_t expected(int row, int centre, int detail) {
        const int k = row < centre ? centre - 1 - row : row - centre;
        const int step = detail == 2 ? 0 : k;
        return row < centre ? r::skyColourAt(60, step) : r::groundColourAt(60, step);
    }
    static bool pageRowIs(int y, uint8_t c) {
        for (int x = 0; x < 320; ++x)
            if (fx::RenderScene::at(x, y) != c) return false;
        return true;
    }

    fx::RenderScene scene_;
};

TEST_F(SkyDrawTest, LowDetailLeavesTheHorizonFillTwoColours) {
    r::world().skyColour = r::world().groundColour = 3;
    r::todDrawSkyGround(view(0, 200), 0, 0, 12);
    EXPECT_EQ(r::world().skyColour, r::skyColourAt(60, 0));
    EXPECT_EQ(r::world().groundColour, r::groundColourAt(60, 0));
    for (int y = 0; y < 200; ++y) ASSERT_TRUE(pageRowIs(y, kSkyOld)) << y;

    r::todDrawSkyGround(view(0, 1), 1, 0, 12);  // centre row 0: no sky above it
    EXPECT_EQ(r::world().skyColour, 255);
    EXPECT_EQ(r::world().groundColour, r::groundColourAt(60, 0));
    r::todDrawSkyGround(view(190, 40), 0, 0, 12);  // centre row 210: no ground below it
    EXPECT_EQ(r::world().skyColour, r::skyColourAt(60, 0));
    EXPECT_EQ(r::world().groundColour, 255);
}

TEST_F(SkyDrawTest, RowsOnThePageByDetail) {
    for (int detail : {2, 5}) {
        for (auto [y, h] : {std::pair{0, 200}, {20, 100}}) {
            SCOPED_TRACE(testing::Message() << "detail " << detail << " view " << y << "+" << h);
            fx::RenderScene::clearPage(kSkyOld);
            mt::gfx().setClip(0, y, 320, h);
            r::todDrawSkyGround(view(int16_t(y), int16_t(h)), detail, 0, 12);
            EXPECT_EQ(r::world().skyColour, 255);
            EXPECT_EQ(r::world().groundColour, 255);
            const int centre = y + h / 2;
            for (int row = 0; row < 200; ++row) {
                const bool inside = row >= y && row < y + h;
                ASSERT_TRUE(pageRowIs(row, inside ? expected(row, centre, detail) : kSkyOld)) << row;
            }
        }
    }
    mt::gfx().setClip(0, 0, 320, 200);
}

// On a 2x layer each page row of the backdrop covers two layer rows; only
// rows inside the clip are mirrored.
TEST_F(SkyDrawTest, RowsMirroredOntoTheLayer) {
    scene_.enhanced({.renderScale = 2});
    mt::gfx().setClip(0, 20, 320, 100);
    r::todDrawSkyGround(view(20, 100), 5, 0, 12);
    const mt::HiResLayer* l = fx::RenderScene::layer();
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->width, 640);
    for (int ly = 0; ly < 400; ++ly) {
        const int row = ly / 2;
        const uint8_t want = row >= 20 && row < 120 ? expected(row, 70, 5) : 0;
        ASSERT_EQ(fx::RenderScene::layerAt(0, ly), want) << ly;
        ASSERT_EQ(fx::RenderScene::layerAt(639, ly), want) << ly;
    }
    EXPECT_EQ(mt::gfx().target, nullptr);
    EXPECT_EQ(mt::gfx().clipY0, 20) << "the page clip is back";
    EXPECT_EQ(mt::gfx().clipY1, 119);

    // Detail 0 and 1 leave the layer to renderView's horizon fill.
    const uint32_t before = fx::RenderScene::layerChecksum();
    r::todDrawSkyGround(view(0, 200), 1, 0, 12);
    EXPECT_EQ(fx::RenderScene::layerChecksum(), before);
    mt::gfx().setClip(0, 0, 320, 200);
}

// Full height: the HUD is drawn over the scene at native scale, so every
// page row is painted and mirrored, the first and last reaching the layer's
// edges past the page area.
TEST_F(SkyDrawTest, FullHeightCoversTheWholeLayer) {
    scene_.enhanced({.renderScale = 0, .outputW = 800, .outputH = 700, .fullScreen3d = true});
    r::renderContext().hudOverScene = true;
    mt::gfx().setClip(0, 0, 320, 150);  // the view above the HUD
    r::todDrawSkyGround(view(0, 150), 5, 0, 12);
    const mt::HiResLayer* l = fx::RenderScene::layer();
    ASSERT_NE(l, nullptr);
    ASSERT_GT(l->area.y, 0) << "a layer with margins above and below the page area";
    const int centre = 75;
    for (int ly = 0; ly < l->height; ++ly) {
        const int row = l->pageY(ly);
        ASSERT_EQ(fx::RenderScene::layerAt(0, ly), expected(row, centre, 5)) << ly;
        ASSERT_EQ(fx::RenderScene::layerAt(l->width - 1, ly), expected(row, centre, 5)) << ly;
    }
    // The page rows below the view are painted too, but clipped to the view.
    EXPECT_TRUE(pageRowIs(149, expected(149, centre, 5)));
    EXPECT_TRUE(pageRowIs(150, kSkyOld));

    // Without the HUD over the scene: 100 rows each way, the clip's rows only.
    r::renderContext().hudOverScene = false;
    mt::HiResLayer* cleared = fx::RenderScene::layer();
    std::fill(cleared->pixels.begin(), cleared->pixels.end(), uint8_t(0));
    r::todDrawSkyGround(view(0, 150), 5, 0, 12);
    EXPECT_EQ(fx::RenderScene::layerAt(0, l->height - 1), 0);
    EXPECT_EQ(fx::RenderScene::layerAt(0, l->rowMap[100]), expected(100, centre, 5));
    mt::gfx().setClip(0, 0, 320, 200);
}

TEST_F(SkyDrawTest, MapGround) {
    scene_.enhanced({.renderScale = 3});
    mt::game::Camera c = view(10, 50);
    c.viewX = 30;
    c.viewW = 100;
    r::viewClearMapGround(c);
    const uint8_t g = fx::groundGradientAt(182);
    EXPECT_EQ(fx::RenderScene::boxOf(g), (std::vector<int>{30, 10, 129, 59}));
    EXPECT_EQ(fx::RenderScene::layerBoxOf(g), (std::vector<int>{90, 30, 389, 179}));
    EXPECT_EQ(fx::RenderScene::layerCount(g), 300 * 150);
}

}  // namespace
