// The visibility test of one object, the work-area budget, the sampling of
// lists and the painter's order of the draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "fixtures/render_scene.h"
#include "platform/base/error.h"
#include "platform/base/settings.h"
#include "render/visibility.h"
#include "render/world.h"

namespace r = mt::render;
namespace g = mt::game;

namespace {

// Each test places objects with scene_.place(), calls look() to close the world and set up the
// view, then runs the single-object test through visible(). Tests that place again in a loop
// reopen the world with scene_.begin() first.
class VisibilityTest : public testing::Test {
   protected:
    void SetUp() override {
        // The four cube models differ only in their distance data. Each field keeps its model's
        // index for scene_.place() and r::modelByIndex().
        near_ = scene_.addCube({.size = 20});
        bounded_ = scene_.addCube({.size = 20, .farClass = 10});
        // cullDist 0 makes every distance of this model zero, and the all-zero test expects such a
        // model to be culled at any range.
        unseen_ = scene_.addCube({.size = 20, .cullDist = 0});
        // Bands are counted in distance steps of 256 units. Slot 2 applies while the step count c
        // is at most 2, slot 1 up to 4, slot 0 up to 8, and beyond that the object is culled, as
        // the distance test traces.
        lods_ = scene_.addCube({.size = 20, .lodNear = 2, .lodMid = 4, .cullDist = 8, .lods = 3});
        ASSERT_TRUE(scene_.load());
        scene_.begin();
    }
    // Level camera at the origin, looking along +z.
    void look(int heading = 0, int pitch = 0) {
        // The world is ended first so that every object placed since begin() is in place when the
        // view is built. Callers that place more objects afterwards call scene_.begin() again.
        scene_.end();
        // The camera sits at the origin with the given heading and pitch, over a 320 by 200 view
        // at zoom 8, which puts the view's half-width at 160 columns.
        r::viewSetUp(0, 0, 0, heading, pitch, 0, 0, 0, 320, 200, 8);
        r::viewPreparePool();
        // The counters are zeroed here so that each test's inside, cull and tested counts start
        // from the view just built.
        r::renderStats() = {};
    }
    bool visible(g::Obj3D* o, r::RenderRec& rec) {
        // The record is cleared first so that clip bits, lod and offsets from an earlier call
        // cannot pass for this call's. objVisible fills the record in place and returns whether
        // the object is drawn.
        rec = {};
        rec.obj = o;
        return r::objVisible(o, rec);
    }

    fx::RenderScene scene_;
    int near_ = 0, bounded_ = 0, unseen_ = 0, lods_ = 0;
};

TEST_F(VisibilityTest, ObjectStraightAheadGetsItsCameraPositionShiftAndDepth) {
    g::Obj3D* o = scene_.place(near_, 0, 200);
    look();
    r::RenderRec rec;
    ASSERT_TRUE(visible(o, rec));
    // |offset| 200 + radius 35 + 1 = 236 lies in 128..255: six bits of scale.
    EXPECT_EQ(rec.shift, 6);
    EXPECT_EQ(rec.x, 0);
    EXPECT_EQ(rec.y, 0);
    // z is the offset scaled up by the shift, 200 << 6 = 12800, while x and y stay 0 for an object
    // straight ahead.
    EXPECT_EQ(rec.z, 200 << 6);
    // The depth key holds the offset in 1/256 units, 200 * 256 = 51200, whatever the shift is.
    EXPECT_EQ(rec.depthKey, 200u * 256);
    EXPECT_EQ(rec.clipBits, 0);
    EXPECT_EQ(rec.lod, r::modelByIndex(near_)->lod[0]);
    // No clip bit is set, and the object counts once as inside.
    EXPECT_EQ(r::renderStats().inside, 1);
}

TEST_F(VisibilityTest, PyramidCullsBehindAndBesideAndClipsAtTheEdges) {
    struct Case {
        int x, z;
        bool visible;
        uint8_t clip;
    };
    // Half the view is 160 columns at zoom 8: the left edge at depth 256 lies at x = -160.
    const Case cases[] = {
        {0, -200, false, 0},              // behind the camera
        {-600, 256, false, 0},            // wholly left of the view
        {-160, 256, true, r::kClipLeft},  // on the left edge
        {160, 256, true, r::kClipRight},  // on the right edge
        {0, 30, true, r::kClipTop | r::kClipBottom | r::kClipLeft | r::kClipRight},
    };
    // Each case places one cube, tests it, and reopens the world at the end so the next case can
    // place. An object that gets clip bits must also get kObjCrossedEdge.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " z " << c.z);
        g::Obj3D* o = scene_.place(near_, c.x, c.z);
        look();
        r::RenderRec rec;
        EXPECT_EQ(visible(o, rec), c.visible);
        if (c.visible) {
            EXPECT_EQ(rec.clipBits, c.clip);
            EXPECT_EQ(bool(o->flags & g::kObjCrossedEdge), c.clip != 0);
        }
        scene_.begin();
    }
}

