// The grid the movement step's probes test the dynamic objects through: with
// it in use every trace answers as the walk over the whole list does (the
// object met, first in list order, and the hit point written), whatever the
// segment crosses and wherever the objects were moved, hidden or added.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "mission/world/los.h"
#include "mission/world/los_internal.h"
#include "mission_world_support.h"

namespace m = mt::game::mission;
using mt::game::Obj3D;
using mt::game::Vec3;
using test::du;

namespace {

// 4 x 4 x 1 distance units; with the sight half-width x -5..5, z -4..3 around it.
const fx::BoxSpec kGridWallBox = {.box = {-512, 512, 0, 1024, -128, 128}, .boundRadius = 1200};
constexpr uint16_t kGridSight = 0x1001;        // shown, blocks sight, on the every-frame list
constexpr uint16_t kGridGlass = 0x1021;        // the same, transparent
constexpr int32_t kGridBlock = 256;            // distance units a block
const Vec3 kGridSeed = {0x12345678, 7, 9};     // the last trace hit before each trace
constexpr int32_t kGridBlockWu = 65536;        // world units a block
constexpr int32_t kGridCraftRadius = 1024;     // wholly in one block with room to spare
constexpr int32_t kGridWideRadius = 40000;     // a few blocks of the map on each axis

struct GridAnswer {
    Obj3D* met = nullptr;
    Vec3 hit;
};

// Draws that are the same with every standard library: the engine's
// sequence is fixed by the standard, the distributions' are not.
class GridDraws {
   public:
    explicit GridDraws(uint32_t seed) : engine_(seed) {}
    uint32_t below(uint32_t n) { return uint32_t(engine_() % n); }
    int32_t between(int32_t lo, int32_t hi) { return lo + int32_t(below(uint32_t(hi - lo) + 1)); }

   private:
    std::mt19937 engine_;
};

// The blocks a round's objects and segments gather about, on each axis: the
// map's edges, and the last block before 16-bit block numbers wrap.
constexpr int32_t kGridFocus[] = {-1, 0, 255, 256, 32767};
constexpr uint32_t kGridFoci = sizeof kGridFocus / sizeof kGridFocus[0];

std::string gridRow(int round, int trace, const Vec3& from, const Vec3& to) {
    char s[160];
    std::snprintf(s, sizeof s, "round %d, trace %d: x %d z %d to x %d z %d", round, trace, int(from.x), int(from.z),
                  int(to.x), int(to.z));
    return s;
}

class LosGrid : public test::MissionWorldTest {
   protected:
    void SetUp() override {
        test::MissionWorldTest::SetUp();
        models();
        begin();
        end();  // no trees: every object below is on the dynamic list only
    }
    void models() {
        wall_ = w->boxEntry("GWALL", 1, kGridSight, kGridWallBox);
        huge_ = w->boxEntry("GHUGE", 1, kGridSight, {.box = kGridWallBox.box, .boundRadius = 1u << 24});
        craft_ = w->boxEntry("GCRAFT", 1, kGridSight, {.box = kGridWallBox.box, .boundRadius = kGridCraftRadius});
        wide_ = w->boxEntry("GWIDE", 1, kGridSight, {.box = kGridWallBox.box, .boundRadius = kGridWideRadius});
    }
    void TearDown() override {
        m::los::indexEnd();
        test::MissionWorldTest::TearDown();
    }

    Obj3D* wall(int32_t x, int32_t z, uint16_t flags = kGridSight) { return add(wall_, x, z, flags); }
    Obj3D* huge(int32_t x, int32_t z) { return add(huge_, x, z, kGridSight); }

