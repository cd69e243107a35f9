// Composing the displayed page with its high-resolution layer, one layer row
// at a time. Runs on the presenter's worker threads: reads only.
#include <algorithm>
#include <cstring>

#include "platform/gfx/video_memory.h"

namespace mt {

namespace {

// A row outside the page area: only margin content inside the fill rectangle.
void composeMarginRow(const HiResLayer& l, int a, uint8_t* out) {
    std::memset(out, 0, size_t(l.width));
    if (a < l.fillY0 || a > l.fillY1) return;
    const int c0 = std::max(l.fillX0, 0), c1 = std::min(l.fillX1, l.width - 1);
    if (c0 <= c1) std::memcpy(out + c0, l.row(a) + c0, size_t(c1 - c0 + 1));
}

// Margin columns [c0, c1) of row a: layer pixels inside the fill rectangle when
// the row shows its margins, 0 elsewhere.
void composeMargin(const HiResLayer& l, int a, bool inFill, int c0, int c1, uint8_t* out) {
    c0 = std::max(c0, 0);
    c1 = std::min(c1, l.width);
    if (c0 >= c1) return;
    std::memset(out + c0, 0, size_t(c1 - c0));
    if (!inFill) return;
    const int f0 = std::max(c0, l.fillX0), f1 = std::min(c1 - 1, l.fillX1);
    if (f0 <= f1) std::memcpy(out + f0, l.row(a) + f0, size_t(f1 - f0 + 1));
}

}  // namespace

void VideoMemory::composeRow(const HiResLayer& l, int a, uint8_t* out) const {
    const IntRect& A = l.area;
    if (a < A.y) {
        if (!l.rowShown[0] || a < l.fillY0)
            std::memset(out, 0, size_t(l.width));
        else
            composeMarginRow(l, a, out);
        return;
    }
    if (a >= A.y + A.h) {
        if (!l.rowShown[kPageH - 1])
            std::memset(out, 0, size_t(l.width));
        else
            composeMarginRow(l, a, out);
        return;
    }
    const int d = l.invRow[a];
    const bool inFill = l.rowShown[d] && l.fillY0 <= a && a <= l.fillY1;
    composeMargin(l, a, inFill, 0, A.x, out);
    composeMargin(l, a, inFill, A.x + A.w, l.width, out);

    const uint32_t base = uint32_t(layerBase(l));
    const uint32_t start = displayStart + uint32_t(shakeOffset) + uint32_t(d * kPageW);
    const uint8_t* layerRow = l.row(a);
    for (int i = 0; i < kPageW; ++i) {
        const int c0 = l.columnMap[i], c1 = l.columnMap[i + 1];
        if (c0 >= c1) continue;
        const uint32_t off = (start + uint32_t(i)) & kMask;
        const uint32_t rel = off - base;
        if (off < base || rel > 63999 || l.coverage[rel] == 0) {
            std::memset(out + c0, mem[off], size_t(c1 - c0));
        } else if (shakeOffset == 0) {
            std::memcpy(out + c0, layerRow + c0, size_t(c1 - c0));
        } else {
            // The layer shakes with the page: sample the layer cell under the
            // page cell the shaken address points at.
            const int sr = int(rel / kPageW), sc = int(rel % kPageW);
            const int srcRow =
                std::clamp(std::min(l.rowMap[sr + 1] - 1, a + l.rowMap[sr] - l.rowMap[d]), 0, l.height - 1);
            const uint8_t* src = l.row(srcRow);
            const int colLimit = std::clamp(l.columnMap[sc + 1] - 1, 0, l.width - 1);
            for (int k = 0; k < c1 - c0; ++k) out[c0 + k] = src[std::min(colLimit, l.columnMap[sc] + k)];
        }
    }
}

void VideoMemory::composeIndexed(const HiResLayer& l, uint8_t* out) const {
    for (int a = 0; a < l.height; ++a) composeRow(l, a, out + size_t(a) * size_t(l.width));
}

}  // namespace mt
