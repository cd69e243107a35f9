// Drawing each primitive kind of a model on the page, the sprite callback,
// and the depth rules of points, discs and sprite calls.
#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "fixtures/render_draw.h"
#include "render/model.h"
#include "render/model_draw.h"
#include "render/prim.h"
#include "render/project.h"
#include "render/xform.h"

namespace r = mt::render;

namespace {

struct DrawCalls {
    static inline std::vector<std::tuple<uint16_t, int, int>> seen;
    static void billboard(uint16_t prim, int x, int y) { seen.emplace_back(prim, x, y); }
};

// Vertices of the test model; at camera depth 200 and zoom 8 a model unit
// lands 257/200 pixels from the centre (159, 99).
const std::vector<std::array<int16_t, 3>> kVerts = {
    {-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0},  // a square about the centre
    {-40, 0, 0},   {40, 0, 0},                               // a horizontal line
    {40, 20, 0},                                             // (210, 74)
    {0, 0, 0},                                               // the centre
};

struct PrimCase {
    const char* what;
    std::vector<uint8_t> prim;
    int pixels;      // pixels drawn (-1: checked by range below)
    int x, y;        // a pixel that must hold `colour`
    uint8_t colour;  // 0: nothing at (x, y)
    int callbacks;   // sprite callback calls
};

TEST(ModelDraw, EachPrimitiveKindOnThePage) {
    const PrimCase cases[] = {
        {"polygon", fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3}), -1, 159, 99, 5, 0},
        {"line", fx::line(0, 0, 0xFF06, 4, 5), 102, 120, 99, 6, 0},
        {"point", fx::point(0, 0, 0xFF07, 6), 1, 210, 74, 7, 0},
        {"disc", fx::disc(0, 0, 0xFF08, 10, 7), -1, 170, 99, 8, 0},
        {"sprite call", fx::spriteCall(0, 0, 0x0C52, 0x248E, 7), 0, 159, 99, 0, 1},
        {"sprite call elsewhere", fx::spriteCall(0, 0, 0x0C53, 0x248E, 7), 0, 159, 99, 0, 0},
        {"type 5", {5, 0, 0, 0x05, 0xFF, 0, 0, 0}, 0, 159, 99, 0, 0},
        {"type 7", {7, 0, 0, 0x05, 0xFF, 0, 0, 0}, 0, 159, 99, 0, 0},
        {"never drawn", fx::polygon(1, 0, 0xFF05, {0, 1, 2, 3}), 0, 159, 99, 0, 0},
    };
    for (const PrimCase& c : cases) {
        fx::DrawScene scene;
        const fx::PlacedModel m = scene.add({.coords = kVerts, .prims = {c.prim}});
        ASSERT_TRUE(scene.load()) << c.what;
        DrawCalls::seen.clear();
        r::setBillboardCallback(&DrawCalls::billboard);
        mt::game::Obj3D o = scene.object(m);
        r::RenderRec rec = scene.record(o, m, 0, 0, 200);
        EXPECT_TRUE(r::drawModel(rec, scene.frame)) << c.what;
        if (c.pixels >= 0) {
            EXPECT_EQ(scene.drawnPixels(), c.pixels) << c.what;
        }
        EXPECT_EQ(scene.at(c.x, c.y), c.colour) << c.what;
        ASSERT_EQ(int(DrawCalls::seen.size()), c.callbacks) << c.what;
        if (c.callbacks) {
            EXPECT_EQ(DrawCalls::seen[0], std::make_tuple(m.lod.prims[0], 159, 99)) << c.what;
        }
    }
}

TEST(ModelDraw, PolygonAndDiscExtent) {
    fx::DrawScene scene;
    const fx::PlacedModel m = scene.add(
        {.coords = kVerts, .prims = {fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3}), fx::disc(0, 0, 0xFF08, 10, 6)}});
    ASSERT_TRUE(scene.load());
    mt::game::Obj3D o = scene.object(m);
    r::RenderRec rec = scene.record(o, m, 0, 0, 200);
    r::drawModel(rec, scene.frame);
    // The square spans columns 135..184 and rows 74..123 (-24 and +25: the
    // projection adds the low byte of the coordinate to its numerator).
    EXPECT_EQ(scene.at(136, 75), 5);
    EXPECT_EQ(scene.at(183, 122), 5);
    EXPECT_EQ(scene.at(159 + 27, 99), 0);
    EXPECT_EQ(scene.at(159, 99 - 27), 0);
    // The disc of radius 10 at (210, 74): 12 pixels (10 * 257 / 200).
    EXPECT_EQ(scene.at(210 + 12, 74), 8);
    EXPECT_EQ(scene.at(210 + 13, 74), 0);
    EXPECT_EQ(scene.at(210, 74 - 12), 8);
    EXPECT_EQ(scene.count(8), 489);  // the page's circle fill
}

