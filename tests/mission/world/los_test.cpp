// Line of sight: traces against boxes in their local frames, the two trees
// and their memory count, the ground, heightmaps and the far headings.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "fixtures/render_trig.h"
#include "mission/world/los.h"
#include "mission/world/los_internal.h"
#include "mission_world_support.h"

namespace m = mt::game::mission;
using mt::game::Obj3D;
using mt::game::Vec3;
using test::du;

namespace {

// A wall of 4 x 4 x 1 distance units: with the sight half-width its box is
// x -5..5, y -3..7, z -4..3 distance units around the object.
const fx::BoxSpec kWall = {.box = {-512, 512, 0, 1024, -128, 128}, .boundRadius = 1200};

enum class Kind { Wall, Transparent, AnyHeading, NoOrient, Hidden };

// Builds five entries that share the kWall box and differ only in name and third argument, so a
// case's outcome depends only on which Kind it places. Every trace writes its hit point into the
// mission state's lastTraceHit.
class Los : public test::MissionWorldTest {
   protected:
    void SetUp() override {
        test::MissionWorldTest::SetUp();
        // The entries are pushed in the same order as the Kind enumerators, because place indexes
        // this vector with the enumerator's value: Wall is entry 0 and Hidden is entry 4.
        entries = {w->boxEntry("WALL", 1, fx::kSightGrid, kWall), w->boxEntry("GLASS", 1, 0x5021, kWall),
                   w->boxEntry("TURNED", 1, 0x7001, kWall), w->boxEntry("FLAT", 1, 0x5003, kWall),
                   w->boxEntry("HIDDEN", 1, 0x5000, kWall)};
    }

    // Positions are in distance units, as in the case tables. Objects placed between begin and end
    // join the static world, while objects added after end are dynamic only (see TheTraceFlags).
    Obj3D* place(Kind k, int32_t x, int32_t z, int16_t heading = 0) {
        return add(entries[size_t(k)], x, z, -1, 0, heading);
    }

    // By default ground and dynamic objects are on and nothing is ignored. The point goes to
    // lastTraceHit, which callers seed first so that a write by the trace can be seen.
    static Obj3D* trace(const Vec3& from, const Vec3& to, const Obj3D* ignore = nullptr, bool ground = true,
                        bool dynamic = true) {
        return m::losTrace(ignore, from, to, m::kLosSightHalfWidth, &m::ms()->lastTraceHit, m::kLosSightMask, false,
                           ground, dynamic);
    }

