#pragma once
// Drawing one record of the draw list: its model's LOD is animated by
// patching the shared model data, transformed, and its primitives are drawn in
// the order its BSP tree gives (or replayed from the record's projection
// cache). renderView calls drawRecord (declared in frame.h) for each record,
// back to front; drawModel is the same with the frame handed in.
#include <cstdint>

#include "render/proj_cache.h"
#include "render/frame.h"
#include "render/world_types.h"

namespace mt::render {

// What the drawing needs of the frame: drawRecord takes it from the view
// state, the render context, the settings' preset and the layer frame.
struct DrawFrame {
    CacheView view;  // frame counter, camera angles, zoom, drawn on the high-resolution layer
    bool enhanced = false;
    int32_t elapsedTicks = 1;  // ticks since the last frame
    int32_t hour = 12;
    int32_t aimX = 0, aimY = 0, aimZ = 0;  // models of animation type 2 turn towards it
};
DrawFrame currentDrawFrame();

// Draws one record and stores the cache it holds afterwards in rec.cache.
// True when the BSP was walked (the model counts as drawn; cache replays do
// not). Nothing is drawn, and rec.cache is kept, when the object, its model
// or the LOD is missing.
bool drawModel(RenderRec& rec, const DrawFrame& frame);

// The model being drawn; the soldier billboards and the layer's transform read it.
struct DrawState {
    game::Obj3D* object = nullptr;
    int16_t x = 0, y = 0, z = 0;
    // The record's shift as the transform uses it: signed, negative for the
    // enhanced preset's far objects, whose records keep it in a byte.
    int shift = 0;
    uint8_t clipBits = 0;
};
DrawState& drawState();

// Called for a sprite call primitive with the primitive's DS offset and the
// projected position of its vertex; without one nothing is drawn.
using BillboardCallback = void (*)(uint16_t prim, int x, int y);
void setBillboardCallback(BillboardCallback cb);
BillboardCallback billboardCallback();

}  // namespace mt::render