TEST_F(VisibilityTest, SkipOnceAndCrossedEdgeFlagsActForOneTestOnly) {
    // The object starts with both one-shot flags set. Three tests in a row show that each flag is
    // used up by the test that sees it.
    g::Obj3D* o = scene_.place(near_, 0, 200, g::kObjShown | g::kObjSkipOnce | g::kObjCrossedEdge);
    look();
    r::RenderRec rec;
    // On the first test, kObjSkipOnce rejects the object and is cleared, which leaves
    // kObjCrossedEdge for the next test.
    EXPECT_FALSE(visible(o, rec));
    EXPECT_FALSE(o->flags & g::kObjSkipOnce);
    ASSERT_TRUE(visible(o, rec));
    // On the second test, kObjCrossedEdge forces every clip bit although the object sits in the
    // middle, and is then cleared, so the third test clips nothing.
    EXPECT_EQ(rec.clipBits, r::kClipAll);
    EXPECT_FALSE(o->flags & g::kObjCrossedEdge);
    ASSERT_TRUE(visible(o, rec));
    EXPECT_EQ(rec.clipBits, 0);
}

TEST_F(VisibilityTest, HiddenObjectsAndObjectsWithoutModelAreNotDrawn) {
    // Flags 0 leave out kObjShown, while the bare object is shown but has no model. Either
    // condition alone keeps an object from being drawn.
    g::Obj3D* hidden = scene_.place(near_, 0, 200, 0);
    g::Obj3D* bare = r::worldAddObject(nullptr, 0, 200, g::kObjShown);
    look();
    r::RenderRec rec;
    EXPECT_FALSE(visible(hidden, rec));
    EXPECT_FALSE(visible(bare, rec));
}

TEST_F(VisibilityTest, DistancesPickTheLodAndCullWithASkipOfTheNextTest) {
    struct Case {
        int z;  // distance units; 256 of them make one distance step
        int slot;
    };
    // c = depth / 65536 + 1 against near 2, middle 4, cull 8.
    const Case cases[] = {{200, 2}, {511, 2}, {512, 1}, {1023, 1}, {1024, 0}, {2047, 0}, {2048, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.z);
        // Trace for z 512: depth is 512 * 256 = 131072, so c = 131072 / 65536 + 1 = 3. That is
        // past near 2 but within middle 4, which gives slot 1. z 2048 gives c = 9, which is past
        // cull 8.
        g::Obj3D* o = scene_.place(lods_, 0, c.z);
        look();
        r::RenderRec rec;
        const bool drawn = visible(o, rec);
        EXPECT_EQ(drawn, c.slot >= 0);
        // A distance cull also sets kObjSkipOnce, so the object is left out of the next test as
        // well.
        if (drawn)
            EXPECT_EQ(rec.lod, r::modelByIndex(lods_)->lod[c.slot]);
        else
            EXPECT_TRUE(o->flags & g::kObjSkipOnce);
        scene_.begin();
    }
}

TEST_F(VisibilityTest, AModelWithAllDistancesZeroIsAlwaysCulled) {
    // Even at range 10 the object is culled, and it counts as a distance cull rather than a
    // pyramid cull.
    g::Obj3D* o = scene_.place(unseen_, 0, 10);
    look();
    r::RenderRec rec;
    EXPECT_FALSE(visible(o, rec));
    EXPECT_EQ(r::renderStats().culledDistance, 1);
}

