// The darkened backing behind HUD texts on the layer: once per level between
// two frames, every time for level 0, coverage only on the page.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "fixtures/render_scene.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/hires_layer.h"
#include "platform/gfx/video_memory.h"
#include "render/r3dhires.h"

namespace r = mt::render;

namespace {

// Colour j is grey level j & 63, so colour j darkens to colour (j & 63) * 45 / 100.
void greyPalette() {
    std::array<uint8_t, 768> pal{};
    for (int j = 0; j < 256; ++j)
        pal[size_t(3 * j)] = pal[size_t(3 * j + 1)] = pal[size_t(3 * j + 2)] = uint8_t(j & 63);
    mt::gfx().video().setPalette(pal.data(), 0, 256);
}

class HudBackingTest : public testing::Test {
   protected:
    void SetUp() override {
        r::hudBackingReset();
        scene_.enhanced({.renderScale = 2});
        greyPalette();
        layer_ = r::hiResLayerForDrawPage();
        ASSERT_NE(layer_, nullptr);
        std::fill(layer_->pixels.begin(), layer_->pixels.end(), uint8_t(40));
    }
    void TearDown() override { r::hudBackingReset(); }
    int coveredOnPage() const { return int(std::count(layer_->coverage.begin(), layer_->coverage.end(), 1)); }

    fx::RenderScene scene_;
    mt::HiResLayer* layer_ = nullptr;
};

TEST_F(HudBackingTest, OncePerLevelBetweenFrames) {
    const struct {
        uint8_t level;
        uint8_t after;
    } calls[] = {
        {1, 18},  // 40 * 45 / 100
        {1, 18},  // level 1 already darkened since the last frame
        {2, 8},   // another level darkens again
        {3, 8},   // every bit of 3 is in the mask: no more
        {0, 3},   // level 0 darkens every time
        {0, 1},
    };
    for (const auto& c : calls) {
        r::hudBackingRect(10, 10, 20, 5, c.level);
        EXPECT_EQ(fx::RenderScene::layerAt(25, 25), c.after) << int(c.level);
        EXPECT_EQ(fx::RenderScene::layerAt(19, 25), 40) << "outside the rectangle";
    }
    EXPECT_EQ(layer_->backingMask, 3);
    EXPECT_EQ(coveredOnPage(), 20 * 5);

    // A frame ends with the mask cleared: level 1 darkens again.
    layer_->backingMask = 0;
    r::hudBackingRect(10, 10, 20, 5, 1);
    EXPECT_EQ(fx::RenderScene::layerAt(25, 25), 0);
}

TEST_F(HudBackingTest, PartlyOffThePage) {
    r::hudBackingRect(-10, 190, 30, 20, 0);
    EXPECT_EQ(coveredOnPage(), 20 * 10);
    EXPECT_EQ(layer_->coverageRow(199)[19], 1);
    EXPECT_EQ(layer_->coverageRow(199)[20], 0);
    EXPECT_EQ(fx::RenderScene::layerBoxOf(18), (std::vector<int>{0, 380, 39, 399}));

    // Wholly off the page, far enough for x + w - 1 to pass 32 bits: nothing.
    r::hudBackingRect(INT32_MAX - 5, 0, 100, 10, 0);
    r::hudBackingRect(5, 5, 0, 10, 0);
    EXPECT_EQ(coveredOnPage(), 20 * 10);
    EXPECT_EQ(fx::RenderScene::layerCount(18), 40 * 20);
}

TEST_F(HudBackingTest, NewPaletteNewTable) {
    r::hudBackingRect(0, 0, 1, 1, 0);
    EXPECT_EQ(fx::RenderScene::layerAt(0, 0), 18);
    // Colour 18 now is the brightest grey: it darkens towards 28.
    std::array<uint8_t, 3> bright = {63, 63, 63};
    mt::gfx().video().setPalette(bright.data(), 18, 1);
    r::hudBackingRect(0, 0, 1, 1, 0);
    EXPECT_EQ(fx::RenderScene::layerAt(0, 0), 28);
}

TEST(HudBacking, NothingWithoutALayer) {
    fx::RenderScene scene;  // original preset
    r::hudBackingRect(0, 0, 320, 200, 1);
    EXPECT_EQ(fx::RenderScene::layer(), nullptr);
}

}  // namespace
