#pragma once
// The original 2D picture resources: PXPK pictures, 1-bit masks, palettes
// (palette.h) and fonts (font.h). Pictures, masks and palettes are read by name
// from the opened archive libraries (mt::resources()); the decode functions
// take the bytes alone and log nothing.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/gfx/font.h"
#include "platform/gfx/palette.h"

namespace mt {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height palette indices, row by row
};

struct Mask {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> bits;  // height rows of rowBytes(); pixel x is bit 7 - (x & 7) of byte x / 8

    int rowBytes() const { return (width + 7) / 8; }
    bool bit(int x, int y) const { return (bits[size_t(y) * rowBytes() + x / 8] >> (7 - (x & 7))) & 1; }
};

// PXPK picture: header of 20 bytes, then rows of stride * 2 bytes whose first
// `width` bytes are pixels. False for anything invalid; `out` then unchanged.
bool decodePxpk(std::span<const uint8_t> bytes, Image& out);
// Logs "picture NAME not found" when no archive holds it, else "picture NAME
// in ARCHIVE is damaged", after the archive's own line when the entry
// cannot be read, else with ": " and what is wrong with the picture where.
bool loadPicture(std::string_view name, Image& out);

// A mask resource is the bare bits; the caller gives its size. False (mask
// unchanged) when fewer than h * ((w + 7) / 8) bytes are there.
bool decodeMask(std::span<const uint8_t> bytes, int w, int h, Mask& out);
// Missing entries fail silently (callers probe); a short entry logs a
// warning naming its archive ("mask WAIT.MSK in LIB03.LIB is damaged: 9
// bytes, too short for 16 x 16").
bool loadMask(std::string_view name, int w, int h, Mask& out);

// Opaque copy into a plain 320 x 200 buffer with a 320-byte stride, clipped
// to that buffer only.
void blitToPage(uint8_t* page, const Image& image, int x, int y);

}  // namespace mt
