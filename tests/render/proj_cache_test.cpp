// The projection cache: when it replays, records or is given up, its pool,
// and a replay giving the same primitive stream and pixels as a fresh draw.
#include <gtest/gtest.h>

#include <tuple>

#include "fixtures/render_view.h"
#include "render/proj_cache.h"
#include "render/project.h"
#include "render/xform.h"

namespace r = mt::render;

namespace {

// These offsets identify the cached object; a request naming another model or LOD starts a fresh
// cache.
constexpr uint16_t kModel = 0x2000, kLod = 0x2100;
constexpr uint32_t kRadius = 2u << 16;  // 2.0: recording needs a depth key above 19.0

// Fields in order: frame, heading, pitch, roll, zoom and the layer flag.
r::CacheView viewAt(uint32_t frame, int16_t h = 100, int16_t p = 50, int16_t roll = 0, int16_t zoom = 8) {
    return {frame, h, p, roll, zoom, false};
}

// A finished recording made at frame 100 with viewAt's default angles; the marker is what marks it
// as complete.
r::ProjCache* recordedCache() {
    r::ProjCache* c = r::cacheCreate();
    c->frame = 100;
    c->heading = 100;
    c->pitch = 50;
    c->roll = 0;
    c->zoom = 8;
    c->marker = r::kCacheMarker;
    c->model = kModel;
    c->lod = kLod;
    return c;
}

// Request fields: cache, clip bits 0, flags 0x0010, bound radius 2.0, depth key 100.0, model and
// LOD.
r::CacheRequest requestFor(r::ProjCache* c) { return {c, 0, 0x0010, kRadius, 100u << 16, kModel, kLod}; }

enum class Kept { Same, New, None };

// Starting from the recorded cache, each case changes one thing. Replay holds for an age of up to
// 25 frames and for angle differences of up to 15. Another model or LOD, or a failed check,
// records again, while clip bits, the layer or a cache that cannot be replayed and cannot be
// recorded lead to a plain draw.
TEST(ProjCache, DecisionWithACache) {
    using A = r::CacheAction;
    const struct {
        const char* what;
        void (*change)(r::CacheRequest&, r::CacheView&, r::ProjCache&);
        A action;
        Kept kept;
    } cases[] = {
        {"unchanged", [](auto&, auto&, auto&) {}, A::Replay, Kept::Same},
        {"25 frames old", [](auto&, auto& v, auto&) { v.frame = 125; }, A::Replay, Kept::Same},
        {"26 frames old", [](auto&, auto& v, auto&) { v.frame = 126; }, A::Record, Kept::Same},
        {"from a later frame", [](auto&, auto& v, auto&) { v.frame = 99; }, A::Record, Kept::Same},
        {"heading +15", [](auto&, auto& v, auto&) { v.heading = 115; }, A::Replay, Kept::Same},
        {"heading -15", [](auto&, auto& v, auto&) { v.heading = 85; }, A::Replay, Kept::Same},
        {"heading +16", [](auto&, auto& v, auto&) { v.heading = 116; }, A::Record, Kept::Same},
        {"pitch -16", [](auto&, auto& v, auto&) { v.pitch = 34; }, A::Record, Kept::Same},
        {"roll +16", [](auto&, auto& v, auto&) { v.roll = 16; }, A::Record, Kept::Same},
        {"2879 against 0 is not wrapped",
         [](auto&, auto& v, auto& c) {
             // The headings are compared by their plain difference, 2879, with no wrap-around.
             c.heading = 2879;
             v.heading = 0;
         },
         A::Record, Kept::Same},
        {"zoom changed", [](auto&, auto& v, auto&) { v.zoom = 9; }, A::Record, Kept::Same},
        {"recording unfinished", [](auto&, auto&, auto& c) { c.marker = 0; }, A::Record, Kept::Same},
        {"another LOD", [](auto& q, auto&, auto&) { q.lod = kLod + 2; }, A::Record, Kept::New},
        {"another model", [](auto& q, auto&, auto&) { q.model = kModel + 2; }, A::Record, Kept::New},
        {"clip bits", [](auto& q, auto&, auto&) { q.clipBits = 4; }, A::Draw, Kept::None},
        {"on the layer", [](auto&, auto& v, auto&) { v.layer = true; }, A::Draw, Kept::None},
        // The replay test does not look at the flag or the size rule.
        {"flag cleared, replayable", [](auto& q, auto&, auto&) { q.objFlags = 0; }, A::Replay, Kept::Same},
        {"flag cleared, too old",
         [](auto& q, auto& v, auto&) {
             q.objFlags = 0;
             v.frame = 200;
         },
         A::Draw, Kept::None},
        {"depth key above the radius by its low word",
         [](auto& q, auto&, auto&) {
             // A replay needs a depth key strictly above the bound radius; 0x50001 beats 0x50000
             // by one in the low word alone.
             q.boundRadius = 0x50000;
             q.depthKey = 0x50001;
         },
         A::Replay, Kept::Same},
        {"depth key equal to the radius",
         [](auto& q, auto&, auto&) {
             q.boundRadius = 0x50000;
             q.depthKey = 0x50000;
         },
         A::Draw, Kept::None},
        {"switched off, too old",
         [](auto&, auto& v, auto&) {
             r::cacheSettings().enabled = false;
             v.frame = 200;
         },
         A::Draw, Kept::None},
    };
    for (const auto& c : cases) {
        r::cacheReset();
        r::ProjCache* cache = recordedCache();
        r::CacheRequest req = requestFor(cache);
        r::CacheView view = viewAt(100);
        c.change(req, view, *cache);
        const r::CacheDecision d = r::cacheDecide(req, view);
        EXPECT_EQ(d.action, c.action) << c.what;
        switch (c.kept) {
            case Kept::Same: EXPECT_EQ(d.cache, cache) << c.what; break;
            case Kept::New:
                // The old cache is freed first, so the new one may well get
                // its address: only the pool and the unfinished marker show
                // that it is a fresh one.
                ASSERT_NE(d.cache, nullptr) << c.what;
                EXPECT_NE(d.cache->marker, r::kCacheMarker) << c.what;
                break;
            case Kept::None: EXPECT_EQ(d.cache, nullptr) << c.what; break;
        }
        // A kept or replaced cache leaves one entry in the pool; a plain draw frees it and leaves
        // none.
        EXPECT_EQ(r::cachePoolSize(), c.kept == Kept::None ? 0u : 1u) << c.what;
    }
    r::cacheReset();
}

// Without a cache, recording needs the 0x0010 flag, no clip bits, no layer, caching switched on
// and the size rule.
TEST(ProjCache, DecisionWithoutACache) {
    const struct {
        const char* what;
        uint16_t flags;
        uint8_t clip;
        bool layer, enabled;
        uint32_t depthKey;
        bool records;
    } cases[] = {
        {"far cacheable object", 0x0010, 0, false, true, 20u << 16, true},
        {"size rule boundary", 0x0010, 0, false, true, (19u << 16) | 0xFFFF, false},
        {"without flag 0x0010", 0x0001, 0, false, true, 100u << 16, false},
        {"with clip bits", 0x0010, 1, false, true, 100u << 16, false},
        {"on the layer", 0x0010, 0, true, true, 100u << 16, false},
        {"switched off", 0x0010, 0, false, false, 100u << 16, false},
    };
    for (const auto& c : cases) {
        r::cacheReset();
        r::cacheSettings().enabled = c.enabled;
        const r::CacheRequest req{nullptr, c.clip, c.flags, kRadius, c.depthKey, kModel, kLod};
        r::CacheView view = viewAt(7);
        view.layer = c.layer;
        const r::CacheDecision d = r::cacheDecide(req, view);
        EXPECT_EQ(d.action, c.records ? r::CacheAction::Record : r::CacheAction::Draw) << c.what;
        EXPECT_EQ(d.cache != nullptr, c.records) << c.what;
        // A cache is only created when the decision is to record.
        EXPECT_EQ(r::cachePoolSize(), c.records ? 1u : 0u) << c.what;
    }
    // Two more boundary pairs for the size rule on its own: 12.0 with 0 passes, 11.0 with 0xFFFF
    // fails.
    EXPECT_TRUE(r::cacheSizeRule(12u << 16, 0));
    EXPECT_FALSE(r::cacheSizeRule(11u << 16, 0xFFFF));
    r::cacheReset();
}

TEST(ProjCache, PoolRemovalInAnyOrder) {
    r::cacheReset();
    std::vector<r::ProjCache*> caches;
    for (int i = 0; i < 6; ++i) caches.push_back(r::cacheCreate());
    // Entries are freed from the front while others remain, which moves later entries into the
    // freed positions.
    r::freeCache(caches[1]);
    r::freeCache(caches[0]);
    r::freeCache(nullptr);
    r::ProjCache foreign;
    foreign.poolIndex = 2;
    // A cache whose poolIndex names a slot it does not occupy is recognised as foreign, and the
    // pool keeps its 4 entries.
    r::freeCache(&foreign);  // not in the pool: left alone
    EXPECT_EQ(r::cachePoolSize(), 4u);
    for (int i : {4, 2, 5, 3}) r::freeCache(caches[size_t(i)]);  // each still found after the moves
    EXPECT_EQ(r::cachePoolSize(), 0u);
    r::cacheCreate();
    // cacheFreeAll empties the pool whatever it holds.
    r::cacheFreeAll();
    EXPECT_EQ(r::cachePoolSize(), 0u);
}

// A stand-in for the model drawing: each primitive notes itself to the
// recorder and draws its vertices as pixels.
struct Drawn {
    static inline std::vector<std::vector<int>> primVerts;
    static inline std::vector<std::tuple<uint16_t, int, int>> pixels;
    static void drawPrim(uint16_t prim) {
        // The primitive is noted before its pixels, so a recording keeps the order in which
        // primitives were drawn.
        r::cacheNotePrim(prim);
        for (int v : primVerts[prim]) {
            int16_t x, y;
            r::projectSlot(v, x, y);
            pixels.emplace_back(prim, x, y);
        }
    }
};

struct CachedScene {
    fx::RenderView view;
    // Six vertices; vertex 5 is not used by any primitive.
    r::LodModel lod = fx::lodFrom({{0, 0, 0}, {40, 0, 0}, {40, 30, 0}, {0, 30, 12}, {-60, -10, 5}, {7, 7, 7}},
                                  {255, 0, 1, 2, 255, 255});
    const std::vector<uint16_t> order = {2, 0, 1};  // the walk's order; vertex 5 is never drawn

