// The billboard drawer through renderView: rotation by heading and firing
// direction, the scale gates, class tints and size, the textures and flashes
// without a unit, view modes and the layer.
#include "render/billboard.h"

#include <gtest/gtest.h>

#include "fixtures/render_soldier.h"
#include "fixtures/sky_files.h"
#include "platform/gfx/gfx.h"
#include "render/frame.h"

namespace r = mt::render;

namespace {

constexpr int16_t kFacing = 1440;  // a soldier straight ahead facing the camera at the origin

class BillboardTest : public testing::Test {
   protected:
    fx::SoldierScene s;
    const uint8_t body = fx::spriteColour("u", 0);

    int widthOf(uint8_t colour) const {
        const std::vector<int> b = s.boxOf(colour);
        return b[0] < 0 ? 0 : b[2] - b[0] + 1;
    }
};

// Rotation 0 shows the sprite facing the viewer; the image of the rotation is
// drawn (its width names it).
TEST_F(BillboardTest, RotationByHeading) {
    struct Case {
        int heading;
        int rotation;
    };
    const Case cases[] = {{kFacing, 0}, {0, 4},  {720, 2},   {2160, 6},   {kFacing + 360, 7},  {1264, 0},
                          {1256, 1},    {-1, 4}, {32767, 1}, {-32768, 7}, {kFacing - 2880, 0}, {kFacing + 3 * 2880, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.heading);
        s.body->heading = int16_t(c.heading);
        ASSERT_EQ(s.frame(), 0);
        EXPECT_EQ(r::spriteRotation(), c.rotation);
        EXPECT_EQ(widthOf(body), fx::spriteSize("u", c.rotation).w);
    }

    // Off to the side, facing the camera is still rotation 0.
    s.placeSoldier(96, 40);
    s.body->heading = fx::headingFacingOrigin(40, 96);
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(r::spriteRotation(), 0);
    EXPECT_EQ(r::billboardRotation(kFacing, r::renderContext().camX, r::renderContext().camZ), 0)
        << "at the camera's own position the bearing is 0";
}

// For 128 ticks after a shot's facing time the soldier faces where he fired.
TEST_F(BillboardTest, FiringHeadingWithinTheTicksAfterAShot) {
    s.mover.firingHeading = 0;  // away from the camera
    s.mover.firedUntil = 900 + 256;
    struct Case {
        int32_t clock;
        int rotation;
    };
    for (const Case c : {Case{1000, 4}, Case{1027, 4}, Case{1028, 0}, Case{1100, 0}}) {
        SCOPED_TRACE(c.clock);
        r::renderContext().clock = c.clock;
        ASSERT_EQ(s.frame(), 0);
        EXPECT_EQ(r::spriteRotation(), c.rotation);
    }
    // The comparison wraps as the original's 32-bit one.
    s.mover.firedUntil = INT32_MIN + 100;
    r::renderContext().clock = INT32_MAX - 100;
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(r::spriteRotation(), 4);
}

struct Calls {
    static inline int n = 0;
    static int count(mt::game::Unit*) { return ++n, 0; }
};

// A scale of one frame-scale unit draws nothing at all; a tinted class needs
// more than two.
TEST_F(BillboardTest, ScaleGates) {
    r::setAnimUpdate(&Calls::count);
    struct Case {
        bool layer;
        int32_t depth;
        uint8_t unitClass;
        bool reaches;  // the animation callback is asked
    };
    // At zoom 1 the width of 96 units is 192 / depth page pixels (s = 1 at
    // 150, 2 at 96); on a 2x layer about twice that (s = 2 at 192, 4 at 96).
    const Case cases[] = {
        {false, 150, 0, false}, {false, 96, 0, true}, {false, 96, 3, false}, {false, 96, 2, true}, {false, 60, 3, true},
        {true, 192, 0, false},  {true, 128, 0, true}, {true, 96, 7, false},  {true, 96, 0, true},  {true, 64, 11, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.layer << " " << c.depth << " " << int(c.unitClass));
        if (c.layer) s.scene.enhanced({.renderScale = 2});
        s.placeSoldier(c.depth);
        s.anim.unitClass = c.unitClass;
        Calls::n = 0;
        ASSERT_EQ(s.frame(fx::RenderScene::camera(0, 0, 0, 1)), 0);
        EXPECT_EQ(Calls::n, c.reaches ? 1 : 0);
    }
}

TEST_F(BillboardTest, ClassTints) {
    struct Case {
        uint8_t unitClass;
        uint8_t drawn;
    };
    const Case cases[] = {
        {0, body},
        {2, body},
        {3, fx::remapAt(0, body)},
        {6, fx::remapAt(3, body)},
        {7, fx::skyGradientAt(body)},
        {8, fx::remapAt(3, body)},
        {11, fx::remapAt(0, body)},
        {12, body},
        {255, body},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.unitClass));
        s.anim.unitClass = c.unitClass;
        ASSERT_EQ(s.frame(), 0);
        EXPECT_EQ(widthOf(c.drawn), 12);
        if (c.drawn != body) {
            EXPECT_EQ(s.count(body), 0);
        }
        EXPECT_EQ(mt::gfx().remap, nullptr) << "cleared afterwards";
    }
}

