/*
 * Places the page inside an output picture and builds a layer's maps between page pixels and layer
 * pixels. layout fills columnMap and rowMap by proportional integer division, then inverts them
 * into invColumn and invRow. rectOf reads the forward maps to turn page rectangles into layer
 * pixels; pageX and pageY read the inverse maps for single layer pixels, so all three need layout
 * to have run first.
 */
#include "platform/gfx/hires_layer.h"

#include <algorithm>

namespace mt {

IntRect pageAreaIn(int W, int H, bool aspect) {
    const int64_t t = aspect ? 4 : 8, u = aspect ? 3 : 5;
    IntRect r;
    // Chooses the limiting side: for a 1920 x 1080 output with aspect, 1080 * 4 = 4320 < 1920 * 3
    // = 5760, so the area is 1440 x 1080 at x = 240.
    if (int64_t(H) * t < int64_t(W) * u) {
        r.w = int(int64_t(H) * t / u);
        r.h = H;
        r.x = (W - r.w) / 2;
    } else {
        r.w = W;
        r.h = int(int64_t(W) * u / t);
        r.y = (H - r.h) / 2;
    }
    return r;
}

void HiResLayer::layout(int newScale, int newWidth, int newHeight, IntRect newArea) {
    active = true;
    scale = newScale;
    width = newWidth;
    height = newHeight;
    stride = newWidth;
    area = newArea;
    // Both maps run from area.x to area.x + area.w; with area.w = 1440 each page column is 4.5
    // pixels, so widths alternate 4 (0..3) and 5 (4..8).
    for (int i = 0; i <= kPageW; ++i) columnMap[i] = area.x + int(int64_t(i) * area.w / kPageW);
    for (int j = 0; j <= kPageH; ++j) rowMap[j] = area.y + int(int64_t(j) * area.h / kPageH);
    invColumn.assign(size_t(width), -1);
    invRow.assign(size_t(height), -1);
    // Layer columns outside the area keep -1, and the std::max and width checks keep indices
    // inside the vectors.
    for (int i = 0; i < kPageW; ++i)
        for (int c = std::max(columnMap[i], 0); c < columnMap[i + 1] && c < width; ++c) invColumn[c] = int16_t(i);
    for (int j = 0; j < kPageH; ++j)
        for (int r = std::max(rowMap[j], 0); r < rowMap[j + 1] && r < height; ++r) invRow[r] = int16_t(j);
    pixels.assign(size_t(stride) * size_t(height), 0);
    coverage.assign(size_t(kPageW) * kPageH, 0);
    rowShown.fill(0);
    fillX0 = fillY0 = 0;
    fillX1 = fillY1 = -1;
    backingMask = 0;
}

void HiResLayer::drop() { *this = HiResLayer{}; }

void HiResLayer::rectOf(int x0, int y0, int x1, int y1, bool extend, int& lx0, int& ly0, int& lx1, int& ly1) const {
    lx0 = columnMap[std::clamp(x0, 0, kPageW)];
    // x1 + 1 because the rectangle is inclusive: page column 0 alone gives columnMap[0] ..
    // columnMap[1] - 1.
    lx1 = columnMap[std::clamp(x1 + 1, 0, kPageW)] - 1;
    ly0 = rowMap[std::clamp(y0, 0, kPageH)];
    ly1 = rowMap[std::clamp(y1 + 1, 0, kPageH)] - 1;
    if (extend && fill) {
        if (x0 <= 0) lx0 = 0;
        if (x1 > kPageW - 2) lx1 = width - 1;
        if (y0 <= 0) ly0 = 0;
        if (y1 > kPageH - 2) ly1 = height - 1;
    }
}

int HiResLayer::pageX(int layerX) const {
    // Margin pixels clamp to the nearest page edge instead of returning invColumn's -1.
    if (layerX < area.x) return 0;
    if (layerX >= area.x + area.w || layerX >= width) return kPageW - 1;
    return invColumn[layerX];
}

int HiResLayer::pageY(int layerY) const {
    if (layerY < area.y) return 0;
    if (layerY >= area.y + area.h || layerY >= height) return kPageH - 1;
    return invRow[layerY];
}

}  // namespace mt
