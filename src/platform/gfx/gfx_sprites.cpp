// Scaled RLE sprite frames. Every source pixel of a run or literal adds the
// destination width to a horizontal accumulator and yields a destination
// pixel each time the accumulator holds the source width; rows scale the same
// way. Invisible rows and columns are skipped by arithmetic, so a sprite far
// outside the clip costs no more than a visible one.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/files/byte_reader.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_prims.h"

namespace mt {

bool rleFrameValid(std::span<const uint8_t> frame) {
    if (frame.size() < kRleHeaderSize) return false;
    const int sh = loadLE16(frame.data() + 2);
    size_t p = kRleHeaderSize;
    for (int row = 0; row < sh; ++row) {
        if (!rangeInside(p, 2, frame.size())) return false;
        const size_t n = loadLE16(frame.data() + p);
        if (!rangeInside(p + 2, n, frame.size())) return false;
        p += 2 + n;
    }
    return true;
}

namespace {

// One destination row: decodes a source row and writes the destination
// columns [visL, visR] (relative to the box's left edge x) that it covers.
struct RowScaler {
    int64_t x;       // the box's left edge
    int sw;          // source width
    int64_t wq, wr;  // destination width = wq * sw + wr
    int64_t visL, visR;
    uint8_t transparent;
    const uint8_t* remap;

    void emit(uint8_t* out, int64_t a, int64_t b, uint8_t colour) const {
        a = std::max(a, visL);
        b = std::min(b, visR);
        if (a > b) return;
        if (remap) colour = remap[colour];
        if (colour == transparent) return;
        uint8_t* p = out + (x + a);
        const int64_t n = b - a + 1;
        // Most scaled pixels are one to a few bytes: plain stores beat a call.
        switch (n) {
            case 4: p[3] = colour; [[fallthrough]];
            case 3: p[2] = colour; [[fallthrough]];
            case 2: p[1] = colour; [[fallthrough]];
            case 1: p[0] = colour; break;
            default: std::memset(p, colour, size_t(n));
        }
    }

    // out is the destination row; only box columns inside [visL, visR] are
    // written.
    void row(const uint8_t* codes, size_t n, uint8_t* out) const {
        const uint8_t* end = codes + n;
        int64_t acc = sw >> 1, j = 0;
        while (codes < end && j <= visR) {
            const uint8_t c = *codes++;
            if (c >= 0x80) {
                if (codes >= end) return;  // a run without its colour byte
                const uint8_t colour = *codes++;
                const int64_t len = c & 0x7F;
                acc += len * wr;
                int64_t count = len * wq;
                if (acc >= sw) {
                    count += acc / sw;
                    acc %= sw;
                }
                emit(out, j, j + count - 1, colour);
                j += count;
            } else {
                const int64_t len = std::min<int64_t>(c, end - codes);
                for (int64_t i = 0; i < len && j <= visR; ++i) {
                    acc += wr;
                    int64_t count = wq;
                    if (acc >= sw) {
                        acc -= sw;
                        ++count;
                    }
                    if (count) emit(out, j, j + count - 1, codes[i]);
                    j += count;
                }
                if (len < c) return;  // a literal cut off by the row's end
                codes += c;
            }
        }
    }
};

}  // namespace

void spriteScaled(Gfx& g, int x, int y, int w, int h, std::span<const uint8_t> frame) {
    if (w <= 0 || h <= 0 || frame.size() < kRleHeaderSize) return;
    const int sw = loadLE16(frame.data()), sh = loadLE16(frame.data() + 2);
    if (sw == 0 || sh == 0) return;

    const int64_t skipRows = std::max<int64_t>(0, int64_t(g.clipY0) - y);
    const int64_t skipCols = std::max<int64_t>(0, int64_t(g.clipX0) - x);
    // The clip is cut to the drawing surface as well, in case the target
    // changed after the clip was set.
    Bitmap& dst = g.dest();
    const int64_t left = x + skipCols, right = std::min<int64_t>({int64_t(x) + w - 1, g.clipX1, dst.width - 1});
    const int64_t top = y + skipRows, bottom = std::min<int64_t>({int64_t(y) + h - 1, g.clipY1, dst.height - 1});
    if (left > right || top > bottom) return;
    if (!rleFrameValid(frame)) return;

    const RowScaler scaler{x, sw, w / sw, w % sw, skipCols, right - x, frame[4], g.remap};

    // The source row k that yields destination row d, and the vertical
    // accumulator at that moment: the accumulator starts at sh / 2 and each
    // source row passed adds h, so rows 0..k have yielded
    // floor((sh / 2 + (k + 1) * h) / sh) destination rows.
    const int64_t acc0 = sh >> 1;
    int64_t d = skipRows;
    int64_t k = ((d + 1) * sh - acc0 + h - 1) / h - 1;
    int64_t acc = acc0 + (k + 1) * h - d * sh;

    size_t p = kRleHeaderSize;
    for (int64_t i = 0; i < k; ++i) p += 2 + loadLE16(frame.data() + p);

    for (int64_t row = top; row <= bottom; ++row) {
        g.touchSlow(int(left), int(right), int(row));
        const size_t n = loadLE16(frame.data() + p);
        scaler.row(frame.data() + p + 2, n, dst.row(int(row)));
        acc -= sh;
        while (acc < sh && k + 1 < sh) {
            p += 2 + loadLE16(frame.data() + p);
            ++k;
            acc += h;
        }
    }
}

void spriteCentered(Gfx& g, std::span<const uint8_t> frame, int cx, int cy, int w, int h) {
    if (cx > 9999 || cx < -9999 || cy > 9999 || cy < -9999) return;
    spriteScaled(g, cx - w / 2, cy - h / 2, w, h, frame);
}

}  // namespace mt
