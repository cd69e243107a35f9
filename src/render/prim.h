#pragma once
// Drawing the primitives of a model's LOD from the DS image onto the 2D
// target, through the projected vertex slots.
//
//   byte 0     bits 0-2 type, bits 3-4 side test
//   bytes 1..2 face word (the polygon record whose side decides)
//   bytes 3..4 colour word (types 0..3)
//   0 polygon     7 + n bytes: 5 side cache, 6 count n, 7.. vertices
//   1 line        7 bytes: 5, 6 vertices
//   2 point       6 bytes: 5 vertex
//   3 disc        8 bytes: 5..6 radius (model units), 7 centre vertex
//   4 sprite call 8 bytes: 3..6 far address of the original routine, 7 vertex
//   5, 6, 7       nothing is drawn
#include <cstdint>

#include "render/data_segment.h"

namespace mt::render {

enum PrimType : uint8_t { kPrimPolygon = 0, kPrimLine = 1, kPrimPoint = 2, kPrimDisc = 3, kPrimSprite = 4 };

// The one far address (0x248E:0x0C52) whose sprite calls reach the sprite callback.
constexpr uint32_t kSpriteRoutine = 0x248E0C52;

// Switches of the model being drawn; the precise switch is projView().precise.
struct PrimSwitches {
    uint8_t clipBits = 0;   // 1 top, 2 bottom, 4 left, 8 right
    bool enhanced = false;  // the right edge is clipped against the right plane
    bool layer = false;     // points and lines go to the high-resolution layer
};
PrimSwitches& primSwitches();

// Draws the primitive at `off` of the DS image (notes it to a recording
// projection cache first). Nothing before the models are loaded.
void drawPrim(uint16_t off);

// The polygon at `off`, clipped in 3D when the switches have clip bits.
void drawPolygon(const DsView& ds, uint16_t off, uint16_t colour);

}  // namespace mt::render
