// Off-screen bitmaps and the original's block copies between bitmaps and
// pages: 4-pixel-aligned rows, and a masked copy whose mask packs 8 pixels a
// byte in the original's nibble order. When a copy lands on a page with a
// high-resolution layer, the layer follows: a page-to-page copy in step
// carries the layer content along, anything else uncovers the page.
//
// The original copies without clipping; here both rectangles are cut to
// their bitmaps' rows (stride x 4 bytes) so that a wrong rectangle cannot
// write or read outside them. Calls that stay inside are unchanged.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gfx/gfx.h"
#include "platform/gfx/hires_layer.h"

namespace mt {

namespace {

int rowBytes(const Bitmap& bm) { return bm.rowLength(); }

// Column and row ranges of a copy cut to both bitmaps: the copy's offsets
// [lo, hi) for a span that starts at s in the source and d in the
// destination.
void cutRange(int64_t s, int64_t d, int64_t len, int64_t srcLimit, int64_t dstLimit, int64_t& lo, int64_t& hi) {
    lo = std::max<int64_t>({0, -s, -d});
    hi = std::min<int64_t>({len, srcLimit - s, dstLimit - d});
}

bool sameGeometry(const HiResLayer& a, const HiResLayer& b) {
    return a.width == b.width && a.height == b.height && a.area == b.area;
}

}  // namespace

bool Gfx::createBitmap(Bitmap& bm, int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    const size_t bytes = size_t((w + 7) & ~7) * size_t(h);
    bm.page = false;
    bm.width = w;
    bm.height = h;
    bm.stride = ((w + 7) / 8) * 2;
    bm.rowBytes = bm.stride * 4;
    if (bm.storage.size() < bytes) bm.storage.resize(bytes);
    std::fill_n(bm.storage.begin(), bytes, uint8_t(0));
    bm.pixels = bm.storage.data();
    return true;
}

void Gfx::blit(const Bitmap& src, int sx, int sy, Bitmap& dst, int dx, int dy, int w, int h) {
    const int64_t scol = int64_t(sx) & ~int64_t(3), dcol = int64_t(dx) & ~int64_t(3);
    const int64_t bytes = int64_t(w / 4) * 4;
    if (src.pixels && dst.pixels && h > 0 && bytes > 0) {
        int64_t c0, c1, r0, r1;
        cutRange(scol, dcol, bytes, rowBytes(src), rowBytes(dst), c0, c1);
        cutRange(sy, dy, h, src.height, dst.height, r0, r1);
        if (c0 < c1)
            for (int64_t i = r0; i < r1; ++i)
                std::memmove(dst.row(int(dy + i)) + (dcol + c0), src.row(int(sy + i)) + (scol + c0), size_t(c1 - c0));
    }

    HiResLayer* dl = layerOf(dst);
    if (!dl || h <= 0) return;
    HiResLayer* sl = layerOf(src);
    const int v = int(std::max<int64_t>(dcol, 0));
    const int m = int(std::min<int64_t>(dcol + bytes, kPageW));
    const bool fullRow = dcol <= 0 && dcol + bytes >= kPageW;
    // The layer travels with the pixels only for a copy from the other page
    // in the same column group and on the same rows.
    const bool travels = sl && sl != dl && sameGeometry(*sl, *dl) && (uint32_t(sx) ^ uint32_t(dx)) <= 3 && sy == dy;
    for (int64_t i = std::max<int64_t>(0, -int64_t(dy)); i < h && dy + i < kPageH; ++i) {
        const int r = int(dy + i);
        if (!travels) {
            uncover(dl, v, m - 1, r);
            continue;
        }
        if (m > v) std::memcpy(dl->coverageRow(r) + v, sl->coverageRow(r) + v, size_t(m - v));
        if (fullRow) {
            dl->rowShown[size_t(r)] = sl->rowShown[size_t(r)];
            dl->fillX0 = sl->fillX0;
            dl->fillY0 = sl->fillY0;
            dl->fillX1 = sl->fillX1;
            dl->fillY1 = sl->fillY1;
        }
        if (m <= v) continue;
        int lx0, ly0, lx1, ly1;
        dl->rectOf(v, r, m - 1, r, fullRow, lx0, ly0, lx1, ly1);
        lx0 = std::max(lx0, 0);
        ly0 = std::max(ly0, 0);
        lx1 = std::min(lx1, dl->width - 1);
        ly1 = std::min(ly1, dl->height - 1);
        if (lx0 > lx1) continue;
        for (int ly = ly0; ly <= ly1; ++ly) std::memcpy(dl->row(ly) + lx0, sl->row(ly) + lx0, size_t(lx1 - lx0 + 1));
    }
}

void Gfx::blitMasked(const Bitmap& src, int sx, int sy, Bitmap& dst, int dx, int dy, int w, int h,
                     const uint8_t* mask) {
    const int64_t scol = int64_t(sx) & ~int64_t(3), dcol = int64_t(dx) & ~int64_t(3);
    if (HiResLayer* dl = layerOf(dst)) {
        int64_t edge = dcol + (w & ~7);
        if (edge >= 317) edge = kPageW;
        const int v = int(std::max<int64_t>(dcol, 0));
        // Gfx::uncover clears the row-shown flag exactly when dx < 4 and the
        // edge reaches 320, the original's rule for this copy.
        for (int64_t r = std::max<int64_t>(dy, 0); r < int64_t(dy) + h && r < kPageH; ++r)
            uncover(dl, v, int(edge - 1), int(r));
    }
    if (w < 8 || h <= 0 || !mask || !src.pixels || !dst.pixels) return;

    const int groups = w / 8;
    const int64_t srcLimit = rowBytes(src), dstLimit = rowBytes(dst);
    for (int64_t i = sy; i < int64_t(sy) + h; ++i) {
        const int64_t drow = dy + (i - sy);
        if (i < 0 || i >= src.height || drow < 0 || drow >= dst.height) continue;
        const uint8_t* s = src.row(int(i));
        uint8_t* d = dst.row(int(drow));
        for (int g = 0; g < groups; ++g) {
            const int64_t sc = scol + 8 * g, dc = dcol + 8 * g;
            if (sc + 8 <= 0 || dc + 8 <= 0 || sc >= srcLimit || dc >= dstLimit) continue;
            const int64_t mi = ((int64_t(sx) >> 2) + i * src.stride + 2 * g) >> 1;
            if (mi < 0) continue;
            const uint8_t bits = mask[mi];
            // Bits 4..7 select pixels 0..3 of the group, bits 0..3 pixels 4..7.
            for (int k = 0; k < 8; ++k) {
                const int bit = k < 4 ? 4 + k : k - 4;
                if (!((bits >> bit) & 1)) continue;
                if (sc + k < 0 || sc + k >= srcLimit || dc + k < 0 || dc + k >= dstLimit) continue;
                d[dc + k] = s[sc + k];
            }
        }
    }
}

}  // namespace mt