    std::vector<int> entries;
};

struct Placed {
    Kind kind;
    int32_t x, z;
    int16_t heading = 0;
};

// Both are negative, so neither can collide with an index into TraceCase::objects.
constexpr int kNone = -1, kGround = -2;
const Vec3 kSeed = {0x12345678, 7, 9};  // the last trace hit before each trace

// Objects are placed in list order, so the last one listed is the newest. The points are built
// with du, so one distance unit is 256 raw units, as in du(1000) against 256001.
struct TraceCase {
    const char* what;
    std::vector<Placed> objects;
    Vec3 from, to;
    int met;                  // index into objects, kNone or kGround
    std::optional<Vec3> hit;  // nullopt: the hit point is not checked
};

// With kWall's z range of -4..3, a wall at z 1000 traced from 990 towards 1010 is met at 1000 - 4
// = 996, and a wall at 1006 behind a transparent one is met at 1002. The marked value differs from
// kSeed only in x, so a case expecting it shows that the trace wrote its no-hit mark.
TEST_F(Los, TracesAgainstBoxes) {
    const Vec3 marked = {int32_t(0x1234ECFE), 7, 9};
    const TraceCase cases[] = {
        {"a wall in the way is met at its near face",
         {{Kind::Wall, 1000, 1000}},
         du(1000, 2, 990),
         du(1000, 2, 1010),
         0,
         du(1000, 2, 996)},
        {"a wall beside the line is missed; the hit keeps the no-hit mark",
         {{Kind::Wall, 1010, 1000}},
         du(1000, 2, 990),
         du(1000, 2, 1010),
         kNone,
         marked},
        {"heading 2160 turns the wall across the line",
         {{Kind::Wall, 1000, 1000, 2160}},
         du(990, 2, 1004),
         du(1010, 2, 1004),
         0,
         du(996, 2, 1004)},
        {"unturned, the wall lies beside that line",
         {{Kind::Wall, 1000, 1000}},
         du(990, 2, 1004),
         du(1010, 2, 1004),
         kNone,
         marked},
        {"heading 2160 with any-heading turns the same way",
         {{Kind::AnyHeading, 1000, 1000, 2160}},
         du(990, 2, 1004),
         du(1010, 2, 1004),
         0,
         du(996, 2, 1004)},
        {"heading 2100 turns nothing without any-heading",
         {{Kind::Wall, 1000, 1000, 2100}},
         du(990, 2, 1004),
         du(1010, 2, 1004),
         kNone,
         marked},
        {"heading 2100 turns the box with any-heading",
         {{Kind::AnyHeading, 1000, 1000, 2100}},
         du(990, 2, 1004),
         du(1010, 2, 1004),
         0,
         std::nullopt},
        {"no orientation: the heading is ignored",
         {{Kind::NoOrient, 1000, 1000, 2160}},
         du(990, 2, 1004),
         du(1010, 2, 1004),
         kNone,
         marked},
        {"a transparent object alone: nothing met, its hit kept",
         {{Kind::Transparent, 1000, 1000}},
         du(1000, 2, 990),
         du(1000, 2, 1010),
         kNone,
         du(1000, 2, 996)},
        // Grid objects are listed newest first: the transparent one is tested first.
        {"past a transparent object to the next one",
         {{Kind::Wall, 1000, 1006}, {Kind::Transparent, 1000, 1000}},
         du(1000, 2, 990),
         du(1000, 2, 1010),
         0,
         du(1000, 2, 1002)},
        {"an object not shown is not tested",
         {{Kind::Hidden, 1000, 1000}},
         du(1000, 2, 990),
         du(1000, 2, 1010),
         kNone,
         marked},
        {"a box holding the whole segment is met at the start",
         {{Kind::Wall, 1000, 1000}},
         du(1000, 1, 1000),
         du(1001, 3, 1000),
         0,
         du(1000, 1, 1000)},
        {"objects under ground are met before the ground",
         {{Kind::Wall, 1000, 1000}},
         du(1000, -2, 990),
         du(1000, -2, 1010),
         0,
         du(1000, -2, 996)},
        {"nothing in the way", {}, du(10, 2, 10), du(20, 2, 20), kNone, marked},
        {"wholly under ground: the ground at the start's x and z",
         {},
         du(1000, -2, 990),
         du(1000, -2, 1010),
         kGround,
         du(1000, 0, 990)},
        {"a start below ground with the end above: the exact start",
         {},
         {256001, -300, 253441},
         du(1000, 5, 1010),
         kGround,
         Vec3{256001, -300, 253441}},
        {"going into the ground: where it crosses height 0",
         {},
         du(1000, 10, 1000),
         du(1020, -10, 1000),
         kGround,
         du(1010, 0, 1000)},
    };
    // Each case builds its own world between begin and end and frees it at the bottom, so no
    // object from one case remains for the next.
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.what);
        begin();
        std::vector<Obj3D*> placed;
        for (const Placed& p : c.objects) placed.push_back(place(p.kind, p.x, p.z, p.heading));
        end();
        // Seeding before every trace lets a case tell an untouched point (kSeed) from one that the
        // trace wrote.
        m::ms()->lastTraceHit = kSeed;
        const Obj3D* met = trace(c.from, c.to);
        // A ground hit has no placed object, so kGround is compared with the single object that
        // losGroundHit returns.
        const Obj3D* want = c.met == kNone ? nullptr : c.met == kGround ? m::losGroundHit() : placed[size_t(c.met)];
        EXPECT_EQ(met, want);
        // Cases with nullopt still check what was met, only not where.
        if (c.hit) {
            EXPECT_EQ(m::ms()->lastTraceHit, *c.hit);
        }
        m::worldFree();
    }
}

