// Impact effects drawn by renderView's post-draw hook: on an enhanced layer
// only, puffs growing until they are freed, particles as dots of the
// layer's scale, and points far off the view skipped.
#include <gtest/gtest.h>

#include <climits>

#include "fixtures/render_scene.h"
#include "fixtures/sky_files.h"
#include "fixtures/sprite_sets.h"
#include "platform/files/krlib.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"
#include "render/frame.h"
#include "render/impactfx.h"
#include "render/impactfx_state.h"
#include "render/model_draw.h"
#include "render/sprites.h"

namespace r = mt::render;
using mt::game::ImpactSurface;

namespace {

constexpr uint8_t kSky = 3, kGround = 4, kDot = 200;
constexpr int32_t kDu = 256;  // world units in a distance unit

// An empty view (one cube behind the camera), the sprite sets loaded, the
// effects as the post-draw hook.
class ImpactDraw : public testing::Test {
   protected:
    fx::RenderScene scene;

    explicit ImpactDraw(int8_t impactModelExp = -128) {
        fx::KrlibWriter lib;
        fx::addSpriteFiles(lib);
        fx::installArchive("SPRITES.LIB", lib);
        r::spritesLoad();
        saved_ = mt::engine::paletteFade().base;
        mt::engine::paletteFade().base = fx::spreadPalette();
        r::impactState() = {};
        const int cube = scene.addCube({.size = 5, .colour = 9});
        if (impactModelExp != -128) scene.addSpriteModel({.header = r::kImpactModel, .scaleExp = impactModelExp});
        EXPECT_TRUE(scene.load());
        scene.begin(kSky, kGround);
        scene.place(cube, 0, -500);
        scene.end();
        r::setPostDrawHook(&r::impactFxDraw);
    }
    ~ImpactDraw() override {
        r::setPostDrawHook(nullptr);
        r::impactState() = {};
        r::spritesFree();
        r::setBillboardCallback(nullptr);
        mt::resources().clear();
        mt::engine::paletteFade().base = saved_;
    }
    static int frame() { return r::renderView(fx::RenderScene::camera(), false); }
    static const r::ImpactPuff& puff(int i) { return r::impactState().puffs[size_t(i)]; }
    static uint8_t puffColour(ImpactSurface s) {
        const uint8_t impc = fx::spriteColour("impc", 0);
        const uint8_t* t = r::impactRemap(s);
        return t ? t[impc] : impc;
    }

   private:
    std::array<uint8_t, 768> saved_{};
};

TEST_F(ImpactDraw, OnAnEnhancedLayerNotOnThePage) {
    r::impactPuffAdd({0, 0, 50 * kDu}, 1, ImpactSurface::Wood, 0);
    r::impactFxUpdate(0, 100);
    auto& dot = r::impactState().particles[0];
    dot = {.x = 0, .y = 5, .z = 50, .life = 100, .serial = 9, .colour = kDot};

    ASSERT_EQ(frame(), 0);
    EXPECT_TRUE(fx::RenderScene::boxOf(puffColour(ImpactSurface::Wood))[0] < 0);
    EXPECT_TRUE(fx::RenderScene::boxOf(kDot)[0] < 0);
    EXPECT_EQ(puff(0).serial, 1u) << "not even looked at";

    scene.enhanced({.renderScale = 2});
    ASSERT_EQ(frame(), 0);
    // 9 x 8 grown by 400/256 around the projected centre (318.5, 198.5).
    EXPECT_EQ(fx::RenderScene::layerBoxOf(puffColour(ImpactSurface::Wood)), (std::vector<int>{312, 193, 325, 204}));
    EXPECT_EQ(fx::RenderScene::layerCount(kDot), 1);
    EXPECT_EQ(mt::gfx().remap, nullptr);
}

TEST_F(ImpactDraw, PuffsGrowUntilThreeQuartersOfTheirLimit) {
    scene.enhanced({.renderScale = 2});
    // At 50 units on a 2x layer the limit is (983 >> 2) x 3 = 735.
    struct Case {
        ImpactSurface surface;
        int age;
        bool kept;
        int width;  // drawn, of rotation 1 (9 wide)
    };
    const Case cases[] = {
        {ImpactSurface::Wood, 0, true, 2},    {ImpactSurface::Wood, 183, true, 25},
        {ImpactSurface::Wood, 184, false, 0}, {ImpactSurface::Blood, 61, true, 25},
        {ImpactSurface::Blood, 62, false, 0}, {ImpactSurface(12), 62, false, 0},
        {ImpactSurface::Dust, 100, true, 14}, {ImpactSurface::None, 100, true, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.surface) << " " << c.age);
        r::impactFxReset();
        r::impactPuffAdd({0, 0, 50 * kDu}, 1, c.surface, 1000);
        r::impactFxUpdate(0, 1000 + c.age);
        ASSERT_EQ(frame(), 0);
        EXPECT_EQ(puff(0).serial != 0, c.kept);
        const std::vector<int> box = fx::RenderScene::layerBoxOf(puffColour(c.surface));
        EXPECT_EQ(box[0] < 0 ? 0 : box[2] - box[0] + 1, c.width);
    }
}