// Personnel byte 8 makes the soldier larger or smaller by sixteenths of s.
TEST_F(BillboardTest, SizeByPersonnel) {
    struct Case {
        int byte8;
        int width;
    };
    for (const Case c : {Case{60, 12}, Case{79, 12}, Case{120, 14}, Case{0, 9}, Case{255, 18}}) {
        SCOPED_TRACE(c.byte8);
        s.status.personnel[8] = uint8_t(c.byte8);
        ASSERT_EQ(s.frame(), 0);
        EXPECT_EQ(widthOf(body), c.width);
    }
    s.status.personnel[8] = 0;
    s.unit.status = nullptr;
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(widthOf(body), 12) << "without a status";

    s.unit.anim = nullptr;
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(widthOf(body), 0) << "a unit without an animation draws nothing";
}

TEST_F(BillboardTest, NothingInTheMapAndOverheadModes) {
    for (int mode : {1, 12, 2, 3}) {
        SCOPED_TRACE(mode);
        r::renderContext().viewMode = mode;
        ASSERT_EQ(s.frame(), 0);
        EXPECT_EQ(s.count(body) > 0, mode != 1 && mode != 12);
    }
}

TEST_F(BillboardTest, OnTheLayerAtItsScale) {
    s.scene.enhanced({.renderScale = 2});
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(s.boxOf(body), (std::vector<int>{307, 161, 330, 208}));
    EXPECT_EQ(widthOf(fx::spriteColour("bush", 0)), 12);
}

// ---- objects without a unit ----

struct Painter {
    static inline int calls = 0;
    static inline bool answer = true;
    static inline int x = 0, y = 0, s = 0, rotation = -1;
    static bool paint(mt::game::Obj3D*, int px, int py, int ps, int pr) {
        ++calls;
        x = px, y = py, s = ps, rotation = pr;
        return answer;
    }
};

TEST_F(BillboardTest, TexturesWithoutAUnit) {
    s.placeLoose(fx::LooseModel::Jungle, 0, 96);
    ASSERT_EQ(s.frame(), 0);
    // Snapped to 152, no larger than 16 x 32 on the page.
    EXPECT_EQ(s.boxOf(fx::kJungleColour), (std::vector<int>{144, 67, 159, 98}));
    r::renderContext().detail = 3;
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(s.count(fx::kJungleColour), 0);

    r::renderContext().detail = 1;
    s.placeLoose(fx::LooseModel::Bush, 0, 96);
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(s.boxOf(fx::kBushColour), (std::vector<int>{151, 83, 166, 98}));
    r::renderContext().detail = 0;
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(s.count(fx::kBushColour), 0);
}

// The flash looks away from the barrel: rotation + 4, twice the scale,
// through remap table 2.
TEST_F(BillboardTest, MuzzleFlash) {
    struct Case {
        int16_t heading;
        int rotation;
    };
    for (const Case c : {Case{0, 0}, Case{kFacing, 4}, Case{720, 6}}) {
        SCOPED_TRACE(c.heading);
        s.placeLoose(fx::LooseModel::MuzzleFlash, 0, 96, c.heading);
        ASSERT_EQ(s.frame(), 0);
        EXPECT_EQ(r::spriteRotation(), c.rotation);
        const uint8_t flash = fx::remapAt(2, fx::spriteColour("fxmu", 0));
        const int w = 2 * fx::spriteSize("fxmu", c.rotation).w;
        EXPECT_EQ(s.boxOf(flash), (std::vector<int>{159 - w / 2, 91, 159 - w / 2 + w - 1, 106}));
        EXPECT_EQ(mt::gfx().remap, nullptr);
    }
}

TEST_F(BillboardTest, TheEffectPainterComesFirst) {
    r::setEffectPainter(&Painter::paint);
    Painter::calls = 0;
    Painter::answer = true;
    s.placeLoose(fx::LooseModel::MuzzleFlash, 0, 96);
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(Painter::calls, 1);
    EXPECT_EQ(Painter::x, 159);
    EXPECT_EQ(Painter::y, 99);
    EXPECT_EQ(Painter::s, 257);
    EXPECT_EQ(Painter::rotation, 4);
    EXPECT_EQ(s.count(fx::remapAt(2, fx::spriteColour("fxmu", 0))), 0) << "painted by the mission instead";

    Painter::answer = false;
    ASSERT_EQ(s.frame(), 0);
    EXPECT_GT(s.count(fx::remapAt(2, fx::spriteColour("fxmu", 0))), 0);

    s.placeLoose(fx::LooseModel::Other, 0, 96);
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(Painter::calls, 3);
    s.placeLoose(fx::LooseModel::Jungle, 0, 96);
    ASSERT_EQ(s.frame(), 0);
    EXPECT_EQ(Painter::calls, 3) << "textures are drawn without asking";
}

}  // namespace