// The static wall sits at z 1000 and the late one at z 1020. Tracing from z 990 to 1030 while
// ignoring the first must reach the second, which only the dynamic list holds.
TEST_F(Los, TheTraceFlags) {
    begin();
    Obj3D* wall = place(Kind::Wall, 1000, 1000);
    end();
    Obj3D* late = add(entries[size_t(Kind::Wall)], 1000, 1020, 0x1001);  // after the end: dynamic only
    const Vec3 a = du(1000, 2, 990), b = du(1000, 2, 1030);
    EXPECT_EQ(trace(a, b, wall), late) << "the ignored object is skipped";
    EXPECT_EQ(trace(a, b, wall, true, false), nullptr) << "without the dynamic list";
    // This segment lies wholly below ground, and with the ground test off it meets nothing instead
    // of the ground.
    EXPECT_EQ(trace(du(1000, -2, 0), du(1000, -2, 10), nullptr, false), nullptr) << "without the ground";
    Vec3 out{1, 2, 3};
    // Mask 0x1001 passes, while 0x0200 and 0x1100 stop with internal error 0x31 below. The
    // half-width here is 768, as in the other direct calls.
    EXPECT_EQ(m::losTrace(nullptr, a, b, 768, &out, 0x1001, true, true, true), wall) << "bit 0 may be set";
    EXPECT_EQ(out, du(1000, 2, 996));
    out = {1, 2, 3};
    // On a miss, an output other than lastTraceHit keeps its prior value.
    EXPECT_EQ(m::losTrace(nullptr, du(0, 2, 0), du(5, 2, 5), 768, &out, 0x1000, false, true, true), nullptr);
    EXPECT_EQ(out, (Vec3{1, 2, 3})) << "only the last trace hit gets the no-hit mark";
    // A null output pointer is accepted, and the object met is still returned.
    EXPECT_EQ(m::losTrace(nullptr, a, b, 768, nullptr, 0x1000, false, true, true), wall) << "no output";
    EXPECT_EQ(test::fatalOf([&] { m::losTrace(nullptr, a, b, 768, nullptr, 0x0200, false, true, true); }),
              "los_trace: bad mask 0200 (internal error 0x31)");
    EXPECT_EQ(test::fatalOf([&] { m::losTrace(nullptr, a, b, 768, nullptr, 0x1100, false, true, true); }),
              "los_trace: bad mask 1100 (internal error 0x31)");
}

TEST_F(Los, TheLastTraceHitMayBeOneOfThePoints) {
    begin();
    place(Kind::Wall, 1000, 1000);
    end();
    Vec3& last = m::ms()->lastTraceHit;
    last = du(1000, 2, 1010);
    // The end point and the output are the same object. The expectation holds only if the trace
    // finishes reading its ends before it stores the hit at 996.
    EXPECT_NE(m::losTrace(nullptr, du(1000, 2, 990), last, 768, &last, 0x1000, false, true, true), nullptr);
    EXPECT_EQ(last, du(1000, 2, 996));
}