TEST_F(VisibilityTest, EnhancedDrawDistanceZeroDropsDistanceAndBoundsTests) {
    mt::settings().preset = mt::Preset::Enhanced;
    mt::settings().draw_distance = 0;
    g::Obj3D* far = scene_.place(lods_, 0, 30000);  // cull distance 8 steps, now unlimited
    g::Obj3D* behind = scene_.place(bounded_, 0, -5000);
    look();
    r::RenderRec rec;
    EXPECT_TRUE(visible(far, rec));
    // Outside every band, yet only the pyramid turns it away.
    EXPECT_FALSE(visible(behind, rec));
    // Neither object counts as a distance cull, because both the distance test and the band test
    // are off under this setting.
    EXPECT_EQ(r::renderStats().culledDistance, 0);
    EXPECT_EQ(r::renderStats().culledPyramid, 1);
    // Settings are process-wide, so the test puts back draw distance 400 and the Original preset
    // for the tests that follow.
    mt::settings().draw_distance = 400;
    mt::settings().preset = mt::Preset::Original;
}

TEST_F(VisibilityTest, EnhancedDrawDistanceScalesTheCullDistance) {
    mt::settings().preset = mt::Preset::Enhanced;
    mt::settings().draw_distance = 200;  // cull 8 steps becomes 16
    // At z 3500 the depth is 896000, so c = 13 + 1 = 14. That is within the 16 steps allowed at
    // draw distance 200 but past the 8 steps allowed at 100.
    g::Obj3D* o = scene_.place(lods_, 0, 3500);
    look();
    r::RenderRec rec;
    EXPECT_TRUE(visible(o, rec));
    mt::settings().draw_distance = 100;
    // The world is reopened before placing again, because look() ended it.
    scene_.begin();
    o = scene_.place(lods_, 0, 3500);
    look();
    EXPECT_FALSE(visible(o, rec));
    mt::settings().draw_distance = 400;
    mt::settings().preset = mt::Preset::Original;
}

TEST_F(VisibilityTest, BoundsTestCullsOutsideTheBandButNotOnReTest) {
    // bounded_ carries a far class, so its band test runs. At z -3000 the object lies outside that
    // band.
    g::Obj3D* o = scene_.place(bounded_, 0, -3000);
    look();
    r::RenderRec rec;
    EXPECT_FALSE(visible(o, rec));
    EXPECT_EQ(r::renderStats().culledDistance, 1);
    EXPECT_TRUE(o->flags & g::kObjSkipOnce);
    // The one-shot flag is cleared by hand; otherwise the next test would only use it up.
    o->flags &= uint16_t(~g::kObjSkipOnce);
    // While retesting, the band test is left out, so the pyramid culls the object for lying behind
    // the camera. The flag is turned off again because the view state outlives the test.
    r::viewState().retesting = true;
    EXPECT_FALSE(visible(o, rec));  // behind: now the pyramid decides
    r::viewState().retesting = false;
    EXPECT_EQ(r::renderStats().culledPyramid, 1);
}

TEST_F(VisibilityTest, SkyHiddenObjectsAreSkippedWhileTheViewLooksUp) {
    g::Obj3D* o = scene_.place(near_, 0, 200, g::kObjShown | g::kObjSkyHidden);
    // Pitch 720 turns the view up far enough that only sky is in view.
    look(0, 720);
    EXPECT_TRUE(r::viewState().skyOnly);
    r::RenderRec rec;
    EXPECT_FALSE(visible(o, rec));
    // An object skipped this way is counted as neither kind of cull.
    EXPECT_EQ(r::renderStats().culledDistance + r::renderStats().culledPyramid, 0);
}