    static GridAnswer trace(const Vec3& from, const Vec3& to) {
        m::ms()->lastTraceHit = kGridSeed;
        GridAnswer a;
        a.met = m::losTrace(nullptr, from, to, m::kLosSightHalfWidth, &m::ms()->lastTraceHit, m::kLosSightMask, false,
                            false, true);
        a.hit = m::ms()->lastTraceHit;
        return a;
    }
    // The trace through the grid (in use, as the objects were announced) and
    // through the whole list; both answers must be the same. Debug builds
    // check the grid's answer against the list's themselves, and stop.
    static GridAnswer both(const Vec3& from, const Vec3& to, const std::string& what) {
        GridAnswer grid;
        const std::string stop = test::fatalOf([&] { grid = trace(from, to); });
        EXPECT_EQ(stop, "") << what;
        m::los::indexEnd();
        const GridAnswer list = trace(from, to);
        m::los::indexBegin();
        if (stop.empty()) {
            EXPECT_EQ(grid.met, list.met) << what;
            EXPECT_EQ(grid.hit, list.hit) << what;
        }
        return list;
    }

    // A coordinate within two blocks of block `focus` (one in four within
    // twenty, across a leaf's window), cut to 32 bits as the world's are:
    // past block 32767 it wraps to block -32768. Half of them lie within
    // 2048 world units of a block's edge, where reaches cross it.
    static int32_t near(GridDraws& d, int32_t focus) {
        const int32_t spread = d.below(4) == 0 ? 20 : 2;
        const int64_t block = int64_t(focus) + d.between(-spread, spread);
        int32_t within = 0;
        switch (d.below(4)) {
            case 0: within = d.between(0, 2047); break;
            case 1: within = d.between(kGridBlockWu - 2048, kGridBlockWu - 1); break;
            default: within = d.between(0, kGridBlockWu - 1); break;
        }
        return m::los::s32(block * kGridBlockWu + within);
    }
    // Puts `o` about the round's focus (one in eight about another) with one
    // of the models, or without one.
    void scatter(GridDraws& d, Obj3D& o, int32_t fx, int32_t fz) const {
        if (d.below(8) == 0) {
            fx = kGridFocus[d.below(kGridFoci)];
            fz = kGridFocus[d.below(kGridFoci)];
        }
        o.x = near(d, fx);
        o.z = near(d, fz);
        const uint32_t k = d.below(20);
        o.model = k == 0 ? nullptr : test::modelOf(k == 1 ? huge_ : k < 5 ? wide_ : k < 12 ? craft_ : wall_);
    }
    // A segment at height 2 distance units through `o`'s place (or, one in
    // eight, from it to `other`'s), across blocks and their edges.
    static std::pair<Vec3, Vec3> through(GridDraws& d, const Obj3D& o, const Obj3D& other) {
        constexpr int64_t kReach[] = {0, 700, 3000, 20000, 70000, 150000};
        const auto at = [](int64_t x, int64_t z) { return Vec3{m::los::s32(x), 512, m::los::s32(z)}; };
        if (d.below(8) == 0) return {at(o.x, o.z), at(other.x, other.z)};
        const int64_t ux = d.between(-1, 1), uz = d.between(-1, 1);  // both 0: a point
        const int64_t a = kReach[d.below(6)], b = kReach[d.below(6)];
        return {at(o.x - a * ux, o.z - a * uz), at(o.x + b * ux, o.z + b * uz)};
    }