TEST_F(ImpactDraw, PuffsFreedOrSkipped) {
    scene.enhanced({.renderScale = 2});
    r::impactPuffAdd({0, 0, -50 * kDu}, 1, ImpactSurface::Stone, INT32_MAX);         // behind the camera
    r::impactPuffAdd({0, 0, 50 * kDu}, 8, ImpactSurface::Stone, INT32_MAX);          // no such rotation
    r::impactPuffAdd({5000 * kDu, 0, 1 * kDu}, 1, ImpactSurface::Stone, INT32_MAX);  // far off the view's side
    r::impactPuffAdd({0, 0, 50 * kDu}, 2, ImpactSurface::Stone, INT32_MIN);          // an age beyond 32 bits
    r::impactFxUpdate(0, INT32_MAX);
    ASSERT_EQ(frame(), 0);
    EXPECT_EQ(puff(0).serial, 0u);
    EXPECT_EQ(puff(1).serial, 0u);
    EXPECT_EQ(puff(2).serial, 3u) << "skipped this frame, kept";
    EXPECT_EQ(puff(3).serial, 0u);
    EXPECT_EQ(fx::RenderScene::layerCount(puffColour(ImpactSurface::Stone)), 0);
}

// The impact model's scale exponent sizes the limit: 2^1 doubles it.
class ImpactDrawScaled : public ImpactDraw {
   protected:
    ImpactDrawScaled() : ImpactDraw(1) {}
};

TEST_F(ImpactDrawScaled, TheImpactModelScalesTheLimit) {
    scene.enhanced({.renderScale = 2});
    r::impactPuffAdd({0, 0, 50 * kDu}, 1, ImpactSurface::Wood, 0);
    r::impactFxUpdate(0, 250);  // grown to 1000: beyond 735, within 1473
    ASSERT_EQ(frame(), 0);
    EXPECT_NE(puff(0).serial, 0u);
    EXPECT_GT(fx::RenderScene::layerCount(puffColour(ImpactSurface::Wood)), 0);
}

// Dots are as wide as half the layer's scale, rounded, at least one pixel.
TEST_F(ImpactDraw, ParticlesAsDots) {
    struct Case {
        int scale;
        int pixels;
    };
    for (const Case c : {Case{2, 1}, Case{3, 4}, Case{6, 9}}) {
        SCOPED_TRACE(c.scale);
        scene.enhanced({.renderScale = c.scale});
        auto& pool = r::impactState().particles;
        pool = {};
        pool[0] = {.x = 0, .y = 5, .z = 50, .life = 100, .serial = 1, .colour = kDot};
        pool[1] = {.x = 1e12, .y = 5, .z = 50, .life = 100, .serial = 2, .colour = kDot};    // far off
        pool[2] = {.x = 0, .y = 5, .z = -50, .life = 100, .serial = 3, .colour = kDot};      // behind
        pool[3] = {.x = 0, .y = -1e300, .z = 50, .life = 100, .serial = 4, .colour = kDot};  // far below
        pool[4] = {.x = 1, .y = 5, .z = 50, .life = 0, .serial = 5, .colour = kDot};         // dead
        ASSERT_EQ(frame(), 0);
        EXPECT_EQ(fx::RenderScene::layerCount(kDot), c.pixels);
    }
}

}  // namespace
