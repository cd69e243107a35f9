// The addition-only vertex transform: digit rows, shifts, 16- and 32-bit
// slots, parents, table keys and rotated parts.
#include <gtest/gtest.h>

#include "fixtures/render_view.h"
#include "model_world.h"
#include "render/data_segment.h"
#include "render/fixed16.h"
#include "render/xform.h"

namespace r = mt::render;

namespace {

struct Ints {
    int x, y, z;
    bool operator==(const Ints&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Ints& v) {
    return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}

Ints slotInts(int i) {
    const r::VertexSlot& s = r::vertexSlots()[size_t(i)];
    return {r::hiWord(s.x), r::hiWord(s.y), r::hiWord(s.z)};
}

void setOrigin(int x, int y, int z) {
    r::xform().origin[0] = x << 16;
    r::xform().origin[1] = y << 16;
    r::xform().origin[2] = z << 16;
}

TEST(Xform, IdentityCameraPlacesRootAndChildVertices) {
    const struct {
        int shift;
        bool precise;
        Ints origin, root, child;
    } cases[] = {
        {0, false, {0, 0, 0}, {5, 3, 100}, {3, 4, 107}},
        {0, true, {0, 0, 0}, {5, 3, 100}, {3, 4, 107}},
        {2, false, {0, 0, 0}, {20, 12, 400}, {12, 16, 428}},
        {2, true, {0, 0, 0}, {20, 12, 400}, {12, 16, 428}},
        {0, false, {1000, 2000, 3000}, {1005, 2003, 3100}, {1003, 2004, 3107}},
        {0, true, {-1000, 20, -3}, {-995, 23, 97}, {-997, 24, 104}},
    };
    for (const auto& c : cases) {
        fx::RenderView view;
        // The child's coordinates are (3, 4, 107): offsets (-2, 1, 7) from the root.
        const r::LodModel lod = fx::lodFrom({{5, 3, 100}, {3, 4, 107}}, {255, 0}, c.precise);
        ASSERT_EQ(lod.verts[1].offset[0], -2);
        setOrigin(c.origin.x, c.origin.y, c.origin.z);
        r::xform().shift = c.shift;
        r::xfTransform(lod);
        EXPECT_EQ(slotInts(0), c.root) << c.shift << ' ' << c.precise;
        EXPECT_EQ(slotInts(1), c.child) << c.shift << ' ' << c.precise;
    }
}

TEST(Xform, SixteenBitSlotsKeepTheirLowWords) {
    for (bool precise : {false, true}) {
        fx::RenderView view;
        r::VertexSlot& s = r::vertexSlots()[0];
        s.x = 0x1234ABCD;
        s.y = int32_t(0xFFFF8001);
        s.z = 0x00007FFF;
        r::xform().origin[0] = 0x0000C000;  // a fraction in the origin only enters 32-bit mode
        r::xfTransform(fx::lodFrom({{5, 3, 100}}, {255}, precise));
        if (precise) {
            EXPECT_EQ(s.x, 0x0005C000);
            EXPECT_EQ(s.y, 0x00030000);
            EXPECT_EQ(s.z, 0x00640000);
        } else {
            EXPECT_EQ(s.x, 0x0005ABCD);
            EXPECT_EQ(s.y, 0x00038001);
            EXPECT_EQ(s.z, 0x00647FFF);
        }
    }
}

TEST(Xform, DigitRowsRunOnAcrossTheAxisBlocks) {
    fx::RenderView view;
    r::xfBuildTable();
    const auto& t = r::xform().table;
    EXPECT_EQ(t[0][0], 0x10000);  // axis x, row 0: 16384 >> 14 = 1
    EXPECT_EQ(t[14][0], 0x40000000);
    EXPECT_EQ(t[15][0], 0);
    EXPECT_EQ(t[16 + 5][1], 32 << 16);  // axis y, row 5

    // One digit at bit 14 of x: N = 0 reads row 14, N = 1 row 15 (nothing),
    // N = 2 row 16, the first row of axis y; N + b past the 48 rows adds nothing.
    const struct {
        int axis, shift;
        Ints expect;
    } cases[] = {
        {0, 0, {16384, 0, 0}}, {0, 1, {0, 0, 0}}, {0, 2, {0, 1, 0}},
        {1, 2, {0, 0, 1}},     {2, 2, {0, 0, 0}}, {2, 1, {0, 0, 0}},
    };
    for (const auto& c : cases) {
        r::LodModel lod;
        lod.vertCount = 1;
        lod.lastStatic = 0;
        lod.precise = true;
        lod.verts.resize(1);
        lod.verts[0].digits[c.axis][14] = 1;
        r::xform().shift = c.shift;
        r::xfTransform(lod);
        EXPECT_EQ(slotInts(0), c.expect) << c.axis << ' ' << c.shift;
    }
}

// Negative shifts (the enhanced preset's far objects): a digit worth less
// than one unit adds nothing; it never reads the rows of the axis before.
TEST(Xform, NegativeShiftDigitsStayInTheirAxis) {
    fx::RenderView view;
    const struct {
        int axis, bit, shift;
        Ints expect;
    } cases[] = {
        {0, 0, -2, {0, 0, 0}}, {1, 0, -2, {0, 0, 0}}, {2, 0, -2, {0, 0, 0}},
        {2, 1, -3, {0, 0, 0}}, {1, 3, -2, {0, 2, 0}}, {2, 5, -3, {0, 0, 4}},
    };
    for (const auto& c : cases) {
        r::LodModel lod;
        lod.vertCount = 1;
        lod.lastStatic = 0;
        lod.precise = true;
        lod.verts.resize(1);
        lod.verts[0].digits[c.axis][c.bit] = 1;
        r::xform().shift = c.shift;
        r::xfTransform(lod);
        EXPECT_EQ(slotInts(0), c.expect) << c.axis << ' ' << c.bit << ' ' << c.shift;
    }
}

TEST(Xform, ParentsOutsideTheSlotsCountAsTheOrigin) {
    fx::RenderView view;
    setOrigin(10, 20, 30);
    r::vertexSlots()[100].x = 500 << 16;  // stale content of a slot the LOD does not fill
    r::LodModel lod = fx::lodFrom({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}, {255, 255, 255});
    lod.verts[1].parent = 200;  // past the 128 slots: the loader measured it from the origin
    lod.verts[2].parent = 100;  // a real slot beyond the vertex count: its content as it stands
    r::xfTransform(lod);
    EXPECT_EQ(slotInts(1), (Ints{14, 25, 36}));
    EXPECT_EQ(slotInts(2), (Ints{507, 8, 9}));
}

TEST(Xform, TableFollowsTheCameraKeyNotTheMatrix) {
    fx::RenderView view;
    const r::LodModel lod = fx::lodFrom({{100, 0, 0}}, {255});
    r::xfTransform(lod);
    EXPECT_EQ(slotInts(0), (Ints{100, 0, 0}));

    // A new matrix under the old key: the old table is used.
    r::xform().camera = r::mathRotMatrix(720, 0, 0);
    r::xfTransform(lod);
    EXPECT_EQ(slotInts(0), (Ints{100, 0, 0}));

    fx::RenderView::setCamera(720, 0, 0);  // a quarter turn: model x goes to camera z
    r::xfTransform(lod);
    EXPECT_EQ(slotInts(0), (Ints{0, 0, 100}));

    r::xfInvalidate();
    EXPECT_EQ(r::xform().tableKey[0], r::kNoKey);
    EXPECT_EQ(r::xform().objKey[0], r::kNoKey);
}

TEST(Xform, ObjectRotationEntersTheTable) {
    fx::RenderView view;
    const r::LodModel lod = fx::lodFrom({{100, 0, 0}, {0, 0, 50}}, {255, 255});
    r::xfSetObjectAngles(720, 0, 0);
    r::xfTransform(lod);
    EXPECT_EQ(slotInts(0), (Ints{0, 0, 100}));
    EXPECT_EQ(slotInts(1), (Ints{-50, 0, 0}));
    // Back to unrotated: the object matrix is kept but no longer applied.
    r::xfSetObjectAngles(0, 0, 0);
    r::xfTransform(lod);
    EXPECT_EQ(slotInts(0), (Ints{100, 0, 0}));
    EXPECT_EQ(r::xform().objKey[0], 720);
}

// A loaded model gives the DS image that part records live in.
struct PartScene {
    fx::RenderView view;
    test::ModelWorld world;
    uint16_t records[3] = {};