    CachedScene() {
        Drawn::primVerts = {{0, 1, 2}, {2, 3}, {4, 0, 3}};
        // The origin is in 16.16 fixed point, here 300, -20 and 2000.
        r::xform().origin[0] = 300 << 16;
        r::xform().origin[1] = -20 << 16;
        r::xform().origin[2] = 2000 << 16;
        // The recording stores this shift, and the replay checks restore it.
        r::xform().shift = 3;
    }
    // Transform, reset the projections, walk.
    std::vector<std::tuple<uint16_t, int, int>> freshDraw() {
        Drawn::pixels.clear();
        r::xfTransform(lod);
        // After the transform, the projections are cleared so each vertex is projected again when
        // a primitive first asks for it.
        r::xfClearProjections(lod.vertCount);
        for (uint16_t p : order) Drawn::drawPrim(p);
        return Drawn::pixels;
    }
    r::CacheDecision decide(r::ProjCache* c, const r::CacheView& v) {
        // A depth key of 2000.0 lies far above the radius of 1.0, so the size rule holds.
        return r::cacheDecide({c, 0, 0x0010, 1u << 16, 2000u << 16, kModel, kLod}, v);
    }
    void record(r::ProjCache* c, const r::CacheView& v) {
        // The recording spans one whole fresh draw; ending it stores the view, model, LOD and
        // vertex count and stops the recording.
        r::cacheBeginRecord(c);
        freshDraw();
        r::cacheEndRecord(v, kModel, kLod, lod.vertCount);
        EXPECT_FALSE(r::cacheRecording());
    }
    std::vector<std::tuple<uint16_t, int, int>> replay(const r::ProjCache& c) {
        Drawn::pixels.clear();
        // The replay calls drawPrim for each stored primitive in the stored order.
        r::cacheReplay(c, lod.vertCount, &Drawn::drawPrim);
        return Drawn::pixels;
    }
};

TEST(ProjCache, ReplayDrawsWhatTheFreshDrawDrew) {
    CachedScene s;
    r::CacheDecision d = s.decide(nullptr, viewAt(10));
    ASSERT_EQ(d.action, r::CacheAction::Record);
    s.record(d.cache, viewAt(10));
    const auto fresh = Drawn::pixels;
    EXPECT_EQ(d.cache->prims, s.order);
    EXPECT_EQ(d.cache->frame, 10u);
    EXPECT_EQ(d.cache->heading, 100);
    EXPECT_EQ(d.cache->shift, 3);
    // There is one stored offset per vertex, six in all, including the one never drawn.
    ASSERT_EQ(d.cache->offsets.size(), 6u);

    // Next frames, same camera: the same stream, the same pixels, with a
    // different shift restored from the cache.
    r::xform().shift = 0;
    r::CacheDecision d2 = s.decide(d.cache, viewAt(11));
    ASSERT_EQ(d2.action, r::CacheAction::Replay);
    r::vertexSlots()[1].x = 0;  // a replay does not transform
    EXPECT_EQ(s.replay(*d2.cache), fresh);
    EXPECT_EQ(r::xform().shift, 3);
    EXPECT_EQ(r::vertexSlots()[5].px, r::kNotProjected);  // never projected while recording
    // A fresh draw after the replay still gives the same pixels, so the replay left the slots
    // usable.
    EXPECT_EQ(s.freshDraw(), fresh);

    // Moving the object moves the replayed pixels with its projected origin.
    int16_t ox, oy, ox2, oy2;
    r::project(r::xform().origin, ox, oy);
    r::xform().origin[0] += 40 << 16;
    r::project(r::xform().origin, ox2, oy2);
    const auto moved = s.replay(*d2.cache);
    ASSERT_EQ(moved.size(), fresh.size());
    // Each replayed x moves by exactly the shift of the projected origin; only x is compared.
    for (size_t i = 0; i < moved.size(); ++i) EXPECT_EQ(std::get<1>(moved[i]), std::get<1>(fresh[i]) + (ox2 - ox));
}

TEST(ProjCache, TurningPastTheToleranceRecordsAgain) {
    CachedScene s;
    r::CacheDecision d = s.decide(nullptr, viewAt(10));
    s.record(d.cache, viewAt(10));
    // A turn of 16: recorded afresh into the same cache at the new angle.
    fx::RenderView::setCamera(116, 0, 0);
    const r::CacheView turned = viewAt(11, 116);
    r::CacheDecision d2 = s.decide(d.cache, turned);
    ASSERT_EQ(d2.action, r::CacheAction::Record);
    // The model and LOD are unchanged, so the same cache is recorded into again instead of a new
    // one.
    ASSERT_EQ(d2.cache, d.cache);
    s.record(d2.cache, turned);
    const auto fresh = Drawn::pixels;
    EXPECT_EQ(d2.cache->heading, 116);
    EXPECT_EQ(d2.cache->frame, 11u);
    r::CacheDecision d3 = s.decide(d2.cache, viewAt(12, 116));
    ASSERT_EQ(d3.action, r::CacheAction::Replay);
    EXPECT_EQ(s.replay(*d3.cache), fresh);
    // Freeing the only cache leaves the pool empty.
    r::freeCache(d3.cache);
    EXPECT_EQ(r::cachePoolSize(), 0u);
}

}  // namespace
