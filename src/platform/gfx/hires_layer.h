#pragma once
// The high-resolution companion of a 320 x 200 page. The 3D renderer draws its
// enhanced view into `pixels`; `coverage` (one byte per page pixel) says where
// the layer shows instead of the page, and 2D drawing on the page clears it
// (mt::Gfx), so HUD and menus always show on top.
//
// Row length: pixels are kept `stride` bytes a row with stride == width,
// whatever the width (no rounding to a multiple of 4). Every reader and writer
// addresses rows through stride, so a width that is not a multiple of 4 does
// not shear the picture.
//
// SDL-free: the layers live in mt::VideoMemory (video_memory.h), which
// mt::Video presents.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mt {

struct IntRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const IntRect&) const = default;
};

// The rectangle of a W x H output that shows the page: the largest 4:3
// (aspect) or 8:5 shape, centred. Integer division, halves toward zero.
IntRect pageAreaIn(int W, int H, bool aspect);

struct HiResLayer {
    static constexpr int kPageW = 320;
    static constexpr int kPageH = 200;

    bool active = false;
    int scale = 0;  // >= 1: scale * 320 by scale * 200; 0: sized to the window output
    int width = 0, height = 0;
    int stride = 0;     // bytes a row of `pixels`, equal to width
    IntRect area;       // the part of the layer that shows the page; margins around it
    bool fill = false;  // margins may hold drawn content (wide view)
    // Page column i covers layer columns columnMap[i] .. columnMap[i + 1] - 1.
    std::array<int, kPageW + 1> columnMap{};
    std::array<int, kPageH + 1> rowMap{};
    std::vector<int16_t> invColumn;                        // a page column per layer column, -1 in the margins
    std::vector<int16_t> invRow;                           // a page row per layer row, -1 in the margins
    std::vector<uint8_t> pixels;                           // height rows of stride bytes
    std::vector<uint8_t> coverage;                         // 320 * 200, non-zero where the layer shows
    int fillX0 = 0, fillY0 = 0, fillX1 = -1, fillY1 = -1;  // valid margin pixels, inclusive
    std::array<uint8_t, kPageH> rowShown{};                // non-zero when the layer shows anywhere in the page row
    uint8_t backingMask = 0;                               // the renderer's HUD backing

    uint8_t* row(int y) { return pixels.data() + size_t(y) * size_t(stride); }
    const uint8_t* row(int y) const { return pixels.data() + size_t(y) * size_t(stride); }
    uint8_t* coverageRow(int y) { return coverage.data() + size_t(y) * kPageW; }

    // Lays the layer out for a width x height picture with `area` showing the
    // page: maps rebuilt, pixels, coverage, row-shown flags, fill rectangle
    // and backing mask cleared; marks it active.
    void layout(int scale, int width, int height, IntRect area);
    // Inactive, buffers freed, every field back to its initial value.
    void drop();

    // Inclusive page rectangle to inclusive layer pixels; with `extend` and
    // the fill flag, an edge touching the page border reaches the layer border.
    void rectOf(int x0, int y0, int x1, int y1, bool extend, int& lx0, int& ly0, int& lx1, int& ly1) const;
    // The page column / row a layer column / row shows (clamped to the page).
    int pageX(int layerX) const;
    int pageY(int layerY) const;
};

}  // namespace mt
