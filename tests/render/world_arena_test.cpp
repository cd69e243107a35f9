// The render world's emulated object block: offsets, the memory limit,
// look-ups by offset and index, and reuse of the slots by the next world.
#include <gtest/gtest.h>

#include <ostream>
#include <utility>
#include <vector>

#include "world_test_support.h"

namespace r = mt::render;
using mt::game::Obj3D;

namespace {

using ArenaTest = test::WorldTest;

TEST_F(ArenaTest, OffsetsFollowTheCostOfEachNode) {
    Obj3D* a = r::worldAddObject(nullptr, 0, 0, 0x0002);  // 18 bytes
    Obj3D* b = r::worldAddObject(nullptr, 0, 0, 0x0001);  // 24
    Obj3D* c = r::worldAddObject(nullptr, 0, 0, 0x4003);  // 18
    Obj3D* d = r::worldAddObject(nullptr, 0, 0, 0);       // 24
    EXPECT_EQ(r::objOffset(a), 2);
    EXPECT_EQ(r::objOffset(b), 20);
    EXPECT_EQ(r::objOffset(c), 44);
    EXPECT_EQ(r::objOffset(d), 62);
    EXPECT_EQ(r::arenaNextOffset(), 86);
    EXPECT_EQ(r::objCount(), 4);

    EXPECT_EQ(r::objAtOffset(2), a);
    EXPECT_EQ(r::objAtOffset(20), b);
    EXPECT_EQ(r::objAtOffset(44), c);
    EXPECT_EQ(r::objAtOffset(62), d);
    for (uint16_t miss : {0, 1, 3, 19, 21, 63, 86, 0xFFFF}) EXPECT_EQ(r::objAtOffset(miss), nullptr) << miss;

    EXPECT_EQ(r::objByIndex(0), a);
    EXPECT_EQ(r::objByIndex(3), d);
    EXPECT_EQ(r::objByIndex(4), nullptr);
    EXPECT_EQ(r::objByIndex(-1), nullptr);
}

TEST_F(ArenaTest, TheMissionNumberingOfFullSizeNodes) {
    // The mission world numbers objects by (offset - 2) / 24.
    for (int i = 0; i < 10; ++i) {
        Obj3D* o = r::worldAddObject(nullptr, i, i, 0x0001);
        EXPECT_EQ((r::objOffset(o) - 2) / 24, i);
    }
}

TEST_F(ArenaTest, ForeignAndUnusedPointersHaveNoOffset) {
    Obj3D* a = r::worldAddObject(nullptr, 0, 0, 0);
    Obj3D outside;
    EXPECT_EQ(r::objOffset(nullptr), 0);
    EXPECT_EQ(r::objOffset(&outside), 0);
    EXPECT_EQ(r::objOffset(a + 1), 0);  // an arena slot not in use
    const auto* inside = reinterpret_cast<const Obj3D*>(reinterpret_cast<const char*>(a) + 4);
    EXPECT_EQ(r::objOffset(inside), 0);  // not the start of a node
}

struct LimitCase {
    const char* name;
    std::vector<std::pair<int, uint16_t>> fill;  // (count, flags) added in order; all must fit
    uint16_t failing;                            // flags of the node that no longer fits
    int nextOffset;                              // where that node would have started
};

void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }

class ArenaLimit : public test::WorldTest, public testing::WithParamInterface<LimitCase> {};

TEST_P(ArenaLimit, TheNodeThatPassesTheBlockStopsWithTheOriginalMessage) {
    const LimitCase& c = GetParam();
    int added = 0;
    for (auto [count, flags] : c.fill)
        for (int i = 0; i < count; ++i, ++added)
            ASSERT_NE(r::worldAddObject(nullptr, 0, 0, flags), nullptr) << "node " << added;
    EXPECT_EQ(r::arenaNextOffset(), c.nextOffset);
    EXPECT_EQ(test::fatalMessage([&] { r::worldAddObject(nullptr, 0, 0, c.failing); }), "Not enough memory.");
    EXPECT_EQ(r::objCount(), added);
    EXPECT_EQ(r::arenaNextOffset(), c.nextOffset);
}

INSTANTIATE_TEST_SUITE_P(World, ArenaLimit,
                         testing::Values(
                             // 816 full nodes end at 19586; the 817th would end at 19610.
                             LimitCase{"full", {{816, 0x0001}}, 0x0001, 19586},
                             LimitCase{"full_grid", {{816, 0x4001}}, 0x4001, 19586},
                             // 1088 small nodes end at 19586; the 1089th would end at 19604.
                             LimitCase{"small", {{1088, 0x0002}}, 0x0002, 19586},
                             // A small node still fits at 19580 where a full one does not.
                             LimitCase{"small_after_full", {{815, 0}, {1, 0x0002}}, 0, 19580},
                             LimitCase{"last_small", {{815, 0}, {2, 0x0002}}, 0x0002, 19598},
                             LimitCase{"mixed", {{400, 0x0002}, {516, 0}}, 0, 19586}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ArenaTest, AddingOutsideBeginAndFreeIsFatal) {
    r::worldFree();
    EXPECT_EQ(test::fatalMessage([] { r::worldAddObject(nullptr, 0, 0, 0); }),
              "world_add_object outside world_begin/world_free");
    EXPECT_EQ(r::objCount(), 0);
}

TEST_F(ArenaTest, TheNextWorldReusesTheSlotsFromTheStart) {
    Obj3D* first = r::worldAddObject(nullptr, 5, 6, 0x0002);
    first->heading = 100;
    first->pitch = 7;
    Obj3D* second = r::worldAddObject(nullptr, 5, 6, 0x4001);
    r::worldEnd();
    r::worldFree();

    EXPECT_EQ(r::objCount(), 0);
    EXPECT_EQ(r::objAtOffset(2), nullptr);
    EXPECT_EQ(r::objOffset(first), 0);
    EXPECT_EQ(r::arenaNextOffset(), 2);

    r::worldBegin();
    Obj3D* again = r::worldAddObject(nullptr, 1, 2, 0x0001);
    EXPECT_EQ(again, first);  // the same slot, so old pointers stay valid addresses
    EXPECT_EQ(r::objOffset(again), 2);
    EXPECT_EQ(again->heading, 0);  // cleared when reused
    EXPECT_EQ(again->pitch, 0);
    EXPECT_EQ(again->x, 256);
    Obj3D* next = r::worldAddObject(nullptr, 1, 2, 0x4001);
    EXPECT_EQ(next, second);
    EXPECT_EQ(r::objOffset(next), 26);  // the first node is full size this time

    // The previous world's grid object does not come back with the new grid.
    r::worldEnd();
    EXPECT_EQ(test::listOf(r::worldCellAt(0, 0)->head), (std::vector<const Obj3D*>{next}));
}

}  // namespace
