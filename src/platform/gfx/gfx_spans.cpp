// Pixels, spans and the original's aligned row fills.
#include <algorithm>
#include <cstring>

#include "platform/gfx/gfx.h"
#include "platform/gfx/hires_layer.h"

namespace mt {

namespace {

// Columns x0..x1 (already clipped) of one row in the colour word; a pattern
// writes every fourth pixel for each set bit of the row's nibble.
void writeSpan(uint8_t* row, int x0, int x1, int y, uint16_t colourWord) {
    const uint8_t c = uint8_t(colourWord);
    const unsigned p = colourWord >> 8;
    if (p == 0xFF) {
        std::memset(row + x0, c, size_t(x1 - x0 + 1));
        return;
    }
    const unsigned nibble = (y & 1) ? (p >> 4) : (p & 15);
    for (int k = 0; k < 4; ++k) {
        if (!((nibble >> (3 - k)) & 1)) continue;
        for (int x = x0 + ((k - x0) & 3); x <= x1; x += 4) row[x] = c;
    }
}

}  // namespace

void Gfx::plot(int x, int y) {
    Bitmap& d = dest();
    // Callers clip first; the surface bounds are checked all the same.
    if (x < 0 || y < 0 || x >= d.width || y >= d.height) return;
    if (patternAllows(x, y, false)) d.row(y)[x] = uint8_t(color);
    touchSlow(x, x, y);
}

void Gfx::pixel(int x, int y, uint16_t colourWord) {
    color = colourWord;
    if (x < clipX0 || x > clipX1 || y < clipY0 || y > clipY1) return;
    if (!patternAllows(x, y, true)) return;
    dest().row(y)[x] = uint8_t(color);
    touchSlow(x, x, y);
}

void Gfx::rawSpan(int x0, int x1, int y) {
    if (y < clipY0 || y > clipY1) return;
    x0 = std::max(x0, clipX0);
    x1 = std::min(x1, clipX1);
    if (x0 > x1) return;
    touchSlow(x0, x1, y);
    writeSpan(dest().row(y), x0, x1, y, color);
}

void Gfx::hline(int x0, int x1, int y, uint16_t colourWord) {
    color = colourWord;
    rawSpan(x0, x1, y);
}

void Gfx::fillRect(int x, int y, int w, int h, uint16_t colourWord) {
    if (h < 1) return;
    color = colourWord;
    const int x1 = int(std::min<int64_t>(int64_t(x) + w - 1, INT32_MAX));
    const int r0 = std::max(y, clipY0);
    const int r1 = int(std::min<int64_t>(int64_t(y) + h - 1, clipY1));
    for (int r = r0; r <= r1; ++r) rawSpan(x, x1, r);
}

void Gfx::fillRows(int y, int n, uint8_t colour) {
    Bitmap& d = dest();
    const int r0 = std::max({y, 0, clipY0});
    const int r1 = int(std::min<int64_t>({int64_t(y) + n - 1, clipY1, d.height - 1}));
    // The original filled 4-pixel-aligned runs of whole 8-pixel groups: a
    // clip of width 7 fills nothing, a clip from x = 5 starts at 4.
    const int start = clipX0 < 4 ? 0 : (clipX0 & ~3);
    const int count = std::max(clipW, 0) & ~7;
    const int end = std::min(start + count, d.width);
    if (end <= start) return;
    for (int r = r0; r <= r1; ++r) {
        std::memset(d.row(r) + start, colour, size_t(end - start));
        touchSlow(start, end - 1, r);
    }
}

void Gfx::clear(uint8_t colour) {
    const int x = clipX0, y = clipY0, w = clipW, h = clipH;
    setClip(0, 0, kPageW, kPageH);
    fillRows(0, kPageH, colour);
    setClip(x, y, w, h);
}

void Gfx::fillSplitRows(const int16_t* splits, int y0, int y1, uint8_t colourA, uint8_t colourB) {
    for (int y = y0; y <= y1; ++y) {
        const int s = splits[y - y0];
        if (s < clipX0) {
            fillRows(y, 1, colourB);
            continue;
        }
        if (s >= clipX1) {
            fillRows(y, 1, colourA);
            continue;
        }
        Bitmap& d = dest();
        if (y < clipY0 || y > clipY1 || y < 0 || y >= d.height) continue;
        uint8_t* row = d.row(y);
        // The original widened the row to whole 4-pixel groups on both sides.
        const int left = std::max(clipX0 & ~3, 0);
        const int right = std::min(clipX1 | 3, d.width - 1);
        const int aEnd = std::min(s, d.width - 1);
        if (left <= aEnd) std::memset(row + left, colourA, size_t(aEnd - left + 1));
        const int bStart = std::max(s + 1, 0);
        if (bStart <= right) std::memset(row + bStart, colourB, size_t(right - bStart + 1));
        const int uncoverEnd = std::min(clipX1 | 3, kPageW - 1);
        if (uncoverEnd > left) touchSlow(left, uncoverEnd, y);
    }
}

}  // namespace mt