    int wall_ = 0, huge_ = 0, craft_ = 0, wide_ = 0;
};

TEST_F(LosGrid, AnswersAsTheWholeListForEverySegment) {
    Obj3D* west = wall(4 * kGridBlock - 6, 1000);  // block 3
    Obj3D* east = wall(4 * kGridBlock + 6, 1000);  // block 4, later: first in the list
    wall(2000, 2000, kGridGlass);
    Obj3D* behind = wall(2000, 2010);
    Obj3D* corner = wall(1, 1);  // reaches beyond the map
    Obj3D* wide = huge(5000, 5000);
    for (int i = 0; i < 40; ++i) wall(3000 + 30 * (i % 8), 3000 + 50 * (i / 8));  // a crowd in a few blocks
    m::los::indexBegin();

    struct Case {
        const char* what;
        Vec3 from, to;
        std::optional<Obj3D*> met;  // nullopt: only compared with the list's answer
    };
    const Case cases[] = {
        {"across two blocks: the later object, first in the list, not the nearer one",
         du(4 * kGridBlock - 20, 2, 1000), du(4 * kGridBlock + 20, 2, 1000), east},
        {"within one block", du(4 * kGridBlock - 20, 2, 990), du(4 * kGridBlock - 6, 2, 1010), west},
        {"beside both walls", du(4 * kGridBlock, 2, 1100), du(4 * kGridBlock + 40, 2, 1100), nullptr},
        {"a transparent object before a wall: the wall", du(2000, 2, 1990), du(2000, 2, 2020), behind},
        {"only the transparent object: nothing, its hit written", du(2000, 2, 1990), du(2000, 2, 2004), nullptr},
        {"from beyond the map's edge", du(-20, 2, 1), du(20, 2, 1), corner},
        {"wholly beyond the map", du(-300, 2, -300), du(-280, 2, -280), nullptr},
        {"an object wider than the grid holds", du(5000, 2, 4990), du(5000, 2, 5010), wide},
        {"a segment longer than the grid serves", du(3000, 2, 3000), du(6000, 2, 3000), std::nullopt},
        {"into the crowd", du(3100, 2, 2990), du(3100, 2, 3300), std::nullopt},
    };
    for (const Case& c : cases) {
        const GridAnswer a = both(c.from, c.to, c.what);
        if (c.met) {
            EXPECT_EQ(a.met, *c.met) << c.what;
        }
    }
    EXPECT_NE(trace(du(2000, 2, 1990), du(2000, 2, 2004)).hit, kGridSeed) << "the glass wrote its hit";
}

TEST_F(LosGrid, FollowsObjectsMovedHiddenAndAdded) {
    Obj3D* mover = wall(1000, 1000);
    Obj3D* other = wall(5000, 5000);
    m::los::indexBegin();
    const Vec3 from = du(3000, 2, 2990), to = du(3000, 2, 3010);
    EXPECT_EQ(both(from, to, "nothing there yet").met, nullptr);

    mover->x = 3000 * 256;  // blocks away, into the segment
    mover->z = 3000 * 256;
    m::los::indexMoved(mover);
    EXPECT_EQ(both(from, to, "moved into the segment").met, mover);

    mover->x = -400 * 256;  // beyond the map
    m::los::indexMoved(mover);
    EXPECT_EQ(both(from, to, "moved away").met, nullptr);
    EXPECT_EQ(both(du(-400, 2, 2990), du(-400, 2, 3010), "beyond the map").met, mover);

    other->x = 3000 * 256;
    other->z = 3000 * 256;
    other->model = nullptr;  // never tested without a model
    m::los::indexMoved(other);
    EXPECT_EQ(both(from, to, "no model").met, nullptr);
    other->model = test::modelOf(wall_);
    m::los::indexMoved(other);
    EXPECT_EQ(both(from, to, "its model back").met, other);

    other->flags &= uint16_t(~0x0001);  // hidden: its flags are read at each test
    EXPECT_EQ(both(from, to, "hidden").met, nullptr);
    other->flags |= 0x0001;

    Obj3D* late = wall(3000, 3000);  // the list grows at its head: renumbered, filed anew
    EXPECT_EQ(both(from, to, "added while in use").met, late);
}

TEST_F(LosGrid, OutsideItsScopeMovesNeedNoAnnouncement) {
    Obj3D* o = wall(1000, 1000);
    m::los::indexBegin();
    m::los::indexEnd();
    o->x = 3000 * 256;
    o->z = 3000 * 256;
    m::los::indexBegin();  // files every object where it stands
    EXPECT_EQ(both(du(3000, 2, 2990), du(3000, 2, 3010), "moved between scopes").met, o);
}

// An object is filed by its blocks wherever they lie: wholly beyond the
// map's edges or corners, or where block numbers wrap at 16 bits, moved
// there or given its model there, the grid meets it as the list does.
TEST_F(LosGrid, MeetsObjectsBeyondTheMapsEdgesAndCorners) {
    constexpr int32_t b = kGridBlockWu;
    const struct {
        const char* what;
        int32_t x, z;
        bool met;  // false: only compared with the list's answer
    } rows[] = {
        {"wholly in block -1 on both axes", -1052, -5039, true},
        {"wholly in block -1 on x", -1052, 5039, true},
        {"wholly in block -1 on z", 5039, -1052, true},
        {"across blocks -1 and 0 on both axes", -200, 300, true},
        {"wholly in block 256 on both axes", 256 * b + 5039, 256 * b + 1052, true},
        {"in block 255 at the map's far corner", 256 * b - 1052, 256 * b - 5039, true},
        {"wholly in block -1 on x and 256 on z", -1052, 256 * b + 5039, true},
        {"wholly in block 256 on x and -1 on z", 256 * b + 5039, -1052, true},
        {"wholly in block -32768 on both axes", INT32_MIN + 5000, INT32_MIN + 5039, true},
        {"wholly in block 32767 on both axes", INT32_MAX - 5000, INT32_MAX - 5039, true},
        {"its reach wrapping from block 32767 to -32768", INT32_MAX - 500, INT32_MAX - 500, false},
        {"its reach wrapping from block -32768 to 32767", INT32_MIN + 500, 5039, false},
    };
    Obj3D* o = add(craft_, 1000, 1000, kGridSight);
    m::los::indexBegin();
    for (const auto& r : rows) {
        const auto at = [&](int64_t dx) { return Vec3{m::los::s32(int64_t(r.x) + dx), 512, r.z}; };
        for (const bool late : {false, true}) {
            const std::string what = std::string(r.what) + (late ? ", given its model there" : ", moved there");
            o->x = r.x;
            o->z = r.z;
            if (late) {
                o->model = nullptr;
                m::los::indexMoved(o);
                EXPECT_EQ(both(at(-3000), at(3000), what + " (none yet)").met, nullptr) << what;
                o->model = test::modelOf(craft_);
            }
            m::los::indexMoved(o);
            const GridAnswer a = both(at(-3000), at(3000), what);
            if (r.met) {
                EXPECT_EQ(a.met, o) << what;
            }
        }
    }
}

// Objects and segments scattered about the map's edges and corners and where
// block numbers wrap, moved round by round: the grid answers as the whole
// list for every segment.
TEST_F(LosGrid, AnswersAsTheWholeListAboutEveryEdge) {
    GridDraws d(0x6C6F73u);
    std::vector<Obj3D*> objs;
    for (int i = 0; i < 160; ++i) objs.push_back(wall(1000, 1000));
    m::los::indexBegin();
    int traces = 0, met = 0;
    for (int round = 0; round < int(3 * kGridFoci * kGridFoci) && !HasFailure(); ++round) {
        const int32_t fx = kGridFocus[uint32_t(round) % kGridFoci];
        const int32_t fz = kGridFocus[uint32_t(round) / kGridFoci % kGridFoci];
        for (Obj3D* o : objs)
            if (round == 0 || d.below(3) == 0) {
                scatter(d, *o, fx, fz);
                m::los::indexMoved(o);
            }
        for (int t = 0; t < 40 && !HasFailure(); ++t) {
            const uint32_t n = uint32_t(objs.size());
            const auto [from, to] = through(d, *objs[d.below(n)], *objs[d.below(n)]);
            met += both(from, to, gridRow(round, t, from, to)).met != nullptr;
            ++traces;
        }
    }
    EXPECT_GT(met, traces / 4) << "most segments pass through an object's place";
}

// The trees' leaves: in the scope a leaf's items are looked up by the blocks
// they cover, in a window from its lowest ones; items beyond the window or
// too wide are tested always, and a static object moved between scopes is
// found where it stands.
class LosLeafGrid : public LosGrid {
   protected:
    void SetUp() override {
        test::MissionWorldTest::SetUp();
        models();
        begin();
    }
    // Filed into the trees when the world ends.
    Obj3D* fixed(int32_t x, int32_t z, uint16_t flags = kGridSight) { return add(wall_, x, z, flags | kGridTree); }
    Obj3D* fixedHuge(int32_t x, int32_t z) { return add(huge_, x, z, kGridSight | kGridTree); }
    static constexpr uint16_t kGridTree = 0x4000;