TEST(ModelDraw, NothingWithoutObjectModelOrLod) {
    fx::DrawScene scene;
    const fx::PlacedModel m = scene.add({.coords = kVerts, .prims = {fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3})}});
    ASSERT_TRUE(scene.load());
    mt::game::Obj3D o = scene.object(m);
    r::RenderRec rec = scene.record(o, m, 0, 0, 200);
    rec.lod = m.lod.offset + 1;
    EXPECT_FALSE(r::drawModel(rec, scene.frame));
    mt::game::Obj3D bare;
    rec = scene.record(bare, m, 0, 0, 200);
    EXPECT_FALSE(r::drawModel(rec, scene.frame));
    rec.obj = nullptr;
    EXPECT_FALSE(r::drawModel(rec, scene.frame));
    EXPECT_EQ(scene.drawnPixels(), 0);
}

// The depth rules, on slots set by hand: one primitive drawn straight from the DS image.
TEST(ModelDraw, DepthRulesOfPointsDiscsAndSpriteCalls) {
    const struct {
        const char* what;
        std::vector<uint8_t> prim;
        int32_t z;
        bool drawn;
    } cases[] = {
        {"point at depth 0", fx::point(0, 0, 0xFF07, 0), 0, true},
        {"point at depth 0.5", fx::point(0, 0, 0xFF07, 0), 0x8000, false},
        {"point at depth 0.25", fx::point(0, 0, 0xFF07, 0), 0x4000, true},
        {"point behind", fx::point(0, 0, 0xFF07, 0), -0x10000, false},
        {"point at depth 10", fx::point(0, 0, 0xFF07, 0), 10 << 16, true},
        {"disc at depth 0", fx::disc(0, 0, 0xFF07, 1, 0), 0, false},
        {"disc behind", fx::disc(0, 0, 0xFF07, 1, 0), -0x10000, false},
        {"disc at depth 100", fx::disc(0, 0, 0xFF07, 1, 0), 100 << 16, true},
        {"sprite call at depth 0", fx::spriteCall(0, 0, 0x0C52, 0x248E, 0), 0, false},
        {"sprite call at depth 1", fx::spriteCall(0, 0, 0x0C52, 0x248E, 0), 1 << 16, true},
    };
    for (const auto& c : cases) {
        fx::DrawScene scene;
        const fx::PlacedModel m = scene.add({.coords = {{0, 0, 0}}, .prims = {c.prim}});
        ASSERT_TRUE(scene.load()) << c.what;
        DrawCalls::seen.clear();
        r::setBillboardCallback(&DrawCalls::billboard);
        r::vertexSlots()[0] = {0, 0, c.z, r::kNotProjected, r::kNotProjected};
        r::drawPrim(m.lod.prims[0]);
        EXPECT_EQ(scene.drawnPixels() + int(DrawCalls::seen.size()) > 0, c.drawn) << c.what;
    }
}

TEST(ModelDraw, VertexIndicesAreTakenModulo128) {
    fx::DrawScene scene;
    const fx::PlacedModel m = scene.add({.coords = kVerts, .prims = {fx::point(0, 0, 0xFF07, 6 + 128)}});
    ASSERT_TRUE(scene.load());
    mt::game::Obj3D o = scene.object(m);
    r::RenderRec rec = scene.record(o, m, 0, 0, 200);
    r::drawModel(rec, scene.frame);
    EXPECT_EQ(scene.at(210, 74), 7);
}