TEST_F(VisibilityTest, WorkAreaStopsTheFrameAtThe207thFreshCommit) {
    // Each commit raises listOffset by 2 and lowers recOffset by 22, starting from workArea - 22.
    // After 206 commits: 206 * 2 = 412, and 5000 - 22 - 206 * 22 = 446.
    r::viewState().workArea = 5000;
    // Fresh and non-fresh commits fill the area at the same count.
    for (bool fresh : {true, false}) {
        SCOPED_TRACE(fresh);
        // The pool is prepared again each round so that the offsets start over.
        r::viewPreparePool();
        r::viewState().status = r::kRenderOk;  // as a frame starts; an earlier frame may have ended full
        std::vector<r::RenderRec> recs(300);
        for (int i = 0; i < 206; ++i) r::commitRec(&recs[size_t(i)], fresh);
        EXPECT_EQ(r::viewState().status, r::kRenderOk);
        EXPECT_EQ(r::viewState().listOffset, 412);
        EXPECT_EQ(r::viewState().recOffset, 446);
        // The 207th commit narrows the gap once more, and the status turns to full.
        r::commitRec(&recs[206], fresh);
        EXPECT_EQ(r::viewState().status, r::kRenderWorkAreaFull);
        EXPECT_EQ(r::viewState().batch.size(), 207u);  // the record that filled it stays
        // The batch and status are reset so that the next round, and later tests, start from a
        // usable view.
        r::viewState().batch.clear();
        r::viewState().status = r::kRenderOk;
    }
}

TEST_F(VisibilityTest, FlushStartsTheListOffsetAgainButNotTheRecordOffset) {
    // Four fresh commits are followed by a flush. The list offset then starts again at 0, while
    // the record offset stays 22 below the work area plus 22 for each of the four records.
    std::vector<r::RenderRec> recs(4);
    g::Obj3D o;
    o.model = r::modelByIndex(near_);
    look();
    for (auto& rec : recs) {
        rec.obj = &o;
        r::commitRec(&rec, true);
    }
    r::flushBatch(true);
    EXPECT_EQ(r::viewState().listOffset, 0);
    EXPECT_EQ(r::viewState().recOffset, r::viewState().workArea - 22 - 4 * 22);
}

TEST_F(VisibilityTest, AnExhaustedRecordPoolIsFatal) {
    g::Obj3D* o = scene_.place(near_, 0, 200);
    look();
    // Every pool record is marked as used, so testObject cannot take one.
    r::viewState().used = int(r::viewState().pool.size());
    try {
        r::testObject(o);
        FAIL() << "no fatal error";
    } catch (const mt::FatalError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "renderer: record pool exhausted (" + std::to_string(r::viewState().pool.size()) + ")");
    }
    // The pool is put back for later tests, because the view state is shared between them.
    r::viewState().used = 0;
}

TEST_F(VisibilityTest, StrideTwoTestsEveryOtherObjectAndSkipsViewListMembers) {
    std::vector<g::Obj3D*> objs;
    // All six objects use the model that is always culled. Each one that gets tested ends up with
    // kObjSkipOnce set, which is how the test tells which objects were reached.
    for (int i = 0; i < 6; ++i) objs.push_back(scene_.place(unseen_, 0, 10 + i));
    objs[2]->flags |= g::kObjInView;  // the next one along is tested in its place
    look();
    // Start 0 with stride 2, over the order 5, 4, 3, 2, 1, 0, reaches objects 5, 3 and 1.
    r::gatherList(r::world().everyFrame, 0, 2);
    // The every-frame list runs newest first: objects 5, 4, 3, 2, 1, 0.
    std::vector<bool> tested;
    for (g::Obj3D* o : objs) tested.push_back(o->flags & g::kObjSkipOnce);
    EXPECT_EQ(tested, (std::vector<bool>{false, true, false, true, false, true}));
    EXPECT_EQ(r::renderStats().tested, 3);

    r::renderStats() = {};
    // Start 1 reaches object 4 and then object 2. Object 2 carries kObjInView, so it is passed
    // over for object 0.
    r::gatherList(r::world().everyFrame, 1, 2);
    EXPECT_EQ(r::renderStats().tested, 2);  // 4 and 2; 2 is in the view list, so 0 after it
    EXPECT_TRUE(objs[0]->flags & g::kObjSkipOnce);
}

// ---- painter's order ----

struct OrderRecs {
    // One model, object and record are built for each (class, key) pair, linked record to object
    // to model, so that drawsBefore can read the class.
    std::vector<g::ModelDesc> models;
    std::vector<g::Obj3D> objs;
    std::vector<r::RenderRec> recs;
    // All three vectors are sized before any address is taken, so no later growth can move what
    // the pointers refer to.
    explicit OrderRecs(const std::vector<std::pair<int, int>>& classKey) {
        models.resize(classKey.size());
        objs.resize(classKey.size());
        recs.resize(classKey.size());
        for (size_t i = 0; i < classKey.size(); ++i) {
            models[i].drawClass = uint8_t(classKey[i].first);
            objs[i].model = &models[i];
            recs[i].obj = &objs[i];
            recs[i].depthKey = uint32_t(classKey[i].second);
        }
    }
};