TEST_F(Los, TenObjectsInAWideRegionSplitIt) {
    begin();
    for (int i = 0; i < 9; ++i) place(Kind::Wall, 100 + 100 * i, 100);
    end();
    const m::los::Tree& sight = m::los::sightTree();
    ASSERT_EQ(sight.nodes.size(), 1u);
    EXPECT_EQ(sight.nodes[0].count, 9u);
    // Nine references in one leaf cost 3 + 2 * 9 = 21, which is 3 for the leaf plus 2 for each
    // reference.
    EXPECT_EQ(sight.memory, 3u + 2u * 9u);
    EXPECT_EQ(m::los::probeTree().nodes.size(), 1u);
    EXPECT_EQ(m::los::probeTree().nodes[0].count, 0u) << "sight objects only";

    m::worldFree();
    begin();
    // A tenth wall in the same region is what forces the split.
    for (int i = 0; i < 10; ++i) place(Kind::Wall, 100 + 100 * i, 100);
    end();
    ASSERT_EQ(sight.nodes.size(), 1u + 6u * 4u) << "split down to regions of four blocks";
    EXPECT_EQ(sight.nodes[0].leaf, 0);
    EXPECT_EQ(sight.nodes[0].xSplit, 128);
    EXPECT_EQ(sight.nodes[0].zSplit, 128);
    // The 25 nodes are 6 inner nodes and 19 leaves: 6 * 13 = 78, plus 18 empty leaves at 3 each =
    // 54, plus one leaf of ten at 3 + 2 * 10 = 23, for 155 in all.
    EXPECT_EQ(sight.memory, 6u * 13u + 18u * 3u + 3u + 2u * 10u);
    EXPECT_FALSE(sight.overBudget);
    // Kind's box reaches 5 units either side in x, so only the wall at x 600 crosses this segment.
    // That wall is the sixth of ten placed, so it must be index 4 of staticObjects, the fifth
    // counted from the newest.
    EXPECT_EQ(trace(du(600, 2, 90), du(600, 2, 110)), m::staticObjects()[4]);
}

TEST_F(Los, ALeafBetweenTheEndsIsNeverVisited) {
    begin();
    for (int i = 0; i < 9; ++i) place(Kind::Wall, 1000 + 100 * i, 1000);  // the root splits at block 128
    Obj3D* between = place(Kind::Wall, 32840, 32680);                     // block (128, 127) alone
    end();
    ASSERT_FALSE(m::los::sightTree().nodes[0].leaf);
    // From block (127, 126) to (129, 128): the segment crosses the leaf of
    // block (128, 127), and the object lies on it.
    const Vec3 from = du(32700, 2, 32500), to = du(33100, 2, 33000);
    // traceAgainst tests the given list directly, with no tree, so this shows the wall really
    // crosses the segment.
    EXPECT_EQ(m::los::traceAgainst(m::staticObjects(), nullptr, from, to, 768, nullptr, 0x1000, true, true), between)
        << "the object is in the way";
    EXPECT_EQ(trace(from, to), nullptr) << "but neither end's leaf holds it";
    EXPECT_EQ(trace(from, du(32900, 2, 32750)), between) << "found from the leaf of an end";
}

TEST_F(Los, AWorldOverTheOriginalsBudgetWarnsOncePerTreeAndStillAnswers) {
    // A bound radius of 1 << 24 reaches every region, so splitting can never separate the ten
    // objects.
    const int huge = w->boxEntry("HUGE", 1, fx::kSightGrid, {.boundRadius = 1u << 24});
    begin();
    for (int i = 0; i < 10; ++i) add(huge, 32768 + 10 * i, 32768);
    testing::internal::CaptureStderr();
    end();
    const std::string log = testing::internal::GetCapturedStderr();
    // Every region holds all ten: 1365 inner nodes and 4096 leaves of ten references.
    EXPECT_EQ(log,
              "[warn] LOS tree 1000 needs 111953 bytes; the original stops with \"Not enough memory.\" above 5000\n");
    // The byte count checks out as 1365 * 13 + 4096 * (3 + 2 * 10) = 17745 + 94208 = 111953. Only
    // the sight tree goes over, because the probe tree holds no sight objects.
    EXPECT_TRUE(m::los::sightTree().overBudget);
    EXPECT_FALSE(m::los::probeTree().overBudget);
    // Even over budget, the tree is still built and still answers traces.
    EXPECT_NE(trace(du(32768, 2, 32760), du(32768, 2, 32770)), nullptr);
}

