#pragma once
// Run-length-encoded sprite frames drawn at any size, with the frame's byte
// length known so that a frame from a file never leads the decoder outside it.
//
// Frame layout (little-endian): u16 source width, u16 source height (either 0:
// nothing to draw), u8 transparent colour, 3 unused bytes, then the source
// rows one after the other. A row is u16 N and N code bytes; a code c >= 0x80
// is a run of (c & 0x7F) pixels of the colour in the next byte, a code
// c < 0x80 is a literal of the next c colours.
#include <cstddef>
#include <cstdint>
#include <span>

namespace mt {

class Gfx;

constexpr size_t kRleHeaderSize = 8;

// True when the header and every source row lie inside the bytes. Frames that
// are not valid are not drawn at all.
bool rleFrameValid(std::span<const uint8_t> frame);

// The frame scaled to a w x h box with its top-left at (x, y), clipped to the
// clip rectangle, colours through the remap table when one is set, the
// frame's transparent colour (after remapping) left out. Clears the layer's
// coverage under every visible row of the box.
void spriteScaled(Gfx& g, int x, int y, int w, int h, std::span<const uint8_t> frame);
// The same with the box centred on (cx, cy); nothing when |cx| or |cy| is
// above 9999.
void spriteCentered(Gfx& g, std::span<const uint8_t> frame, int cx, int cy, int w, int h);

}  // namespace mt
