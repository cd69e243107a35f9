/*
 * Implements the single emulated video memory: a byte buffer, a palette of 6-bit components, the
 * display start and two high-resolution layers chosen by page & 1. Each method that changes what
 * could be shown sets dirty. activateLayer lays a layer out again only when its scale, size or
 * area differ, and otherwise keeps its content. copyLayer either copies a layer or hides the
 * target's pixels, and displayedLayer matches the display start against the page bases.
 */
#include "platform/gfx/video_memory.h"

#include <algorithm>
#include <cstring>

namespace mt {

VideoMemory::VideoMemory() : mem(kSize, 0) {}

void VideoMemory::reset() {
    std::fill(mem.begin(), mem.end(), 0);
    for (auto& l : layers) l.drop();
    palette.fill(0);
    displayStart = 0;
    shakeOffset = 0;
    dirty = true;
}

void VideoMemory::setPalette(const uint8_t* rgb, int first, int count) {
    first = std::clamp(first, 0, 256);
    // A first of 250 and a count of 10 give a count of 6, so 18 bytes are read from rgb.
    count = std::clamp(count, 0, 256 - first);
    for (int i = 0; i < count * 3; ++i) palette[size_t(first) * 3 + i] = rgb[i] & 0x3F;
    dirty = true;
}

void VideoMemory::getPalette(uint8_t* rgb, int first, int count) const {
    first = std::clamp(first, 0, 256);
    count = std::clamp(count, 0, 256 - first);
    std::memcpy(rgb, palette.data() + size_t(first) * 3, size_t(count) * 3);
}

HiResLayer* VideoMemory::activateLayer(int page, int scale, bool fill, int outW, int outH, bool aspect) {
    HiResLayer& l = layers[page & 1];
    int w, h;
    IntRect area;
    if (scale >= 1) {
        w = scale * kPageW;
        h = scale * kPageH;
        area = {0, 0, w, h};
        // An integer scale makes the layer exactly scale times the page, with no fill; a scale of
        // 3 gives 960 x 600.
        fill = false;
    } else {
        w = std::max(outW, kPageW);
        h = std::max(outH, kPageH);
        area = pageAreaIn(w, h, aspect);
    }
    if (!l.active || l.scale != scale || l.width != w || l.height != h || !(l.area == area))
        l.layout(scale, w, h, area);
    l.fill = fill;
    dirty = true;
    return &l;
}

HiResLayer* VideoMemory::layer(int page) {
    HiResLayer& l = layers[page & 1];
    return l.active ? &l : nullptr;
}

const HiResLayer* VideoMemory::layer(int page) const {
    const HiResLayer& l = layers[page & 1];
    return l.active ? &l : nullptr;
}

void VideoMemory::copyLayer(int from, int to) {
    HiResLayer& src = layers[from & 1];
    HiResLayer& dst = layers[to & 1];
    // When both pages have the same parity, nothing is copied and dirty is left as it was.
    if (&src == &dst) return;
    if (src.active) {
        dst = src;  // vector copies reuse the destination's storage when it is large enough
    } else if (dst.active) {
        // The pixels stay for a later copy back; nothing of them shows.
        std::fill(dst.coverage.begin(), dst.coverage.end(), 0);
        dst.rowShown.fill(0);
    }
    dirty = true;
}

void VideoMemory::dropLayers() {
    for (auto& l : layers) l.drop();
    dirty = true;
}

const HiResLayer* VideoMemory::displayedLayer() const {
    if (displayStart == kPageBase[0] && layers[0].active) return &layers[0];
    if (displayStart == kPageBase[1] && layers[1].active) return &layers[1];
    return nullptr;
}

// Any layer other than layers[1] gets base 0.
int VideoMemory::layerBase(const HiResLayer& l) const { return &l == &layers[1] ? int(kPageBase[1]) : 0; }

VideoMemory& videoMemory() {
    static VideoMemory vm;
    return vm;
}

}  // namespace mt