    PartScene() {
        const uint16_t hut = world.simpleModel("HUT");
        for (uint16_t& rec : records) rec = world.ds.put(std::vector<uint8_t>(9, 0));
        fx::putModelTable(world.exe, {{hut, 0, 0}});
        if (!world.load()) throw std::runtime_error("models did not load");
    }
    void setAngles(int part, int16_t h, int16_t p, int16_t roll) {
        const r::DsView ds(r::dsImage());
        ds.setW(records[part], uint16_t(h));
        ds.setW(uint16_t(records[part] + 2), uint16_t(p));
        ds.setW(uint16_t(records[part] + 4), uint16_t(roll));
    }
};

TEST(Xform, RotatedPartsTurnOnlyTheirVertices) {
    PartScene scene;
    EXPECT_EQ(r::xform().tableKey[0], r::kNoKey);  // the load invalidated the table
    // Vertex 0 static; 1..2 a part turned a quarter; 3 a part without angles.
    r::LodModel lod = fx::lodFrom({{100, 0, 0}, {100, 0, 0}, {0, 0, 7}, {100, 0, 0}}, {255, 255, 1, 255});
    lod.lastStatic = 0;
    lod.parts = {{scene.records[0], 1, 2}, {scene.records[1], 3, 3}};
    scene.setAngles(0, 720, 0, 0);

    r::xfTransform(lod);
    EXPECT_EQ(slotInts(0), (Ints{100, 0, 0}));
    EXPECT_EQ(slotInts(1), (Ints{0, 0, 100}));
    EXPECT_EQ(slotInts(2), (Ints{-7, 0, 0}));  // offset (-100, 0, 7) from its turned parent, turned too
    // A part without angles reuses the table as it stands, which the original
    // leaves holding the previous part's rows.
    EXPECT_EQ(slotInts(3), (Ints{0, 0, 100}));
    EXPECT_EQ(r::xform().tableKey[0], r::kNoKey);
    EXPECT_EQ(r::xform().objHeading, 0);

    // A rotated object turns its rotated part by both.
    r::xfSetObjectAngles(720, 0, 0);
    r::xfTransform(lod);
    EXPECT_EQ(slotInts(0), (Ints{0, 0, 100}));
    EXPECT_EQ(slotInts(1), (Ints{-100, 0, 0}));
    EXPECT_EQ(r::xform().object.e, r::mathRotMatrix(720, 0, 0).e);  // put back after the part
}

TEST(Xform, AnEmptyRotatedPartStillSpendsTheTable) {
    PartScene scene;
    r::LodModel lod = fx::lodFrom({{100, 0, 0}, {5, 5, 5}}, {255, 255});
    lod.lastStatic = 0;
    lod.parts = {{scene.records[0], 1, 0}};
    scene.setAngles(0, 0, 0, 720);
    r::vertexSlots()[1].x = 77 << 16;
    r::xfTransform(lod);
    EXPECT_EQ(slotInts(0), (Ints{100, 0, 0}));
    EXPECT_EQ(slotInts(1).x, 77);  // nothing transformed
    EXPECT_EQ(r::xform().tableKey[0], r::kNoKey);

    // An unrotated part leaves the key alone.
    scene.setAngles(0, 0, 0, 0);
    r::xfTransform(lod);
    EXPECT_EQ(r::xform().tableKey[0], 0);
}

}  // namespace
