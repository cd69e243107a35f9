// LOD headers, animation types, articulated parts found in the BSP tree and
// the colour bytes written into primitives at load.
#include <gtest/gtest.h>

#include "model_world.h"
#include "platform/files/byte_reader.h"
#include "render/model_lod.h"

namespace r = mt::render;

namespace {

const r::LodModel& lodOf(int model, int slot) { return *r::lodModelAt(r::modelByIndex(model)->lod[slot]); }

TEST(ModelLod, HeaderFieldsSlotsAndPrecision) {
    fx::ScopedExe restore;
    test::ModelWorld w;
    auto l0 = w.ds.lod({.primCount = 0, .vertCount = 2, .bspRoot = 0, .polyCount = 4, .flags = 3}, {});
    auto l1 = w.ds.lod({.vertCount = 1, .flags = 3}, {});
    auto l2 = w.ds.lod({.vertCount = 1, .flags = 1}, {});
    const uint16_t leaf = w.ds.put(fx::bspLeaf(0, {}));
    for (auto* l : {&l0, &l1, &l2}) w.ds.setBspRoot(*l, leaf);
    const uint16_t name = w.ds.text("BOAT");
    const uint16_t twoSlots = w.ds.model({.lod = {l0.offset, l1.offset, 0}, .name = name});
    const uint16_t gap = w.ds.model({.lod = {l2.offset, 0, l1.offset}, .name = name});
    w.pnt["BOAT.pnt"] =
        fx::pntFile({{.flags = 0x08, .coords = {{300, 0, 0}, {0, -5, 0}}, .parents = {255, 0}, .colours = {}},
                     {.flags = 0x00, .coords = {{1, 1, 1}}, .parents = {255}, .colours = {}}});
    fx::putModelTable(w.exe, {{twoSlots, 0, 0}, {gap, 0, 0}});
    ASSERT_TRUE(w.load());

    const r::ModelInfo* a = r::modelInfo(r::modelByIndex(0));
    EXPECT_EQ(a->lodCount, 2);
    EXPECT_EQ(a->lods[0].offset, l0.offset);
    EXPECT_EQ(a->lods[0].vertCount, 2);
    EXPECT_EQ(a->lods[0].polyCount, 4);
    EXPECT_EQ(a->lods[0].bspRoot, leaf);
    EXPECT_EQ(a->lods[0].flags, 3);
    EXPECT_TRUE(a->lods[0].ready);
    EXPECT_TRUE(a->lods[0].precise);
    EXPECT_EQ(a->lods[0].exponent, 8);  // 300
    EXPECT_EQ(a->lods[0].verts[1].offset[0], -300);
    EXPECT_FALSE(a->lods[1].precise);
    EXPECT_EQ(a->lods[1].exponent, 0);

    // Slot 1 empty: slot 2 is never looked at.
    const r::ModelInfo* b = r::modelInfo(r::modelByIndex(1));
    EXPECT_EQ(b->lodCount, 1);
    EXPECT_TRUE(b->lods[0].verts.empty());  // flag bit 1 clear: no vertex data read
    EXPECT_EQ(b->lods[0].lastStatic, 0);
    // A LOD shared by two models maps to the first.
    EXPECT_EQ(r::lodModelAt(l1.offset), &a->lods[1]);
    EXPECT_EQ(r::lodModelAt(0x1234), nullptr);
}

TEST(ModelLod, AnimationTypeFromTheFarAddress) {
    fx::ScopedExe restore;
    test::ModelWorld w;
    const struct {
        uint16_t off, seg;
        int type;
    } cases[] = {{0, 0, 0},         {721, 0x1255, 1},  {796, 0x1255, 2},  {890, 0x1255, 3},  {953, 0x1255, 4},
                 {1012, 0x1255, 5}, {1077, 0x1255, 6}, {1136, 0x1255, 7}, {1172, 0x1255, 8}, {722, 0x1255, 9},
                 {721, 0x1256, 9},  {721, 0, 0},       {0, 0x0055, 9}};
    for (const auto& c : cases) {
        auto lod = w.ds.lod({.animOffset = c.off, .animSegment = c.seg}, {});
        EXPECT_EQ(r::lodAnimType(r::DsView(w.exe.image().data() + fx::ExeBuilder::kDataGroup), lod.offset), c.type)
            << c.off << " " << c.seg;
    }
}

// A tree whose parts are found first-child first:
//   root (inner) -> first: inner -> first: part A (vertices 3..4), second: plain leaf
//                -> second: part B (vertices 5..6)
TEST(ModelLod, PartsInSearchOrderAndTheLastStaticVertex) {
    fx::ScopedExe restore;
    test::ModelWorld w;
    auto lod = w.ds.lod({.vertCount = 7, .flags = 2}, {});
    const uint16_t partA = w.ds.put(fx::partLeaf({}, 10, 20, 30, 3, 4));
    const uint16_t plain = w.ds.put(fx::bspLeaf(2, {}));
    const uint16_t partB = w.ds.put(fx::partLeaf({}, 0, 0, 0, 5, 6));
    const uint16_t inner = w.ds.put(fx::bspInner(0, 0, partA, plain));
    w.ds.setBspRoot(lod, w.ds.put(fx::bspInner(0, 0, inner, partB)));
    auto noParts = w.ds.lod({.vertCount = 7, .flags = 3}, {});
    w.ds.setBspRoot(noParts, partA);
    auto leafRoot = w.ds.lod({.vertCount = 7, .flags = 2}, {});
    w.ds.setBspRoot(leafRoot, partB);
    std::vector<uint8_t> pnt = fx::pntFile({});
    fx::PntLodData v;
    for (int i = 0; i < 7; ++i) {
        v.coords.push_back({int16_t(i), 0, 0});
        v.parents.push_back(255);
    }
    w.pnt["ARM.pnt"] = fx::pntFile({v, v, v});
    const uint16_t name = w.ds.text("ARM");
    fx::putModelTable(w.exe,
                      {{w.ds.model({.lod = {lod.offset, noParts.offset, leafRoot.offset}, .name = name}), 0, 0}});
    ASSERT_TRUE(w.load());

    const r::LodModel& l = lodOf(0, 0);
    ASSERT_EQ(l.parts.size(), 2u);
    EXPECT_EQ(l.parts[0].record, partA + 2);  // a leaf without primitives: its record right behind
    EXPECT_EQ(l.parts[0].first, 3);
    EXPECT_EQ(l.parts[0].last, 4);
    EXPECT_EQ(l.parts[1].record, partB + 2);
    EXPECT_EQ(l.lastStatic, 2);
    EXPECT_TRUE(l.ready);

    EXPECT_TRUE(lodOf(0, 1).parts.empty());  // flag bit 0: no parts searched
    EXPECT_EQ(lodOf(0, 1).lastStatic, 6);
    ASSERT_EQ(lodOf(0, 2).parts.size(), 1u);  // a part leaf as the root
    EXPECT_EQ(lodOf(0, 2).lastStatic, 4);
}

TEST(ModelLod, PartSearchIsBoundedInDepthAndInNodes) {
    fx::ScopedExe restore;
    test::ModelWorld w;
    r::DsView ds(w.exe.image().data() + fx::ExeBuilder::kDataGroup);
    std::vector<r::PartRef> parts;

    // A chain of first children: a part at level 64 is found, one at level 65 is not.
    for (int depth : {64, 65}) {
        uint16_t node = w.ds.put(fx::partLeaf({}, 0, 0, 0, 1, 1));
        const uint16_t empty = w.ds.put(fx::bspLeaf(0, {}));
        for (int level = depth - 1; level >= 1; --level) node = w.ds.put(fx::bspInner(0, 0, node, empty));
        EXPECT_TRUE(r::findParts(ds, node, parts));
        EXPECT_EQ(parts.size(), depth == 64 ? 1u : 0u) << depth;
    }

    // A node whose second child is itself, and one that is its own first child.
    const uint16_t selfSecond = w.ds.here();
    const uint16_t part = uint16_t(selfSecond + 7);
    w.ds.put(fx::bspInner(0, 0, part, selfSecond));
    w.ds.put(fx::partLeaf({}, 0, 0, 0, 2, 2));
    EXPECT_FALSE(r::findParts(ds, selfSecond, parts));
    EXPECT_EQ(parts.size(), size_t(r::kMaxPartSearchNodes / 2));
    const uint16_t selfFirst = w.ds.here();
    w.ds.put(fx::bspInner(0, 0, selfFirst, part));
    EXPECT_TRUE(r::findParts(ds, selfFirst, parts));
    EXPECT_EQ(parts.size(), 64u);  // levels 1..64 each reach the part through their second child
}

TEST(ModelLod, OnePartSearchBudgetCoversTheWholeLoad) {
    fx::ScopedExe restore;
    test::ModelWorld w;
    // A tree whose node is its own second child, its first child a part: the
    // search spends every node it is given.
    const uint16_t endless = w.ds.here();
    w.ds.put(fx::bspInner(0, 0, uint16_t(endless + 7), endless));
    w.ds.put(fx::partLeaf({}, 0, 0, 0, 2, 2));
    // A sound tree with one part, searched before and after the endless ones.
    const uint16_t sound = w.ds.put(fx::partLeaf({}, 0, 0, 0, 1, 1));
    auto lod = [&](uint16_t root) {
        auto l = w.ds.lod({.vertCount = 3, .flags = 2}, {});
        w.ds.setBspRoot(l, root);
        return l.offset;
    };
    const uint16_t name = w.ds.text("LOOP");
    std::vector<fx::ModelTableRecord> table = {
        {w.ds.model({.lod = {lod(sound), lod(endless), lod(endless)}, .name = name}), 0, 0}};
    for (int i = 0; i < 40; ++i) table.push_back({w.ds.model({.lod = {lod(endless), 0, 0}, .name = name}), 0, 0});
    table.push_back({w.ds.model({.lod = {lod(sound), 0, 0}, .name = name}), 0, 0});
    w.pnt["LOOP.pnt"] = fx::pntFile({{.coords = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, .parents = {255, 0, 1}, .colours = {}},
                                     {.coords = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, .parents = {255, 0, 1}, .colours = {}},
                                     {.coords = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, .parents = {255, 0, 1}, .colours = {}}});
    fx::putModelTable(w.exe, table);
    ASSERT_TRUE(w.load());

    EXPECT_EQ(lodOf(0, 0).parts.size(), 1u);
    // Each endless tree spends one LOD's share, until the load's budget is gone
    // (slot 0 took one node of it); every later LOD finds nothing.
    const size_t share = size_t(r::kMaxLodPartSearchNodes / 2);
    EXPECT_EQ(lodOf(0, 1).parts.size(), share);
    EXPECT_EQ(lodOf(0, 2).parts.size(), share);
    EXPECT_EQ(lodOf(1, 0).parts.size(), share);
    EXPECT_EQ(lodOf(2, 0).parts.size(), size_t((r::kMaxPartSearchNodes - 1 - 3 * r::kMaxLodPartSearchNodes) / 2));
    EXPECT_TRUE(lodOf(3, 0).parts.empty());
    EXPECT_TRUE(lodOf(40, 0).parts.empty());
    EXPECT_TRUE(lodOf(41, 0).parts.empty());
    EXPECT_EQ(lodOf(41, 0).lastStatic, 2);
    for (int m = 0; m <= 41; ++m)
        for (int slot = 0; slot < r::modelInfo(r::modelByIndex(m))->lodCount; ++slot) EXPECT_TRUE(lodOf(m, slot).ready);
}

TEST(ModelLod, ColourBytesGoIntoPrimitivesWithoutTypeBit2) {
    fx::ScopedExe restore;
    test::ModelWorld w;
    auto lod = w.ds.lod(
        {.primCount = 5, .vertCount = 3, .flags = 3},
        {fx::polygon(0, 0, 0xFF01, {0, 1, 2}), fx::spriteCall(0, 0, 0x0C52, 0x248E, 0), fx::point(0, 0, 0xFF03, 1),
         fx::line(0, 0, 0xFF04, 0, 1), fx::disc(0, 0, 0xFF05, 9, 2), fx::point(0, 0, 0xFF06, 2)});
    w.ds.setBspRoot(lod, w.ds.put(fx::bspLeaf(0, {})));
    fx::PntLodData v{
        .coords = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, .parents = {255, 255, 255}, .colours = {10, 11, 12, 13, 14}};
    w.pnt["CRATE.pnt"] = fx::pntFile({v});
    fx::PntLodData shortColours = v;
    shortColours.colours = {20, 21};  // fewer than the primitives: nothing is written
    const uint16_t name = w.ds.text("CRATE");
    fx::putModelTable(w.exe, {{w.ds.model({.lod = {lod.offset, 0, 0}, .name = name}), 0, 0}});
    ASSERT_TRUE(w.load());

    const uint8_t* ds = r::dsImage();
    EXPECT_EQ(ds[lod.prims[0] + 3], 10);
    EXPECT_EQ(mt::loadLE16(ds + lod.prims[1] + 3), 0x0C52);  // the sprite call keeps its address; index 1 is used up
    EXPECT_EQ(ds[lod.prims[2] + 3], 12);
    EXPECT_EQ(ds[lod.prims[3] + 3], 13);
    EXPECT_EQ(ds[lod.prims[4] + 3], 14);
    EXPECT_EQ(ds[lod.prims[5] + 3], 0x06);  // past the primitive count
    EXPECT_EQ(ds[lod.prims[5] + 4], 0xFF);

    w.pnt["CRATE.pnt"] = fx::pntFile({shortColours});
    ASSERT_TRUE(w.load());
    EXPECT_EQ(r::dsImage()[lod.prims[0] + 3], 0x01);
}

}  // namespace