    // The last trace's query against a leaf through its filing and through
    // its whole run: both answers must be the same. True when one was met.
    static bool leafBoth(m::los::Tree& t, uint32_t node, const std::string& what) {
        const m::los::Node& n = t.nodes[node];
        const std::string leaf = what + ", leaf " + std::to_string(node);
        m::ms()->lastTraceHit = kGridSeed;
        Obj3D* filed = nullptr;
        const std::string stop = test::fatalOf([&] { filed = m::los::testLeaf(t, node); });
        EXPECT_EQ(stop, "") << leaf;
        const Vec3 filedHit = m::ms()->lastTraceHit;
        m::ms()->lastTraceHit = kGridSeed;
        Obj3D* whole = m::los::testList(std::span<Obj3D* const>(t.items).subspan(n.first, n.count));
        if (stop.empty()) {
            EXPECT_EQ(filed, whole) << leaf;
            EXPECT_EQ(filedHit, m::ms()->lastTraceHit) << leaf;
        }
        return whole != nullptr;
    }
};

TEST_F(LosLeafGrid, LeavesAnswerAsTheirWholeRuns) {
    std::vector<Obj3D*> crowd;  // over a few blocks
    for (int i = 0; i < 30; ++i) crowd.push_back(fixed(3000 + 40 * (i % 6), 3000 + 60 * (i / 6)));
    crowd[0]->y = 300 * 256;  // a block up, for now
    Obj3D* far = fixed(3000 + 20 * kGridBlock, 3010);                               // beyond a window of 16 blocks
    Obj3D* wide = fixedHuge(3100, 3100);  // passes every quick reject, its box stays small
    fixed(3300, 3050, kGridGlass);
    end();
    ASSERT_FALSE(m::los::sightTree().nodes.empty());
    ASSERT_TRUE(m::dynamicObjects().empty());
    m::los::indexBegin();
    const struct {
        const char* what;
        Vec3 from, to;
    } cases[] = {
        {"into the crowd", du(3100, 2, 2990), du(3100, 2, 3300)},
        {"within one block", du(3040, 2, 3000), du(3045, 2, 3010)},
        {"across two blocks", du(3000 + kGridBlock - 20, 2, 3060), du(3000 + kGridBlock + 20, 2, 3060)},
        {"the glass", du(3300, 2, 3040), du(3300, 2, 3060)},
        {"beyond the window", du(3000 + 20 * kGridBlock, 2, 3000), du(3000 + 20 * kGridBlock, 2, 3020)},
        {"below the window", du(1000, 2, 1000), du(1010, 2, 1010)},
        {"a long segment", du(2000, 2, 3010), du(9000, 2, 3010)},
        {"where the raised wall will be", du(3000, 2, 2990), du(3000, 2, 3010)},
    };
    for (const auto& c : cases) both(c.from, c.to, c.what);
    EXPECT_EQ(trace(cases[4].from, cases[4].to).met, far);
    EXPECT_EQ(trace(cases[7].from, cases[7].to).met, nullptr);

    m::los::indexEnd();
    Obj3D* moved = crowd[0];  // between scopes, down into the segments
    moved->y = 0;
    m::los::indexBegin();
    for (const auto& c : cases) both(c.from, c.to, c.what);
    m::los::indexEnd();
    wide->model = nullptr;  // and the wide one never tested again
    m::los::indexBegin();
    EXPECT_EQ(both(cases[7].from, cases[7].to, "moved between scopes").met, moved);
    for (const auto& c : cases) both(c.from, c.to, c.what);
}

// The trees' items scattered between scopes about the map's edges and
// corners and where block numbers wrap: every leaf's filing answers as its
// whole run for every segment, whichever leaves the segment's ends lie in.
TEST_F(LosLeafGrid, LeavesAnswerAsTheirWholeRunsAboutEveryEdge) {
    GridDraws d(0x6C656166u);
    std::vector<Obj3D*> items;
    for (int i = 0; i < 60; ++i) items.push_back(fixed(d.between(0, 65535), d.between(0, 65535)));
    end();
    m::los::Tree& tree = m::los::sightTree();
    ASSERT_GT(tree.nodes.size(), 1u);
    int traces = 0, met = 0;
    for (int round = 0; round < int(3 * kGridFoci * kGridFoci) && !HasFailure(); ++round) {
        const int32_t fx = kGridFocus[uint32_t(round) % kGridFoci];
        const int32_t fz = kGridFocus[uint32_t(round) / kGridFoci % kGridFoci];
        m::los::indexEnd();
        for (Obj3D* o : items) scatter(d, *o, fx, fz);
        m::los::indexBegin();
        for (int t = 0; t < 40 && !HasFailure(); ++t) {
            const uint32_t n = uint32_t(items.size());
            const auto [from, to] = through(d, *items[d.below(n)], *items[d.below(n)]);
            trace(from, to);  // leaves the query behind
            bool any = false;
            for (uint32_t node = 0; node < tree.nodes.size(); ++node)
                if (tree.nodes[node].leaf) any = leafBoth(tree, node, gridRow(round, t, from, to)) || any;
            met += any;
            ++traces;
        }
    }
    EXPECT_GT(met, traces / 2) << "most segments pass through an item's place";
}

#ifndef NDEBUG
// Debug builds stop at the first answer of the grid or of a leaf's filing
// unlike the whole walk's, with both answers and the object passed over:
// where it was filed and whether it moved since.
TEST_F(LosLeafGrid, DebugBuildsStopAtAnAnswerUnlikeTheWholeWalks) {
    Obj3D* item = fixed(1000, 1000);
    end();
    Obj3D* dynamic = wall(1000, 1000);  // on the dynamic list only
    const struct {
        const char* what;
        Obj3D* moved;
        const char* words;
    } rows[] = {
        {"an object of the dynamic list moved unannounced", dynamic,
         "los: the dynamic object grid answered unlike the list: the grid met nothing and left the hit point at "
         "(305458430, 7, 9); the list met object 0 of 1 at (768000, 0, 768000) and left the hit point at (768000, 512, "
         "766976); the grid passed over object 0 of 1 at (768000, 0, 768000), filed at x 256000, z 256000 and moved "
         "since unannounced"},
        {"an item of a leaf moved within the scope", item,
         "los: a leaf's filing answered unlike its whole run: the filing met nothing and left the hit point at "
         "(305458430, 7, 9); its whole run met object 0 of 1 at (768000, 0, 768000) and left the hit point at (768000, "
         "512, 766976); the filing passed over object 0 of 1 at (768000, 0, 768000), filed by the blocks x 3..3, y "
         "-1..0, z 3..3, which it left within the scope"},
    };
    for (const auto& r : rows) {
        Obj3D* still = r.moved == item ? dynamic : item;
        still->x = still->z = -3000 * 256;  // out of the way
        r.moved->x = r.moved->z = 1000 * 256;
        m::los::indexBegin();
        EXPECT_EQ(trace(du(1000, 2, 990), du(1000, 2, 1010)).met, r.moved) << r.what;  // the leaf's blocks taken
        r.moved->x = 3000 * 256;
        r.moved->z = 3000 * 256;
        EXPECT_EQ(test::fatalOf([] { trace(du(3000, 2, 2990), du(3000, 2, 3010)); }), r.words) << r.what;
        m::los::indexEnd();
    }
}
#endif

}  // namespace
