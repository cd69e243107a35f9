#pragma once
// Drawing one record of the draw list: its model's LOD is animated by
// patching the shared model data, transformed, and its primitives are drawn in
// the order its BSP tree gives (or replayed from the record's projection
// cache). The frame code calls drawRecord for each record, back to front.
#include <cstdint>

#include "render/proj_cache.h"
#include "render/world_types.h"

namespace mt::render {

// One draw-list record as the model drawing reads it.
struct DrawRecord {
    game::Obj3D* object = nullptr;
    uint16_t lod = 0;             // DS offset of the LOD header chosen by the visibility test
    uint8_t clipBits = 0;         // 1 top, 2 bottom, 4 left, 8 right
    uint8_t shift = 0;            // the record's shift N (0..13 in the original preset)
    int16_t x = 0, y = 0, z = 0;  // camera-space position in shifted model units
    uint32_t depthKey = 0;
    ProjCache* cache = nullptr;  // from the record's view-list entry; null for fresh records
};

// What the drawing needs of the frame: filled once a frame by the frame code
// from the view state, the render context and the settings' preset.
struct DrawFrame {
    CacheView view;  // frame counter, camera angles, zoom, drawn on the high-resolution layer
    bool enhanced = false;
    int32_t elapsedTicks = 1;  // render context: ticks since the last frame
    int32_t hour = 12;
    int32_t aimX = 0, aimY = 0, aimZ = 0;  // models of animation type 2 turn towards it
};

struct DrawResult {
    ProjCache* cache = nullptr;  // what the record (and its view-list entry) holds afterwards
    bool walked = false;         // the BSP was walked: count the model as drawn (replays are not)
};

// Draws one record; nothing when its object, model or LOD is missing.
DrawResult drawRecord(const DrawRecord& rec, const DrawFrame& frame);

// The model being drawn; the soldier billboards and the layer's transform read it.
struct DrawState {
    game::Obj3D* object = nullptr;
    int16_t x = 0, y = 0, z = 0;
    uint8_t shift = 0;
    uint8_t clipBits = 0;
};
DrawState& drawState();

// Called for a sprite call primitive with the primitive's DS offset and the
// projected position of its vertex; without one nothing is drawn.
using BillboardCallback = void (*)(uint16_t prim, int x, int y);
void setBillboardCallback(BillboardCallback cb);
BillboardCallback billboardCallback();

}  // namespace mt::render
