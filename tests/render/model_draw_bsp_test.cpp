// The BSP walk: which child the side of a face draws first, the side test of
// primitives, side caches, the depth cut, and damaged trees that must end.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/render_draw.h"
#include "render/bsp.h"
#include "render/model.h"
#include "render/model_draw.h"
#include "render/xform.h"

namespace r = mt::render;

namespace {

// A square about the centre facing the camera; turned by 1440 (half a turn)
// it shows its other side.
const std::vector<std::array<int16_t, 3>> kBspSquare = {{-20, -20, 0}, {20, -20, 0}, {20, 20, 0}, {-20, 20, 0}};
constexpr uint8_t kSideAlways = 0, kSideNever = 1, kSideFront = 2, kSideBack = 3;

struct TwoLeaves {
    fx::DrawScene scene;
    fx::PlacedModel m;
    uint16_t face = 0;

    // prims: the face (never drawn itself), square A in colour 10, square B in colour 11;
    // the root splits at the face: first child leaf A, second child leaf B.
    explicit TwoLeaves(uint8_t rootSide) {
        m = scene.add({.coords = kBspSquare,
                       .prims = {fx::polygon(kSideNever, 0, 0xFF01, {0, 1, 2, 3}),
                                 fx::polygon(0, 0, 0xFF0A, {0, 1, 2, 3}), fx::polygon(0, 0, 0xFF0B, {0, 1, 2, 3})},
                       .polyCount = 3,
                       .tree = [rootSide](fx::DsModelWriter& ds, const fx::PlacedLod& lod) {
                           const uint16_t a = ds.put(fx::bspLeaf(2, {lod.prims[1]}));
                           const uint16_t b = ds.put(fx::bspLeaf(2, {lod.prims[2]}));
                           return ds.put(fx::bspInner(rootSide, lod.prims[0], a, b));
                       }});
        face = m.lod.prims[0];
    }
    uint8_t drawCentre(int16_t heading) {
        EXPECT_TRUE(scene.load());
        mt::game::Obj3D o = scene.object(m);
        o.heading = heading;
        r::RenderRec rec = scene.record(o, m, 0, 0, 200);
        r::drawModel(rec, scene.frame);
        return scene.at(159, 99);
    }
};

TEST(ModelDrawBsp, SideOfTheFaceChoosesTheOrder) {
    const struct {
        uint8_t side;
        int16_t heading;
        uint8_t top;  // the colour drawn last
    } cases[] = {
        // The camera sees the front of the face at heading 0 (side cache 24)
        // and its back at 1440 (16); a node whose test holds walks its second
        // child first.
        {kSideFront, 0, 11},   {kSideFront, 1440, 10}, {kSideBack, 0, 10},
        {kSideBack, 1440, 11}, {kSideAlways, 0, 10},   {kSideNever, 0, 11},
    };
    for (const auto& c : cases) {
        TwoLeaves t(c.side);
        EXPECT_EQ(t.drawCentre(c.heading), c.top) << int(c.side) << " at heading " << c.heading;
    }
}

TEST(ModelDrawBsp, SideTestOfPrimitives) {
    const struct {
        uint8_t side;
        int16_t heading;
        bool drawn;
    } cases[] = {
        {kSideAlways, 0, true},   {kSideNever, 0, false}, {kSideFront, 0, false},
        {kSideFront, 1440, true}, {kSideBack, 0, true},   {kSideBack, 1440, false},
    };
    for (const auto& c : cases) {
        fx::DrawScene scene;
        const fx::PlacedModel m =
            scene.add({.coords = kBspSquare, .prims = {fx::polygon(c.side, 0, 0xFF05, {0, 1, 2, 3})}, .polyCount = 1});
        // The polygon is its own face: its face word points at itself.
        scene.exe.dg16(uint16_t(m.lod.prims[0] + 1), m.lod.prims[0]);
        ASSERT_TRUE(scene.load());
        mt::game::Obj3D o = scene.object(m);
        o.heading = c.heading;
        r::RenderRec rec = scene.record(o, m, 0, 0, 200);
        r::drawModel(rec, scene.frame);
        EXPECT_EQ(scene.at(159, 99) == 5, c.drawn) << int(c.side) << " at heading " << c.heading;
    }
}

TEST(ModelDrawBsp, SideCachesAreClearedPerObject) {
    TwoLeaves t(kSideFront);
    ASSERT_TRUE(t.scene.load());
    const r::DsView ds(r::dsImage());
    mt::game::Obj3D front = t.scene.object(t.m), back = t.scene.object(t.m);
    back.heading = 1440;
    r::RenderRec rf = t.scene.record(front, t.m, 0, 0, 200), rb = t.scene.record(back, t.m, 0, 0, 200);

    r::drawModel(rf, t.scene.frame);
    EXPECT_EQ(ds.b(uint16_t(t.face + 5)), 24);
    EXPECT_EQ(t.scene.at(159, 99), 11);
    // The second object of the same model computes its own side.
    r::drawModel(rb, t.scene.frame);
    EXPECT_EQ(ds.b(uint16_t(t.face + 5)), 16);
    EXPECT_EQ(t.scene.at(159, 99), 10);
}

TEST(ModelDrawBsp, FaceOutsideTheClearedRecordsKeepsItsSide) {
    // With a polygon count of 0 nothing is cleared: the side found for the
    // last object stays, as in the original.
    TwoLeaves t(kSideFront);
    t.scene.exe.dg8(uint16_t(t.m.lod.offset + 12), 0);
    ASSERT_TRUE(t.scene.load());
    mt::game::Obj3D front = t.scene.object(t.m), back = t.scene.object(t.m);
    back.heading = 1440;
    r::RenderRec rf = t.scene.record(front, t.m, 0, 0, 200), rb = t.scene.record(back, t.m, 0, 0, 200);
    r::drawModel(rf, t.scene.frame);
    r::drawModel(rb, t.scene.frame);
    EXPECT_EQ(r::DsView(r::dsImage()).b(uint16_t(t.face + 5)), 24);
    EXPECT_EQ(t.scene.at(159, 99), 11);
}

TEST(ModelDrawBsp, SideOfAFaceFromItsFirstThreeVertices) {
    uint16_t tests[2] = {};
    fx::DrawScene scene;
    const fx::PlacedModel m =
        scene.add({.coords = kBspSquare,
                   .prims = {fx::polygon(0, 0, 0xFF05, {0, 1, 2}), fx::polygon(0, 0, 0xFF05, {2, 1, 0})},
                   .tree = [&](fx::DsModelWriter& ds, const fx::PlacedLod& lod) {
                       // A node testing "front" against each face.
                       tests[0] = ds.put(fx::bspInner(kSideFront, lod.prims[0], 0, 0));
                       tests[1] = ds.put(fx::bspInner(kSideFront, lod.prims[1], 0, 0));
                       return ds.put(fx::bspLeaf(0, {}));
                   }});
    ASSERT_TRUE(scene.load());
    const r::DsView ds(r::dsImage());
    r::VertexSlots& s = r::vertexSlots();
    s[0] = {10 << 16, 0, 100 << 16};
    s[1] = {0, 0, 100 << 16};
    s[2] = {0, 10 << 16, 100 << 16};
    const uint16_t ccw = m.lod.prims[0], cw = m.lod.prims[1];
    EXPECT_TRUE(r::primVisible(ds, tests[0]));
    EXPECT_EQ(ds.b(uint16_t(ccw + 5)), 16);
    EXPECT_FALSE(r::primVisible(ds, tests[1]));
    EXPECT_EQ(ds.b(uint16_t(cw + 5)), 24);
    // Cached: moving the vertices does not change the answer until the cache is cleared.
    s[0].x = -(10 << 16);
    EXPECT_TRUE(r::primVisible(ds, tests[0]));
    ds.setB(uint16_t(ccw + 5), 0);
    EXPECT_FALSE(r::primVisible(ds, tests[0]));
}

TEST(ModelDrawBsp, LeavesWithoutPrimitivesEndTheWalk) {
    const struct {
        const char* what;
        uint8_t flags;
        bool withPrim;
        bool drawn;
    } cases[] = {
        {"leaf with primitives", 2, true, true},
        {"leaf with the flag and a count of 0", 2, false, false},
        {"leaf without the flag and a count of 1", 0, true, false},
    };
    for (const auto& c : cases) {
        fx::DrawScene scene;
        const fx::PlacedModel m = scene.add({.coords = kBspSquare,
                                             .prims = {fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3})},
                                             .tree = [&c](fx::DsModelWriter& ds, const fx::PlacedLod& lod) {
                                                 return c.withPrim ? ds.put(fx::bspLeaf(c.flags, {lod.prims[0]}))
                                                                   : ds.put(fx::bspLeaf(c.flags, {}));
                                             }});
        ASSERT_TRUE(scene.load()) << c.what;
        mt::game::Obj3D o = scene.object(m);
        r::RenderRec rec = scene.record(o, m, 0, 0, 200);
        EXPECT_TRUE(r::drawModel(rec, scene.frame)) << c.what;
        EXPECT_EQ(scene.at(159, 99) == 5, c.drawn) << c.what;
    }
}

