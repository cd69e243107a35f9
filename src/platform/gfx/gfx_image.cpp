// Pictures, masked pictures and bitmap-font text on the 2D state.
#include <algorithm>
#include <cstring>

#include "platform/gfx/font.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/image.h"

namespace mt {

namespace {

struct Span {
    int x0, x1, y0, y1;
    bool empty() const { return x0 > x1 || y0 > y1; }
};

// Cuts the image rectangle at (x, y) to the clip, summing the far edges in 64 bits so that a large
// x or w cannot overflow; for example x = 310, w = 20 with clipX1 = 319 gives columns 310..319.
Span clipBox(const Gfx& g, int x, int y, int w, int h) {
    return {std::max(x, g.clipX0), int(std::min<int64_t>(int64_t(x) + w - 1, g.clipX1)), std::max(y, g.clipY0),
            int(std::min<int64_t>(int64_t(y) + h - 1, g.clipY1))};
}

// Image rows are packed with no padding, so row j starts at j x width and the vector must hold
// width x height bytes.
bool wellFormed(const Image& image) {
    return image.width > 0 && image.height > 0 && image.pixels.size() >= size_t(image.width) * size_t(image.height);
}

}  // namespace

void Gfx::drawImage(const Image& image, int x, int y) {
    if (!wellFormed(image)) return;
    const Span s = clipBox(*this, x, y, image.width, image.height);
    if (s.empty()) return;
    Bitmap& d = dest();
    for (int r = s.y0; r <= s.y1; ++r) {
        // Starts at image row r - y and skips the columns cut on the left; x = -5 with clipX0 = 0
        // starts 5 bytes into the row.
        const uint8_t* src = image.pixels.data() + size_t(r - y) * image.width + (s.x0 - x);
        std::memcpy(d.row(r) + s.x0, src, size_t(s.x1 - s.x0 + 1));
        touchSlow(s.x0, s.x1, r);
    }
}

void Gfx::drawImageMasked(const Image& image, const Mask& mask, int x, int y) {
    if (!wellFormed(image)) return;
    // The original trusted the mask to cover the picture; a smaller one is refused.
    if (mask.width < image.width || mask.height < image.height ||
        mask.bits.size() < size_t(mask.rowBytes()) * size_t(mask.height))
        return;
    const Span s = clipBox(*this, x, y, image.width, image.height);
    if (s.empty()) return;
    Bitmap& d = dest();
    const int rowBytes = mask.rowBytes();
    for (int r = s.y0; r <= s.y1; ++r) {
        const int j = r - y;
        const uint8_t* src = image.pixels.data() + size_t(j) * image.width;
        const uint8_t* bits = mask.bits.data() + size_t(j) * rowBytes;
        uint8_t* dst = d.row(r);
        for (int px = s.x0; px <= s.x1; ++px) {
            const int i = px - x;
            // The mask packs 8 pixels a byte with the leftmost pixel in the high bit, so image
            // column 10 is bit 5 of byte 1.
            if ((bits[i >> 3] >> (7 - (i & 7))) & 1) dst[px] = src[i];
        }
        // Coverage is cleared over the whole clipped span, including pixels the mask left
        // unchanged.
        touchSlow(s.x0, s.x1, r);
    }
}

int Gfx::drawChar(uint8_t c, int x, int y) {
    if (!font) return 0;
    const int w = font->glyphWidth(c);
    // A glyph with no width draws nothing and does not move the pen.
    if (w <= 0) return 0;
    const int h = font->height;
    // No partial glyphs: a glyph sticking out of the clip is left out whole.
    if (h <= 0 || x < clipX0 || int64_t(x) + w - 1 > clipX1 || y < clipY0 || int64_t(y) + h - 1 > clipY1) return w;
    Bitmap& d = dest();
    for (int row = 0; row < h; ++row) {
        uint8_t* dst = d.row(y + row);
        for (int col = 0; col < w; ++col) {
            // Only set glyph pixels are written, so the surface behind shows through, and each one
            // is uncovered on its own.
            if (!font->pixel(c, col, row)) continue;
            dst[x + col] = textColor;
            touchSlow(x + col, x + col, y + row);
        }
    }
    return w;
}

int Gfx::drawString(std::string_view text, int x, int y) {
    // The pen advances by each glyph's width even when the glyph was left out by the clip, so the
    // return value is the position after the last character.
    for (char ch : text) x += drawChar(uint8_t(ch), x, y);
    return x;
}

void Gfx::draw4x6String(const Font& small, std::string_view text, int x, int y) {
    const int64_t len = int64_t(text.size());
    if (textBg) {
        // The colour word is replaced by solid text background colour and stays that way after the
        // call.
        color = uint16_t(0xFF00 | textBgColor);
        // The background covers 4 columns per character and rows y..y+5, with the rows cut to the
        // clip and the columns passed uncut to rawSpan.
        const int x1 = int(std::min<int64_t>(x + 4 * len - 1, INT32_MAX));
        const int r1 = std::min(int(std::min<int64_t>(int64_t(y) + 5, INT32_MAX)), clipY1);
        for (int r = std::max(y, clipY0); r <= r1; ++r) rawSpan(x, x1, r);
    }
    // The glyphs ignore the clip, as the original's did; they are kept inside
    // the surface only.
    Bitmap& d = dest();
    for (int64_t k = 0; k < len; ++k) {
        const int64_t cx = x + 4 * k;
        // Characters starting left of the surface are skipped; the first one starting past the
        // right edge ends the loop, since every later one starts further right.
        if (cx < 0) continue;
        if (cx >= d.width) break;
        const uint8_t c = uint8_t(text[size_t(k)]);
        for (int row = 0; row < 6; ++row) {
            const int64_t py = int64_t(y) + row;
            if (py < 0 || py >= d.height) continue;
            for (int col = 0; col < 4; ++col) {
                const int px = int(cx) + col;
                // Columns past the right edge are dropped one by one, so a character straddling
                // the edge is drawn in part.
                if (px >= d.width || !small.pixel(c, col, row)) continue;
                d.row(int(py))[px] = textColor;
                touchSlow(px, px, int(py));
            }
        }
    }
}

}  // namespace mt