TEST_F(Los, AHillIsMetOnItsSlope) {
    struct Case {
        const char* what;
        int16_t cellShift, heightShift;
        int32_t fromX, toX, y;  // distance units from the hill along x, at height y
        std::optional<Vec3> hit;
    } const cases[] = {
        {"the midpoint meets the slope", 0, 1, -20, 30, 8, du(1005, 10, 1000)},
        {"over the hill", 0, 1, -20, 30, 12, std::nullopt},
        {"a shift of 0x21 is a shift of 1", 0x21, 1, -20, 30, 4, du(1005, 4, 1000)},
        {"a shift of 0x10 maps every x to column 0", 0x10, 1, -20, 30, 0, du(1005, 0, 1000)},
        {"a height shift of 0x10 flattens the hill", 0, 0x10, -20, 30, 1, std::nullopt},
        {"a height shift of 0x22 is a shift of 2", 0, 0x22, -20, 30, 12, du(1005, 20, 1000)},
        {"the start is sampled first", 0, 1, 2, 30, 1, du(1002, 4, 1000)},
        {"the end is sampled last", 0, 1, -20, 10, 19, du(1010, 20, 1000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh world, because the heightmap record and the hill entry are made
        // with that case's shifts.
        w = std::make_unique<fx::MissionWorld>();
        // 11 columns a distance unit apart, rising one sample a column; 5 rows around z = 0.
        std::vector<uint8_t> samples;
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 11; ++col) samples.push_back(uint8_t(col));
        const uint16_t rec = w->heightmap({.width = 11,
                                           .depth = 5,
                                           .zOffset = 2,
                                           .cellShift = c.cellShift,
                                           .heightShift = c.heightShift,
                                           .samples = samples});
        // The raw box spans x 0..10, y 0..20 and z -1..1 distance units from the hill's position.
        const int hill = w->boxEntry("HILL", 1, fx::kSightGrid,
                                     {.box = {0, 2560, 0, 5120, -256, 256}, .boundRadius = 6000, .heightMap = rec});
        begin();
        Obj3D* o = add(hill, 1000, 1000);
        end();
        m::ms()->lastTraceHit = kSeed;
        // From x -20 to 30 both ends lie outside the 11 columns, and the midpoint x 5 meets height
        // 10 above y 8. The hit reports that surface height, not the segment's y. At y 12 the same
        // 10 lies below, so nothing is met. With cell shift 0x21, x 5 falls in column 2, giving
        // height 4, met at y 4.
        const Obj3D* met = trace(du(1000 + c.fromX, c.y, 1000), du(1000 + c.toX, c.y, 1000));
        EXPECT_EQ(met, c.hit ? o : nullptr);
        if (c.hit) {
            EXPECT_EQ(m::ms()->lastTraceHit, *c.hit);
        }
        m::worldFree();
    }
}

TEST_F(Los, HeadingsBeyondTheTablesTurnBackThroughTheWordsTheOriginalReached) {
    // Heading -3000: the original read the back turn's sine at DS 0xC59A, past
    // the sine table, and its cosine inside the table (entry 600).
    const int16_t sine120 = int16_t(fx::sineTable()[120]);
    for (const auto& [word, z] : {std::pair<int16_t, int32_t>{int16_t(-sine120), 1000}, {0, 1001}}) {
        SCOPED_TRACE(word);
        w = std::make_unique<fx::MissionWorld>();
        const int turned = w->boxEntry("TURNED", 1, 0x7001, kWall);
        // The word is stored before begin, so the turned object placed afterwards reads it. The
        // -sine120 word brings the start back to z 1000, while 0 leaves it at 1001.
        w->exe.dg16(0xC59A, uint16_t(word));
        begin();
        Obj3D* o = add(turned, 1000, 1000, -1, 0, -3000);
        end();
        EXPECT_EQ(trace(du(1003, 1, 1000), du(1004, 1, 1000)), o);
        EXPECT_EQ(m::ms()->lastTraceHit, du(1003, 1, z)) << "the start turned there and back";
        m::worldFree();
    }
}

}  // namespace