TEST(ModelDrawBsp, TreeIsCutAt65Levels) {
    for (int levels : {64, 65}) {
        fx::DrawScene scene;
        const fx::PlacedModel m = scene.add({.coords = kBspSquare,
                                             .prims = {fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3})},
                                             .tree = [levels](fx::DsModelWriter& ds, const fx::PlacedLod& lod) {
                                                 const uint16_t empty = ds.put(fx::bspLeaf(0, {}));
                                                 uint16_t below = ds.put(fx::bspLeaf(2, {lod.prims[0]}));
                                                 // Each node's test holds, so its second child is walked one level
                                                 // deeper.
                                                 for (int i = 0; i < levels; ++i)
                                                     below = ds.put(fx::bspInner(kSideAlways, 0, empty, below));
                                                 return below;
                                             }});
        ASSERT_TRUE(scene.load());
        mt::game::Obj3D o = scene.object(m);
        r::RenderRec rec = scene.record(o, m, 0, 0, 200);
        r::drawModel(rec, scene.frame);
        EXPECT_EQ(scene.at(159, 99) == 5, levels == 64) << levels;
    }
}

int drawnCount = 0;
void countDraw(uint16_t) { ++drawnCount; }

TEST(ModelDrawBsp, DamagedTreesEnd) {
    const struct {
        const char* what;
        // Lays out the tree at `at` (the writer's next offset) and returns the root.
        uint16_t (*tree)(fx::DsModelWriter& ds, fx::ExeBuilder& exe, uint16_t prim);
        bool withinBudget;
    } cases[] = {
        {"node continuing with itself",
         [](fx::DsModelWriter& ds, fx::ExeBuilder&, uint16_t) {
             const uint16_t empty = ds.put(fx::bspLeaf(0, {}));
             const uint16_t at = ds.here();
             return ds.put(fx::bspInner(kSideAlways, 0, at, empty));
         },
         false},
        {"node with itself as both children",
         [](fx::DsModelWriter& ds, fx::ExeBuilder&, uint16_t) {
             const uint16_t at = ds.here();
             return ds.put(fx::bspInner(kSideAlways, 0, at, at));
         },
         false},
        {"leaf drawing its primitives from a cycle",
         [](fx::DsModelWriter& ds, fx::ExeBuilder&, uint16_t prim) {
             const uint16_t at = ds.here();
             const uint16_t leaf = ds.put(fx::bspLeaf(2, {prim, prim, prim}));
             return ds.put(fx::bspInner(kSideNever, 0, leaf, uint16_t(at + 8)));
         },
         false},
        {"leaf wrapping round the end of the segment",
         [](fx::DsModelWriter&, fx::ExeBuilder& exe, uint16_t prim) {
             exe.dg8(0xFFFF, 0x03);
             exe.dgBytes(0x0000, {0x01, uint8_t(prim), uint8_t(prim >> 8)});
             return uint16_t(0xFFFF);
         },
         true},
        {"primitives at the end of the segment",
         [](fx::DsModelWriter& ds, fx::ExeBuilder& exe, uint16_t) {
             // A polygon of 255 vertices starting 4 bytes before the end, and a line and a disc across it.
             exe.dgBytes(0xFFFC, {0x00, 0xF0, 0xFF, 0x05});
             exe.dgBytes(0x0000, {0xFF, 0x00, 0xFF});
             exe.dgBytes(0xFFF0, {0x01, 0x00, 0x00, 0x06, 0xFF, 0x7F, 0x7E});
             exe.dgBytes(0xFFF8, {0x13, 0xFE, 0xFF, 0x07});
             return ds.put(fx::bspLeaf(2, {0xFFFC, 0xFFF0, 0xFFF8, 0xFFFF}));
         },
         true},
    };
    for (const auto& c : cases) {
        fx::DrawScene scene;
        fx::PlacedModel m;
        m = scene.add({.coords = kBspSquare,
                       .prims = {fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3})},
                       .tree = [&](fx::DsModelWriter& ds, const fx::PlacedLod& lod) {
                           return c.tree(ds, scene.exe, lod.prims[0]);
                       }});
        ASSERT_TRUE(scene.load()) << c.what;
        mt::game::Obj3D o = scene.object(m);
        r::RenderRec rec = scene.record(o, m, 0, 0, 200, 15);
        EXPECT_TRUE(r::drawModel(rec, scene.frame)) << c.what;

        drawnCount = 0;
        const r::LodModel* lod = r::lodModelAt(m.lod.offset);
        ASSERT_NE(lod, nullptr);
        EXPECT_EQ(r::drawBsp(r::DsView(r::dsImage()), lod->bspRoot, &countDraw), c.withinBudget) << c.what;
        EXPECT_LE(drawnCount, r::kBspBudget) << c.what;
    }
}

}  // namespace
