// The layer's vertex transform in doubles: where the page's 32-bit transform
// is exact it gives the same slots; beyond it, it keeps fractions, takes the
// object's position from the world and holds what does not fit.
#include <gtest/gtest.h>

#include <array>

#include "fixtures/render_view.h"
#include "model_world.h"
#include "render/data_segment.h"
#include "render/model_draw.h"
#include "render/r3dhires.h"
#include "render/xform.h"

namespace r = mt::render;

namespace {

constexpr int32_t kLayerOne = 1 << 16;

struct Slot {
    int32_t x, y, z;
    bool operator==(const Slot&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Slot& s) {
    return os << '(' << s.x << ", " << s.y << ", " << s.z << ')';
}
Slot slot(int i) {
    const r::VertexSlot& s = r::vertexSlots()[size_t(i)];
    return {s.x, s.y, s.z};
}

// Part records in the DS image of a loaded model.
struct LayerPartScene {
    fx::RenderView view;
    test::ModelWorld world;
    uint16_t records[2] = {};

    LayerPartScene() {
        const uint16_t hut = world.simpleModel("HUT");
        for (uint16_t& rec : records) rec = world.ds.put(std::vector<uint8_t>(9, 0));
        fx::putModelTable(world.exe, {{hut, 0, 0}});
        if (!world.load()) throw std::runtime_error("models did not load");
        r::drawState() = {};
    }
    void setAngles(int part, int16_t h, int16_t p, int16_t roll) const {
        const r::DsView ds(r::dsImage());
        ds.setW(records[part], uint16_t(h));
        ds.setW(uint16_t(records[part] + 2), uint16_t(p));
        ds.setW(uint16_t(records[part] + 4), uint16_t(roll));
    }
};

// Where the 32-bit page transform makes no rounding (whole units, quarter
// turns), both transforms fill the slots alike.
TEST(HiFrameTransform, MatchesThePageTransformWhereThatIsExact) {
    const struct {
        const char* what;
        int shift;
        int16_t camHeading, objHeading, partHeading, partPitch;
        std::array<int, 3> origin;
    } cases[] = {
        {"identity", 0, 0, 0, 0, 0, {0, 0, 0}},
        {"shift 2, moved", 2, 0, 0, 0, 0, {1000, -20, 3000}},
        {"camera quarter turn", 1, 720, 0, 0, 0, {5, 6, 7}},
        {"object quarter turn", 0, 0, 720, 0, 0, {0, 0, 500}},
        {"turned parts on a turned object", 0, 0, 2160, 720, 720, {-40, 0, 900}},
        {"turned parts, camera half turn", 3, 1440, 0, 1440, 2160, {10, 10, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LayerPartScene scene;
        r::LodModel lod = fx::lodFrom({{100, 0, 0}, {100, 0, 0}, {0, 0, 7}, {-3, 9, 100}, {4, -5, 6}},
                                      {255, 255, 1, 255, 3}, /*precise*/ true);
        lod.lastStatic = 0;
        lod.parts = {{scene.records[0], 1, 2}, {scene.records[1], 3, 4}};
        scene.setAngles(0, c.partHeading, 0, 0);
        scene.setAngles(1, 0, c.partPitch, 0);
        fx::RenderView::setCamera(c.camHeading, 0, 0);
        r::xfSetObjectAngles(c.objHeading, 0, 0);
        for (int k = 0; k < 3; ++k) r::xform().origin[k] = c.origin[size_t(k)] * kLayerOne;
        r::xform().shift = c.shift;

        r::xfTransform(lod);
        std::array<Slot, 5> page;
        for (int i = 0; i < 5; ++i) page[size_t(i)] = slot(i);
        r::vertexSlots() = {};
        r::hiFrame().transform(lod);
        for (int i = 0; i < 5; ++i) EXPECT_EQ(slot(i), page[size_t(i)]) << "vertex " << i;
    }
}

// The page transform lets a part without angles reuse the rows a turned part
// before it left; the layer turns it with the object alone.
TEST(HiFrameTransform, APartWithoutAnglesTurnsWithTheObjectOnly) {
    LayerPartScene scene;
    r::LodModel lod = fx::lodFrom({{100, 0, 0}, {100, 0, 0}, {100, 0, 0}}, {255, 255, 255});
    lod.lastStatic = 0;
    lod.parts = {{scene.records[0], 1, 1}, {scene.records[1], 2, 2}};
    scene.setAngles(0, 720, 0, 0);
    r::hiFrame().transform(lod);
    EXPECT_EQ(slot(1), (Slot{0, 0, 100 * kLayerOne}));
    EXPECT_EQ(slot(2), (Slot{100 * kLayerOne, 0, 0}));
}

TEST(HiFrameTransform, KeepsFractionsAndHoldsWhatDoesNotFit) {
    LayerPartScene scene;
    r::LodModel lod = fx::lodFrom({{3, -5, 7}, {32767, 0, 0}}, {255, 0});
    r::xform().shift = -3;  // an enhanced far object: eighths of a model unit
    r::hiFrame().transform(lod);
    EXPECT_EQ(slot(0), (Slot{3 * kLayerOne / 8, -5 * kLayerOne / 8, 7 * kLayerOne / 8}));

    r::xform().shift = 14;
    r::xform().origin[0] = 30000 * kLayerOne;
    r::hiFrame().transform(lod);
    EXPECT_EQ(slot(1).x, 2000000000) << "held at 2e9";
    r::xform().origin[0] = -30000 * kLayerOne;
    lod.verts[1].offset[0] = -32768;
    r::hiFrame().transform(lod);
    EXPECT_EQ(slot(1).x, -2000000000);

    // A parent of 128 or more hangs on the origin, as in the page transform.
    r::xform().shift = 0;
    r::xform().origin[0] = 10 * kLayerOne;
    r::LodModel far = fx::lodFrom({{1, 2, 3}, {4, 5, 6}}, {255, 255});
    far.verts[1].parent = 200;
    r::hiFrame().transform(far);
    EXPECT_EQ(slot(1), (Slot{14 * kLayerOne, 5 * kLayerOne, 6 * kLayerOne}));
}

// With an object being drawn, the translation comes from its world position
// relative to the frame's camera, in doubles: no 32-bit difference wraps.
TEST(HiFrameTransform, TranslationFromTheObjectInTheWorld) {
    LayerPartScene scene;
    const r::LodModel lod = fx::lodFrom({{0, 0, 0}}, {255});
    mt::game::ModelDesc model;
    model.scaleExp = 1;
    mt::game::Obj3D obj;
    obj.model = &model;
    obj.x = 256 * 100;
    obj.y = -256 * 8;
    obj.z = 256 * 1000;
    r::HiFrame& f = r::hiFrame();
    f.camX = f.camY = f.camZ = 0;
    r::drawState() = {&obj, 0, 0, 0, 3, 0};
    r::xform().origin[0] = 12345;  // not used with an object
    r::xform().shift = 3;
    f.transform(lod);
    // 25600 world units * 2^(3 - 8 - 1) = 400 shifted model units.
    EXPECT_EQ(slot(0), (Slot{400 * kLayerOne, -32 * kLayerOne, 4000 * kLayerOne}));

    obj.x = INT32_MAX;
    f.camX = INT32_MIN;
    r::drawState().shift = -30;
    f.transform(lod);
    EXPECT_EQ(slot(0).x, 512);  // (2^32 - 1) * 2^(-30 - 9) units, not a wrapped -1
    r::drawState().shift = -7;
    f.transform(lod);
    EXPECT_EQ(slot(0).x, 2000000000);  // 65536 units: held
    r::drawState() = {};
}

}  // namespace
