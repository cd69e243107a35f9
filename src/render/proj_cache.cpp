// Projection-cache pool, decision, recording and replay.
#include "render/proj_cache.h"

#include <algorithm>
#include <cstdlib>

#include "render/fixed16.h"
#include "render/project.h"
#include "render/xform.h"

namespace mt::render {

namespace {

// The pool owns every cache through unique_ptr, so a ProjCache pointer stays valid until
// freeCache, cacheFreeAll or cacheReset removes it; recording is either null or one of the pooled
// caches, and both freeing paths clear it so it never outlives its cache.
struct CacheState {
    std::vector<std::unique_ptr<ProjCache>> pool;
    ProjCache* recording = nullptr;
};

CacheState& cacheState() {
    static CacheState s;
    return s;
}

// The test is strict: with a tolerance of 16, a change of 10 passes and a change of 16 fails.
bool withinAngle(int16_t now, int16_t then, int tolerance) {
    // The difference is not wrapped: 2879 against 0 is a large turn.
    return std::abs(int(s16(int(now) - int(then)))) < tolerance;
}

// K > R with the upper halves compared as signed words and equal upper halves
// decided by the lower ones.
bool fartherThanRadius(uint32_t k, uint32_t r) {
    // The upper halves are compared as signed words, so k = 0x00050000 is farther than r =
    // 0xFFFF0000 even though r is larger as an unsigned number.
    const int16_t kh = s16(k >> 16), rh = s16(r >> 16);
    if (kh != rh) return kh > rh;
    return uint16_t(k) > uint16_t(r);
}

bool replayable(const ProjCache& c, const CacheRequest& req, const CacheView& view, const CacheSettings& set) {
    // An age below zero means the frame counter is behind the recording, and that is rejected. The
    // upper bound is inclusive, so with 25 frames a record made at frame 100 replays through frame
    // 125.
    const int64_t age = int64_t(view.frame) - int64_t(c.frame);
    return age >= 0 && age <= set.frames && withinAngle(view.heading, c.heading, set.angle) &&
           withinAngle(view.pitch, c.pitch, set.angle) && withinAngle(view.roll, c.roll, set.angle) &&
           fartherThanRadius(req.depthKey, req.boundRadius) && c.model == req.model && c.lod == req.lod &&
           c.zoom == view.zoom && c.marker == kCacheMarker;
}

constexpr uint16_t kObjProjCacheFlag = 0x0010;

}  // namespace

CacheSettings& cacheSettings() {
    static CacheSettings s;
    return s;
}

bool cacheSizeRule(uint32_t depthKey, uint32_t boundRadius) {
    // Only the upper halves count. With a radius upper half of 12 the limit is 4 * 12 + 11 = 59,
    // so a depth upper half of 60 may record and 59 may not. The 64-bit arithmetic keeps 4 *
    // radius from overflowing.
    return int64_t(depthKey >> 16) > 4 * int64_t(boundRadius >> 16) + 11;
}

CacheDecision cacheDecide(const CacheRequest& req, const CacheView& view) {
    const CacheSettings& set = cacheSettings();
    const bool mayRecord =
        set.enabled && (req.objFlags & kObjProjCacheFlag) && cacheSizeRule(req.depthKey, req.boundRadius);
    ProjCache* c = req.cache;
    if (c) {
        // Clipped objects and objects on the high-resolution layer never use a cache. The existing
        // one is freed, so the caller must replace its pointer with the returned null.
        if (req.clipBits != 0 || view.layer) {
            freeCache(c);
            return {CacheAction::Draw, nullptr};
        }
        if (replayable(*c, req, view, set)) return {CacheAction::Replay, c};
        if (mayRecord) {
            // The same model and LOD re-record into the record's own cache, and cacheBeginRecord
            // clears its primitive list. A different model or LOD frees it and records into a new
            // cache instead.
            if (c->model == req.model && c->lod == req.lod) return {CacheAction::Record, c};
            freeCache(c);
            return {CacheAction::Record, cacheCreate()};
        }
        freeCache(c);
        return {CacheAction::Draw, nullptr};
    }
    // With no cache yet, recording needs the same unclipped, off-layer conditions that make an
    // existing cache get freed above.
    if (mayRecord && req.clipBits == 0 && !view.layer) return {CacheAction::Record, cacheCreate()};
    return {CacheAction::Draw, nullptr};
}

ProjCache* cacheCreate() {
    CacheState& s = cacheState();
    s.pool.push_back(std::make_unique<ProjCache>());
    ProjCache* c = s.pool.back().get();
    // poolIndex lets freeCache find the slot without a search. The pointer returned stays valid
    // even when later push_backs move the vector.
    c->poolIndex = s.pool.size() - 1;
    return c;
}

void freeCache(ProjCache* c) {
    if (!c) return;
    CacheState& s = cacheState();
    const size_t i = c->poolIndex;
    // A pointer whose index does not lead back to itself is left alone, so the pool is never
    // changed by a foreign cache.
    if (i >= s.pool.size() || s.pool[i].get() != c) return;  // not ours
    if (s.recording == c) s.recording = nullptr;
    // The last cache moves into the freed slot and takes its index. Only the unique_ptrs move, so
    // pointers to every other cache stay valid.
    if (i + 1 != s.pool.size()) {
        std::swap(s.pool[i], s.pool.back());
        s.pool[i]->poolIndex = i;
    }
    s.pool.pop_back();
}

void cacheFreeAll() {
    CacheState& s = cacheState();
    // Every ProjCache pointer still held by a draw-list record dangles after this.
    s.pool.clear();
    s.recording = nullptr;
}

size_t cachePoolSize() { return cacheState().pool.size(); }

void cacheReset() {
    cacheFreeAll();
    cacheSettings() = CacheSettings{};
}

void cacheBeginRecord(ProjCache* c) {
    // A null cache stops the recording, and cacheNotePrim then notes nothing.
    cacheState().recording = c;
    if (c) c->prims.clear();
}

void cacheNotePrim(uint16_t prim) {
    if (ProjCache* c = cacheState().recording) c->prims.push_back(prim);
}

bool cacheRecording() { return cacheState().recording != nullptr; }

void cacheEndRecord(const CacheView& view, uint16_t model, uint16_t lod, int vertCount) {
    ProjCache* c = cacheState().recording;
    // Recording is cleared before anything else, so cacheNotePrim stops even when c is null.
    cacheState().recording = nullptr;
    if (!c) return;
    const XformState& xf = xform();
    // Until this stamp, a created cache keeps marker 0, and replayable rejects it.
    c->marker = kCacheMarker;
    c->zoom = view.zoom;
    c->roll = view.roll;
    c->pitch = view.pitch;
    c->heading = view.heading;
    c->model = model;
    c->lod = lod;
    c->frame = view.frame;
    c->shift = xf.shift;
    int16_t ox, oy;
    // The origin goes through the same projection as the slots, so adding the recorded offsets to
    // a later origin projection gives back where the slots would have landed.
    project(xf.origin, ox, oy);
    const VertexSlots& slots = vertexSlots();
    // vertCount is clamped into 0..kVertexSlots, so a negative count stores nothing.
    const size_t n = size_t(std::clamp(vertCount, 0, kVertexSlots));
    c->offsets.resize(n);
    c->depths.resize(n);
    for (size_t i = 0; i < n; ++i) {
        c->offsets[i] = {s16(slots[i].px - ox), s16(slots[i].py - oy)};
        c->depths[i] = slots[i].z;
    }
}

void cacheReplay(const ProjCache& c, int vertCount, void (*drawPrim)(uint16_t prim)) {
    XformState& xf = xform();
    // The recorded shift is restored before the origin is projected and before any primitive is
    // drawn.
    xf.shift = c.shift;
    int16_t ox, oy;
    project(xf.origin, ox, oy);
    VertexSlots& slots = vertexSlots();
    // n is the smallest of the request, the slot table and both stored vectors; slots from n
    // onward keep what they held.
    const int n = std::min({vertCount, kVertexSlots, int(c.offsets.size()), int(c.depths.size())});
    for (int i = 0; i < n; ++i) {
        slots[size_t(i)].px = s16(ox + c.offsets[size_t(i)].first);
        slots[size_t(i)].py = s16(oy + c.offsets[size_t(i)].second);
        // Points, discs and sprite calls test the depth: without it they would
        // read whatever model was transformed last.
        slots[size_t(i)].z = c.depths[size_t(i)];
    }
    // A null callback only places the slots.
    if (drawPrim)
        for (uint16_t prim : c.prims) drawPrim(prim);
}

}  // namespace mt::render