// The enhanced preset gives far objects negative shifts: the model is then
// scaled down, its vertices and disc radii alike, not collapsed to its origin.
TEST(ModelDraw, EnhancedNegativeShiftScalesTheModelDown) {
    fx::DrawScene scene;
    const fx::PlacedModel m =
        scene.add({.coords = kVerts, .prims = {fx::point(0, 0, 0xFF07, 6), fx::disc(0, 0, 0xFF08, 10, 7)}});
    ASSERT_TRUE(scene.load());
    scene.frame.enhanced = true;
    mt::game::Obj3D o = scene.object(m);
    r::RenderRec rec = scene.record(o, m, 0, 0, 200);
    rec.shift = uint8_t(-1);  // N = -1: half a model unit per unit
    r::drawModel(rec, scene.frame);
    EXPECT_EQ(r::xform().shift, -1);
    EXPECT_EQ(r::drawState().shift, -1);  // billboards read the same sign
    // Vertex 6 (40, 20, 0) lands at (20, 10, 200): (159 + 25, 99 - 12).
    EXPECT_EQ(scene.at(184, 87), 7);
    // The disc of radius 10 becomes 5: 6 pixels (5 * 257 / 200).
    EXPECT_EQ(scene.at(159 + 6, 99), 8);
    EXPECT_EQ(scene.at(159 + 7, 99), 0);
}

TEST(ModelDraw, ObjectAnglesAndDrawState) {
    for (const auto& [flags, right] :
         {std::pair{mt::game::kObjShown, false}, {uint16_t(mt::game::kObjShown | mt::game::kObjNoOrient), true}}) {
        fx::DrawScene scene;
        const fx::PlacedModel m = scene.add({.coords = kVerts, .prims = {fx::line(0, 0, 0xFF06, 7, 5)}});
        ASSERT_TRUE(scene.load());
        mt::game::Obj3D o = scene.object(m, flags);
        o.heading = 1440;  // half a turn: the line from the centre points left
        r::RenderRec rec = scene.record(o, m, 0, 0, 200, 0);
        rec.shift = 0;
        r::drawModel(rec, scene.frame);
        EXPECT_EQ(scene.at(200, 99) == 6, right) << flags;
        EXPECT_EQ(scene.at(120, 99) == 6, !right) << flags;
        const r::DrawState& d = r::drawState();
        EXPECT_EQ(d.object, &o);
        EXPECT_EQ(d.z, 200);
        EXPECT_EQ(d.clipBits, 0);
    }
}

TEST(ModelDraw, PreciseProjectionForLargeNearModels) {
    const struct {
        uint32_t radius;
        uint32_t depthKey;
        uint16_t flags;
        bool precise;
    } cases[] = {
        {0x80000, 0x80000, mt::game::kObjShown, true},
        {0x80000, 0x80001, mt::game::kObjShown, false},
        {0x7FFFF, 0x10000, mt::game::kObjShown, false},
        {0x80000, 0x10000, mt::game::kObjShown | mt::game::kObjPrecise, false},
    };
    for (const auto& c : cases) {
        fx::DrawScene scene;
        const fx::PlacedModel m =
            scene.add({.coords = kVerts, .prims = {fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3})}, .boundRadius = c.radius});
        ASSERT_TRUE(scene.load());
        mt::game::Obj3D o = scene.object(m, c.flags);
        r::RenderRec rec = scene.record(o, m, 0, 0, 200);
        rec.depthKey = c.depthKey;
        r::drawModel(rec, scene.frame);
        EXPECT_EQ(r::projView().precise, c.precise) << std::hex << c.radius << " " << c.depthKey;
        EXPECT_EQ(scene.at(159, 99), 5);
    }
}

// A regression guard over every primitive kind of a turned, shifted model
// crossing the top and left edges.
TEST(ModelDraw, TurnedModelPageChecksum) {
    fx::DrawScene scene;
    const fx::PlacedModel m =
        scene.add({.coords = kVerts,
                   .prims = {fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3}), fx::polygon(0, 0, 0x5A0C, {4, 6, 7}),
                             fx::line(0, 0, 0xFF06, 4, 6), fx::point(0, 0, 0xFF07, 5), fx::disc(0, 0, 0xFF08, 3, 6)}});
    ASSERT_TRUE(scene.load());
    mt::game::Obj3D o = scene.object(m);
    o.heading = 300;
    o.pitch = 200;
    o.roll = 100;
    r::RenderRec rec = scene.record(o, m, -60, 50, 150, 1 | 4);
    rec.shift = 1;
    r::drawModel(rec, scene.frame);
    EXPECT_GT(scene.drawnPixels(), 1000);
    EXPECT_EQ(scene.count(7), 1);
    EXPECT_EQ(scene.checksum(), 1141765025u);
}

}  // namespace
