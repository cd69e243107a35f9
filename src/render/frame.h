#pragma once
// One frame of the 3D world: the render context the mission loop fills, the
// statistics of the last frame, the draw-list record and renderView itself.
//
// renderView tests a sample of the world's objects against the view, keeps
// the visible ones in a draw list in painter's order (draw class, then depth,
// farthest first), fills sky and ground and hands each record to the model
// drawing (drawRecord, model_draw.h) back to front. Main thread only.
#include <cstdint>

#include "render/camera.h"
#include "render/proj_cache.h"
#include "render/world_types.h"

namespace mt::render {

// renderView's result. The caller decides what to report.
enum RenderStatus : uint8_t {
    kRenderOk = 0,
    kRenderWorkAreaFull = 1,  // gathering stopped early: the emulated work area is full
    kRenderViewListFull = 2,  // more objects were visible than the view list holds
};

// Clip bits of a record: the view edges the object's sphere crosses.
constexpr uint8_t kClipTop = 1, kClipBottom = 2, kClipLeft = 4, kClipRight = 8, kClipAll = 15;

// One tested object: a draw-list entry once it is committed.
struct RenderRec {
    uint16_t lod = 0;           // DS offset of the LOD to draw
    RenderRec* next = nullptr;  // draw-list link
    uint8_t clipBits = 0;
    uint8_t shift = 0;            // 0..13 in the original preset: model units scaled by 2^shift
    int16_t x = 0, y = 0, z = 0;  // camera space, in the object's shifted model units
    uint32_t depthKey = 0;        // |dx| + |dy| + |dz| to the camera, world units
    ProjCache* cache = nullptr;   // the drawing stores what cacheDecide returned here
    game::Obj3D* obj = nullptr;
};

// What the mission loop sets before each frame; renderView writes the target
// screen position and the camera.
struct RenderContext {
    int32_t elapsedTicks = 1;  // game-clock ticks since the last frame
    int32_t clock = 0;
    int32_t hour = 12;
    int32_t aimX = 0, aimY = 0, aimZ = 0;  // turret models turn towards it (world units)
    int32_t viewMode = 2;
    int32_t detail = 5;  // 0..5
    const game::Obj3D* target = nullptr;
    int16_t targetX = 0, targetY = 0;  // page position of the target when it was drawn
    int32_t camX = 0, camY = 0, camZ = 0;
    bool hudOverScene = false;
};

// Counts of the last renderView, cleared at its start.
struct RenderStats {
    int32_t tested = 0;
    int32_t drawn = 0;           // models drawn by walking their tree (cache replays not counted)
    int32_t culledDistance = 0;  // by distance or the world bounds
    int32_t culledPyramid = 0;
    int32_t inside = 0;  // wholly inside the view
    int32_t clipped = 0;
    int32_t viewList = 0;  // entries of the view list after the frame
};

RenderContext& renderContext();
RenderStats& renderStats();

// Draws one frame into the draw page (or the 2D target). Returns a RenderStatus;
// 0 and nothing drawn when the world is not built or no models are loaded.
int renderView(int32_t x, int32_t y, int32_t z, int heading, int pitch, int roll, int viewX, int viewY, int viewW,
               int viewH, int zoom, bool wait);
int renderView(const game::Camera& cam, bool wait);

// The camera and frame of the running renderView, for the projection cache
// decisions of the model drawing.
CacheView frameCacheView();
// The frame counter: 0 after viewInit, +1 per renderView.
uint32_t frameCounter();

// Called after the scene when the frame was drawn on the high-resolution layer.
void setPostDrawHook(void (*hook)());

// Defined by the model drawing (model_draw.cpp): draws one draw-list record,
// counts it in renderStats().drawn and stores the record's projection cache
// back into rec.cache (null when the cache was freed).
void drawRecord(RenderRec& rec);

}  // namespace mt::render