TEST(DrawOrderTest, ClassFirstThenFarthestFirstFromClass128) {
    struct Case {
        int classA, keyA, classB, keyB;
        bool aFirst, bFirst;
    };
    const Case cases[] = {
        {10, 0, 11, 99999, true, false},     // class beats depth
        {200, 500, 200, 100, true, false},   // farther first
        {128, 500, 128, 100, true, false},   // ... from 128 up
        {127, 500, 127, 100, false, false},  // below 128 depth does not count
        {200, 300, 200, 300, false, false},  // equal keys tie
        {200, -5, 200, 100, false, true},    // keys compare as signed
    };
    for (const Case& c : cases) {
        OrderRecs o({{c.classA, c.keyA}, {c.classB, c.keyB}});
        // Both orders are asked: a tie shows as false both ways, and a strict order shows as true
        // one way only.
        EXPECT_EQ(r::drawsBefore(o.recs[0], o.recs[1]), c.aFirst);
        EXPECT_EQ(r::drawsBefore(o.recs[1], o.recs[0]), c.bFirst);
    }
}

TEST(DrawOrderTest, MergeKeepsTiesInBatchOrderAheadOfOlderRecords) {
    r::ViewState& v = r::viewState();
    // Records 0 to 2 tie at class 200 and key 50. Records 3 and 4 have lower classes and so come
    // first.
    OrderRecs o({{200, 50}, {200, 50}, {200, 50}, {10, 1}, {5, 9}});
    // The draw list is emptied before the first flush, which builds a list from records 0 and 3.
    v.drawList = nullptr;
    v.batch = {&o.recs[0], &o.recs[3]};
    r::flushBatch(true);
    v.batch = {&o.recs[4], &o.recs[1], &o.recs[2]};
    // The second flush merges records 4, 1 and 2 into that list. The tied records 1 and 2 keep
    // their batch order and go ahead of the older record 0.
    r::flushBatch(false);
    std::vector<const r::RenderRec*> got;
    for (const r::RenderRec* p = v.drawList; p; p = p->next) got.push_back(p);
    const std::vector<const r::RenderRec*> want = {&o.recs[4], &o.recs[3], &o.recs[1], &o.recs[2], &o.recs[0]};
    EXPECT_EQ(got, want);
    // The list points into o, which is destroyed at the end of the test, so the list is cleared
    // here.
    v.drawList = nullptr;
}

TEST(DrawOrderTest, QuicksortOrdersAnyBatch) {
    // A fixed seed makes the 300 batches the same on every run.
    std::mt19937 rng(7);
    for (int round = 0; round < 300; ++round) {
        const int n = int(rng() % 60);
        std::vector<std::pair<int, int>> ck;
        for (int i = 0; i < n; ++i) {
            // Classes repeat and straddle 128, and keys run from -2000 to 5000 in steps of 1000,
            // so ties and negative keys occur.
            const int cls = std::array{5, 5, 127, 128, 200}[rng() % 5];
            ck.push_back({cls, int(rng() % 8) * 1000 - 2000});
        }
        OrderRecs o(ck);
        std::vector<r::RenderRec*> batch;
        for (auto& rec : o.recs) batch.push_back(&rec);
        std::vector<r::RenderRec*> before = batch;
        // sortRecords takes inclusive bounds, hence n - 1 and the guard against an empty batch.
        if (n > 0) r::sortRecords(batch, 0, n - 1);
        for (int i = 1; i < n; ++i) ASSERT_FALSE(r::drawsBefore(*batch[size_t(i)], *batch[size_t(i - 1)])) << round;
        // Sorting both pointer lists by address checks that the sort kept every record exactly
        // once.
        std::sort(before.begin(), before.end());
        std::vector<r::RenderRec*> after = batch;
        std::sort(after.begin(), after.end());
        ASSERT_EQ(before, after);
    }
}

}  // namespace
