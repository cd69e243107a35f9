// The model drawing with the projection cache: a cached object replays the
// pixels of a fresh draw without walking its tree; clip bits and objects that
// may not be cached draw without one.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/render_draw.h"
#include "render/model.h"
#include "render/model_draw.h"
#include "render/proj_cache.h"

namespace r = mt::render;

namespace {

constexpr uint16_t kCacheable = mt::game::kObjShown | mt::game::kObjProjCache;

struct CachedModel {
    fx::DrawScene scene;
    fx::PlacedModel m;
    fx::PlacedModel other;  // six vertices of its own and one point

    CachedModel() {
        // Two faces back to back (only one is seen), a line, a point and a disc.
        m = scene.add(
            {.coords = {{-40, -30, 0}, {40, -30, 0}, {40, 30, 0}, {-40, 30, 0}, {-60, 40, 0}, {60, -40, 0}},
             .prims = {fx::polygon(2, 0, 0xFF05, {0, 1, 2, 3}), fx::polygon(3, 0, 0xFF06, {3, 2, 1, 0}),
                       fx::line(0, 0, 0xFF07, 4, 5), fx::point(0, 0, 0xFF08, 4), fx::disc(0, 0, 0xFF09, 8, 5)},
             .polyCount = 2,
             .tree = [](fx::DsModelWriter& ds, const fx::PlacedLod& lod) {
                 return ds.put(fx::bspLeaf(2, std::span<const uint16_t>(lod.prims)));
             }});
        // Each face decides its own side.
        scene.exe.dg16(uint16_t(m.lod.prims[0] + 1), m.lod.prims[0]);
        scene.exe.dg16(uint16_t(m.lod.prims[1] + 1), m.lod.prims[0]);
        other = scene.add({.coords = {{0, 0, 0}, {5, 0, 0}, {0, 5, 0}, {5, 5, 0}, {-5, 0, 0}, {0, -5, 0}},
                           .prims = {fx::point(0, 0, 0xFF0A, 0)}});
        EXPECT_TRUE(scene.load());
    }
    r::RenderRec record(mt::game::Obj3D& o, uint8_t clip = 0) {
        r::RenderRec rec = scene.record(o, m, 10, -5, 200, clip);
        rec.depthKey = 100u << 16;  // far enough for the size rule
        return rec;
    }
};

TEST(ModelDrawCache, ReplayDrawsTheSamePixelsAsAFreshDraw) {
    CachedModel t;
    mt::game::Obj3D o = t.scene.object(t.m, kCacheable);
    r::RenderRec rec = t.record(o);

    ASSERT_TRUE(r::drawModel(rec, t.scene.frame));  // walked and recorded
    ASSERT_NE(rec.cache, nullptr);
    const uint32_t fresh = t.scene.checksum();
    EXPECT_GT(t.scene.count(6), 0);
    EXPECT_EQ(t.scene.count(5), 0);
    // Every primitive handed to the drawing, in walk order; the hidden face is not among them.
    const std::vector<uint16_t> recorded = {t.m.lod.prims[1], t.m.lod.prims[2], t.m.lod.prims[3], t.m.lod.prims[4]};
    EXPECT_EQ(rec.cache->prims, recorded);

    for (uint32_t frame = 2; frame <= 26; frame += 24) {
        t.scene.clearPage();
        t.scene.frame.view.frame = frame;
        r::ProjCache* before = rec.cache;
        EXPECT_FALSE(r::drawModel(rec, t.scene.frame)) << frame;  // replayed, not walked
        EXPECT_EQ(rec.cache, before);
        EXPECT_EQ(t.scene.checksum(), fresh) << frame;
    }
    // 26 frames after the recording: walked and recorded again into the same cache.
    t.scene.clearPage();
    t.scene.frame.view.frame = 27;
    r::ProjCache* before = rec.cache;
    EXPECT_TRUE(r::drawModel(rec, t.scene.frame));
    EXPECT_EQ(rec.cache, before);
    EXPECT_EQ(rec.cache->frame, 27u);
    EXPECT_EQ(t.scene.checksum(), fresh);
    r::cacheReset();
}

// Points, discs and sprite calls test their vertex's depth; a replay that
// left the depths of the model drawn before it in the slots drew the disc at
// that model's depth (its size changed, or it vanished).
TEST(ModelDrawCache, ReplayUsesItsOwnDepthsAfterAnotherModel) {
    for (int16_t otherZ : {20, 3000, -50}) {
        CachedModel t;
        mt::game::Obj3D o = t.scene.object(t.m, kCacheable);
        r::RenderRec rec = t.record(o);
        ASSERT_TRUE(r::drawModel(rec, t.scene.frame));
        ASSERT_NE(rec.cache, nullptr);
        const uint32_t fresh = t.scene.checksum();
        const int discPixels = t.scene.count(9);
        ASSERT_GT(discPixels, 0);

        mt::game::Obj3D b = t.scene.object(t.other);
        r::RenderRec between = t.scene.record(b, t.other, 0, 0, otherZ);
        r::drawModel(between, t.scene.frame);

        t.scene.clearPage();
        t.scene.frame.view.frame = 2;
        EXPECT_FALSE(r::drawModel(rec, t.scene.frame)) << otherZ;  // replayed
        EXPECT_EQ(t.scene.count(9), discPixels) << otherZ;
        EXPECT_EQ(t.scene.checksum(), fresh) << otherZ;
        r::cacheReset();
    }
}

TEST(ModelDrawCache, DrawnWithoutACache) {
    const struct {
        const char* what;
        uint16_t flags;
        uint8_t clip;
        bool layer;
        bool hadCache;
    } cases[] = {
        {"object without the cache flag", mt::game::kObjShown, 0, false, false},
        {"record with clip bits", kCacheable, 1, false, false},
        {"record with clip bits loses its cache", kCacheable, 4, false, true},
        {"on the high-resolution layer", kCacheable, 0, true, true},
    };
    for (const auto& c : cases) {
        CachedModel t;
        mt::game::Obj3D o = t.scene.object(t.m, c.flags);
        r::RenderRec rec = t.record(o, c.clip);
        if (c.hadCache) {
            r::RenderRec first = t.record(o);
            r::drawModel(first, t.scene.frame);
            ASSERT_NE(first.cache, nullptr) << c.what;
            rec.cache = first.cache;
        }
        t.scene.frame.view.layer = c.layer;
        EXPECT_TRUE(r::drawModel(rec, t.scene.frame)) << c.what;
        EXPECT_EQ(rec.cache, nullptr) << c.what;
        EXPECT_EQ(r::cachePoolSize(), 0u) << c.what;
    }
}

TEST(ModelDrawCache, ReplayedFromAnotherCameraTurnIsRecordedAfresh) {
    CachedModel t;
    mt::game::Obj3D o = t.scene.object(t.m, kCacheable);
    r::RenderRec rec = t.record(o);
    r::drawModel(rec, t.scene.frame);
    t.scene.frame.view.heading = 15;
    EXPECT_FALSE(r::drawModel(rec, t.scene.frame));
    t.scene.frame.view.heading = 16;
    EXPECT_TRUE(r::drawModel(rec, t.scene.frame));
    EXPECT_EQ(rec.cache->heading, 16);
    r::cacheReset();
}

TEST(ModelDrawCache, RenderViewEntryCountsOnlyWalkedModels) {
    CachedModel t;
    r::renderStats() = {};
    mt::game::Obj3D o = t.scene.object(t.m, kCacheable);
    r::RenderRec rec = t.record(o);
    r::drawRecord(rec);  // recorded
    ASSERT_NE(rec.cache, nullptr);
    const uint32_t fresh = t.scene.checksum();
    t.scene.clearPage();
    r::drawRecord(rec);  // replayed in the same frame
    EXPECT_EQ(r::renderStats().drawn, 1);
    EXPECT_EQ(t.scene.checksum(), fresh);
    r::cacheReset();
}

}  // namespace
