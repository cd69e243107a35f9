// Composing the shown picture as ARGB: the plain page through the colour
// table, or the displayed layer row by row, banded over worker threads.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/present_pool.h"
#include "platform/video.h"

namespace mt {
namespace {

void toArgb(const uint8_t* indices, int n, const uint32_t* table, uint32_t* out) {
    for (int x = 0; x < n; ++x) out[x] = table[indices[x]];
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
            vm_.composeRow(*layer, y, row.data());
            toArgb(row.data(), w, table, reinterpret_cast<uint32_t*>(pixels + size_t(y) * size_t(pitch)));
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
