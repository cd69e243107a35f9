// Composing the shown picture as ARGB: the plain page through the colour
// table, or the displayed layer row by row, banded over worker threads.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/video/present_pool.h"
#include "platform/video/video.h"

namespace mt {
namespace {

void toArgb(const uint8_t* indices, int n, const uint32_t* table, uint32_t* out) {
    for (int x = 0; x < n; ++x) out[x] = table[indices[x]];
}

void fill(uint32_t* out, int n, uint32_t colour) {
    for (int x = 0; x < n; ++x) out[x] = colour;
}

// One layer row straight to ARGB, the same pixels as VideoMemory::composeRow
// through the table, without the byte row in between. Only for rows inside
// the page area with no screen shake, the rows of nearly every frame; false
// for the others.
bool composeRowArgb(const VideoMemory& vm, const HiResLayer& l, int a, const uint32_t* table, uint32_t* out) {
    const IntRect& A = l.area;
    if (vm.shakeOffset != 0 || a < A.y || a >= A.y + A.h) return false;
    const uint8_t* src = l.row(a);
    const int d = l.invRow[size_t(a)];
    const bool inFill = l.rowShown[size_t(d)] && l.fillY0 <= a && a <= l.fillY1;
    auto margin = [&](int c0, int c1) {
        c0 = std::max(c0, 0);
        c1 = std::min(c1, l.width);
        if (c0 >= c1) return;
        if (!inFill) return fill(out + c0, c1 - c0, table[0]);
        const int f0 = std::clamp(l.fillX0, c0, c1), f1 = std::clamp(l.fillX1 + 1, f0, c1);
        fill(out + c0, f0 - c0, table[0]);
        toArgb(src + f0, f1 - f0, table, out + f0);
        fill(out + f1, c1 - f1, table[0]);
    };
    margin(0, A.x);
    margin(A.x + A.w, l.width);

    const uint32_t base = &l == &vm.layers[1] ? VideoMemory::kPageBase[1] : 0;
    const uint32_t start = vm.displayStart + uint32_t(d * VideoMemory::kPageW);
    int run = -1;  // first layer column of the covered run being gathered
    for (int i = 0; i < VideoMemory::kPageW; ++i) {
        const int c0 = l.columnMap[size_t(i)], c1 = l.columnMap[size_t(i) + 1];
        if (c0 >= c1) continue;
        const uint32_t off = (start + uint32_t(i)) & VideoMemory::kMask;
        const uint32_t rel = off - base;
        if (off >= base && rel <= 63999 && l.coverage[rel] != 0) {
            if (run < 0) run = c0;
            continue;
        }
        if (run >= 0) toArgb(src + run, c0 - run, table, out + run), run = -1;
        fill(out + c0, c1 - c0, table[vm.mem[off]]);
    }
    if (run >= 0) toArgb(src + run, l.columnMap[VideoMemory::kPageW] - run, table, out + run);
    return true;
}

}  // namespace

void Video::composeArgb(uint8_t* pixels, int pitch, const uint32_t* table, int threads) {
    const HiResLayer* layer = displayedLayer();
    if (!layer) {
        for (int y = 0; y < VideoMemory::kPageH; ++y) {
            uint32_t* out = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(pitch));
            for (int x = 0; x < VideoMemory::kPageW; ++x) out[x] = table[vm_.shownPixel(x, y)];
        }
        return;
    }
    const int w = layer->width, h = layer->height;
    const int bands = std::clamp(threads, 1, 8);
    auto band = [&](int k) {
        // Each thread keeps its row buffer between frames.
        thread_local std::vector<uint8_t> row;
        if (row.size() < size_t(w)) row.resize(size_t(w));
        int y0 = int(int64_t(k) * h / bands), y1 = int(int64_t(k + 1) * h / bands);
        for (int y = y0; y < y1; ++y) {
            uint32_t* out = reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(pitch));
            if (composeRowArgb(vm_, *layer, y, table, out)) continue;
            vm_.composeRow(*layer, y, row.data());
            toArgb(row.data(), w, table, out);
        }
    };
    if (bands == 1) {
        band(0);
        return;
    }
    if (!pool_ || pool_->workers() < bands - 1) {
        pool_.reset();
        pool_ = std::make_unique<PresentPool>(bands - 1);
    }
    pool_->run(bands, band);
}

}  // namespace mt
