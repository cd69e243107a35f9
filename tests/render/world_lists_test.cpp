// The render world's lists and life: the every-frame list newest first, grid
// objects in cell 0 once the world ends, the hooks, and what begin and free
// reset.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/gfx/video_memory.h"
#include "world_test_support.h"

namespace r = mt::render;
using mt::game::Obj3D;
using List = std::vector<const Obj3D*>;

namespace {

using WorldLists = test::WorldTest;

// Flags with bit 0x4000 set (0x4001, 0x4000) mark grid objects and stay off the every-frame list;
// the others (0x0001, 0x0003, 0) each join that list at its head, so it reads c, b, a.
TEST_F(WorldLists, EveryFrameListRunsNewestFirstAndGridObjectsStayOutOfIt) {
    Obj3D* a = r::worldAddObject(nullptr, 0, 0, 0x0001);
    Obj3D* g1 = r::worldAddObject(nullptr, 0, 0, 0x4001);
    Obj3D* b = r::worldAddObject(nullptr, 0, 0, 0x0003);
    Obj3D* g2 = r::worldAddObject(nullptr, 0, 0, 0x4000);
    Obj3D* c = r::worldAddObject(nullptr, 0, 0, 0);
    EXPECT_EQ(test::listOf(r::world().everyFrame), (List{c, b, a}));
    EXPECT_EQ(r::worldCellAt(0, 0), nullptr);  // no grid before the end

    // With every grid object at the origin, the end builds a single 1 by 1 grid whose only cell
    // has no neighbours, and the every-frame list is left as it was.
    r::worldEnd();
    EXPECT_TRUE(r::world().built);
    EXPECT_EQ(r::world().gridW, 1);
    EXPECT_EQ(r::world().gridH, 1);
    ASSERT_EQ(r::world().cells.size(), 1u);
    EXPECT_TRUE(r::world().cells[0].neighbours.empty());
    // Grid objects land in cell 0 in the reverse of the order they were added.
    EXPECT_EQ(test::listOf(r::world().cells[0].head), (List{g2, g1}));
    EXPECT_EQ(test::listOf(r::world().everyFrame), (List{c, b, a}));

    // Objects that are not grid objects may still join after the end.
    Obj3D* d = r::worldAddObject(nullptr, 0, 0, 0x0001);
    EXPECT_EQ(test::listOf(r::world().everyFrame), (List{d, c, b, a}));
    EXPECT_EQ(test::listOf(r::world().cells[0].head), (List{g2, g1}));
}

TEST_F(WorldLists, EveryPositionMapsToTheOneCell) {
    r::worldAddObject(nullptr, -70000, 70000, 0x4001);  // far outside cell 0's square
    r::worldEnd();
    const r::GridCell* cell0 = &r::world().cells[0];
    // The points run from the origin out to both int32 extremes; with a 1 by 1 grid each one must
    // come back as cell 0 and none as null.
    for (auto [x, z] : {std::pair{0, 0}, {-1, -1}, {INT32_MIN, INT32_MAX}, {1 << 24, 5 << 24}, {INT32_MAX, 0}})
        EXPECT_EQ(r::worldCellAt(x, z), cell0) << x << "," << z;
    // The far object still sits in cell 0, and only once.
    EXPECT_EQ(test::listOf(cell0->head).size(), 1u);
}

TEST_F(WorldLists, AGridObjectAfterTheEndIsFatalAndLeavesTheCellAlone) {
    Obj3D* g1 = r::worldAddObject(nullptr, 0, 0, 0x4001);
    Obj3D* g2 = r::worldAddObject(nullptr, 0, 0, 0x4001);
    r::worldEnd();
    // fatalMessage catches the FatalError, so the test carries on and can check that the world was
    // left untouched.
    EXPECT_EQ(test::fatalMessage([] { r::worldAddObject(nullptr, 0, 0, 0x4001); }),
              "world_add_object: grid object added after world_end");
    // The rejected add made no object: only g1 and g2 are counted.
    EXPECT_EQ(r::objCount(), 2);
    EXPECT_EQ(test::listOf(r::worldCellAt(0, 0)->head), (List{g2, g1}));
}

TEST_F(WorldLists, ASecondEndKeepsEveryGridObject) {
    Obj3D* g1 = r::worldAddObject(nullptr, 0, 0, 0x4001);
    Obj3D* g2 = r::worldAddObject(nullptr, 0, 0, 0x4001);
    Obj3D* g3 = r::worldAddObject(nullptr, 0, 0, 0x4001);
    r::worldEnd();
    // A second end rebuilds from the same objects and must neither drop nor repeat any, so cell 0
    // still reads g3, g2, g1.
    r::worldEnd();
    EXPECT_EQ(test::listOf(r::worldCellAt(0, 0)->head), (List{g3, g2, g1}));
}

TEST_F(WorldLists, NodesStartAtTheirPositionAndTheModelsBaseHeight) {
    mt::game::ModelDesc tall;
    tall.baseHeight = 0xFF00;  // unsigned, and not shifted like x and z
    Obj3D* o = r::worldAddObject(&tall, 3, -2, 0x2001);
    EXPECT_EQ(o->model, &tall);
    EXPECT_EQ(o->flags, 0x2001);
    // x and z are stored shifted left 8 bits: 3 becomes 768 and -2 becomes -512.
    EXPECT_EQ(o->x, 3 * 256);
    EXPECT_EQ(o->y, 0xFF00);
    EXPECT_EQ(o->z, -2 * 256);
    EXPECT_EQ(o->heading, 0);
    EXPECT_EQ(o->pitch, 0);
    EXPECT_EQ(o->roll, 0);
    // The ends of a signed 24-bit range just fit after the shift: 0x7FFFFF becomes 0x7FFFFF00 and
    // -0x800000 becomes INT32_MIN; with no model y is 0.
    Obj3D* bare = r::worldAddObject(nullptr, 0x7FFFFF, -0x800000, 0);
    EXPECT_EQ(bare->y, 0);
    EXPECT_EQ(bare->x, 0x7FFFFF00);
    EXPECT_EQ(bare->z, INT32_MIN);
}

// The hook lambdas capture nothing, so they report what they saw through these globals.
int g_endCalls, g_freeCalls;
bool g_builtAtEnd, g_openAtFree;
int g_countAtFree;

TEST_F(WorldLists, HooksRunLastAtTheEndAndFirstAtTheFree) {
    g_endCalls = g_freeCalls = 0;
    r::setWorldHooks(
        [] {
            ++g_endCalls;
            // Reading built inside the end hook shows that the hook runs after the grid is built.
            g_builtAtEnd = r::world().built;
        },
        [] {
            ++g_freeCalls;
            g_openAtFree = r::world().open;
            // The count taken inside the free hook shows that the world's objects are still there
            // when it runs.
            g_countAtFree = r::objCount();
        });
    r::worldAddObject(nullptr, 0, 0, 0);
    r::worldEnd();
    EXPECT_EQ(g_endCalls, 1);
    EXPECT_TRUE(g_builtAtEnd);
    r::worldFree();
    EXPECT_EQ(g_freeCalls, 1);
    EXPECT_TRUE(g_openAtFree);  // the free hook still sees the whole world
    EXPECT_EQ(g_countAtFree, 1);
    EXPECT_FALSE(r::world().open);
    EXPECT_FALSE(r::world().built);
}

// Free empties the grid and the lists but leaves ground, sky and horizon as set; only worldBegin
// puts them back to 255, 255 and 0.
TEST_F(WorldLists, BeginResetsTheColoursAndFreeKeepsThem) {
    r::world().groundColour = 3;
    r::world().skyColour = 4;
    r::world().horizonHeight = 55;
    r::worldAddObject(nullptr, 0, 0, 0x4001);
    r::worldEnd();
    r::worldFree();
    EXPECT_EQ(r::world().groundColour, 3);
    EXPECT_EQ(r::world().skyColour, 4);
    EXPECT_EQ(r::world().horizonHeight, 55);
    EXPECT_TRUE(r::world().cells.empty());
    EXPECT_EQ(r::world().gridW, 0);
    EXPECT_EQ(r::world().everyFrame, nullptr);
    EXPECT_EQ(r::worldCellAt(0, 0), nullptr);

    r::worldBegin();
    EXPECT_EQ(r::world().groundColour, 255);
    EXPECT_EQ(r::world().skyColour, 255);
    EXPECT_EQ(r::world().horizonHeight, 0);
    EXPECT_TRUE(r::world().open);
    EXPECT_FALSE(r::world().built);
}

TEST_F(WorldLists, FreeDropsTheHighResolutionLayers) {
    mt::Gfx& g = mt::gfx();
    const int page = g.drawPage;
    // A 640 by 400 layer on the draw page, then refreshCoverage pointing gfx at it, so that
    // worldFree's release can be checked both in video memory and in gfx.
    ASSERT_NE(mt::videoMemory().activateLayer(page, 2, false, 640, 400, false), nullptr);
    g.refreshCoverage();
    ASSERT_NE(g.layer, nullptr);
    r::worldFree();
    EXPECT_EQ(mt::videoMemory().layer(page), nullptr);
    EXPECT_EQ(g.layer, nullptr);
}

}  // namespace
