#pragma once
// The projection cache: for far objects that stay in view, the primitives a
// model's BSP walk drew and where its vertices landed relative to its
// projected origin. While the camera turns less than the angle tolerance and
// the record is young enough, later frames project only the origin and redraw
// the recorded primitives, without transform, tree walk or side tests.
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace mt::render {

constexpr uint32_t kCacheMarker = 56987;  // a finished recording
constexpr int kCacheFrames = 25;
constexpr int kCacheAngle = 16;

struct ProjCache {
    uint32_t frame = 0;  // the frame counter at recording
    int16_t heading = 0, pitch = 0, roll = 0, zoom = 0;
    uint32_t marker = 0;
    uint16_t model = 0;                                // model header DS offset
    uint16_t lod = 0;                                  // LOD DS offset
    int32_t shift = 0;                                 // the transform shift at recording
    std::vector<std::pair<int16_t, int16_t>> offsets;  // per vertex: projection minus the origin's
    std::vector<int32_t> depths;                       // per vertex: its depth, which points and discs test
    std::vector<uint16_t> prims;                       // primitive DS offsets in drawing order
    size_t poolIndex = 0;                              // place in the pool, for O(1) removal
};

// The camera and frame the decision and the recording compare against.
struct CacheView {
    uint32_t frame = 0;
    int16_t heading = 0, pitch = 0, roll = 0, zoom = 0;
    bool layer = false;  // drawn on the high-resolution layer
};

// One draw-list record as the cache sees it.
struct CacheRequest {
    ProjCache* cache = nullptr;  // the record's cache (fresh records have none)
    uint8_t clipBits = 0;
    uint16_t objFlags = 0;     // 0x0010: the object may be cached
    uint32_t boundRadius = 0;  // the model's, 24.8
    uint32_t depthKey = 0;
    uint16_t model = 0, lod = 0;
};

enum class CacheAction : uint8_t { Draw, Replay, Record };
struct CacheDecision {
    CacheAction action = CacheAction::Draw;
    ProjCache* cache = nullptr;  // what the record holds afterwards (null when freed)
};

struct CacheSettings {
    int frames = kCacheFrames;
    int angle = kCacheAngle;
    bool enabled = true;  // the view state's cache switch
};
CacheSettings& cacheSettings();

// Recording is allowed for objects far enough for their size: (K >> 16) > 4 (R >> 16) + 11.
bool cacheSizeRule(uint32_t depthKey, uint32_t boundRadius);
// Replay, record (into the returned cache) or draw plainly; frees a cache it gives up.
CacheDecision cacheDecide(const CacheRequest& req, const CacheView& view);

// A new empty cache owned by the pool.
ProjCache* cacheCreate();
// Removes c from the pool and deletes it; nothing for null. O(1): the pool's order does not matter.
void freeCache(ProjCache* c);
// Deletes every cache (the view is freed).
void cacheFreeAll();
size_t cachePoolSize();
// Frees every cache and restores the tolerances and the switch.
void cacheReset();

// Recording: every primitive handed to the drawing is noted while it runs.
void cacheBeginRecord(ProjCache* c);
void cacheNotePrim(uint16_t prim);
bool cacheRecording();
// Finishes the recording: stamps c and stores each slot's projection relative
// to the transform origin's (slots the walk did not project keep 0x7FFE minus
// it) and its depth.
void cacheEndRecord(const CacheView& view, uint16_t model, uint16_t lod, int vertCount);

// Replays c: projects the transform origin with c's shift, places the first
// vertCount slots at their recorded offsets and depths and draws each
// recorded primitive.
void cacheReplay(const ProjCache& c, int vertCount, void (*drawPrim)(uint16_t prim));

}  // namespace mt::render
