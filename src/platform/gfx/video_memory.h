#pragma once
// The SDL-free half of the emulated VGA: 256 KB of video memory holding the
// two drawing pages (page 0 at 0, page 1 at 0x10000), the 6-bit palette, the
// display start and screen-shake offset that select what the monitor shows,
// the dirty flag, and the two high-resolution layers (one per page).
//
// There is one instance, mt::videoMemory(). mt::Video (video.h, the SDL
// front end) does not keep a copy: it presents from this object, and it
// installs `presentHook` so that page flips present at once. Without the hook
// (tests, headless runs) a flip presents nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/gfx/hires_layer.h"

namespace mt {

class VideoMemory {
   public:
    static constexpr uint32_t kSize = 0x40000;
    static constexpr uint32_t kMask = 0x3FFFF;
    static constexpr uint32_t kPageBase[2] = {0, 0x10000};
    static constexpr int kPageW = 320;
    static constexpr int kPageH = 200;

    VideoMemory();

    std::vector<uint8_t> mem;  // kSize bytes
    std::array<HiResLayer, 2> layers;
    std::array<uint8_t, 768> palette{};
    uint32_t displayStart = 0;
    int32_t shakeOffset = 0;
    bool dirty = true;
    // Filled by mt::Video with its present(force); called by present().
    std::function<void(bool force)> presentHook;

    // Everything back to the start state (memory zeroed, layers dropped,
    // palette black, display start 0, dirty); the hook is kept.
    void reset();

    void present(bool force) {
        if (presentHook) presentHook(force);
    }

    // first clamped to 0..256, count to 0..256 - first; components masked
    // with 0x3F. setPalette marks the display dirty even for count 0.
    void setPalette(const uint8_t* rgb, int first, int count);
    void getPalette(uint8_t* rgb, int first, int count) const;
    // 6-bit component to 8 bits: (v << 2) | (v >> 4).
    static uint8_t expand6to8(uint8_t v) { return uint8_t(((v & 0x3F) << 2) | ((v & 0x3F) >> 4)); }

    // The page pixel the monitor shows at (x, y) of the 320 x 200 screen,
    // display start and shake applied, addresses wrapping.
    uint8_t shownPixel(int x, int y) const {
        return mem[(displayStart + uint32_t(shakeOffset) + uint32_t(y * kPageW + x)) & kMask];
    }

    // Layer operations. `outW` x `outH` is the output size (mt::Video's
    // outputSize(): override, renderer output or 960 x 720, at least
    // 320 x 200); it is used only when scale < 1. Returns the layer of
    // page & 1; keeps its content when nothing changed. Marks dirty.
    HiResLayer* activateLayer(int page, int scale, bool fill, int outW, int outH, bool aspect);
    // The layer of page & 1 when active, else null.
    HiResLayer* layer(int page);
    const HiResLayer* layer(int page) const;
    void copyLayer(int from, int to);
    void dropLayers();
    // Layer 0 when active and the display start is 0, layer 1 when active
    // and the display start is 0x10000, else null.
    const HiResLayer* displayedLayer() const;

    // One layer row as palette indices (out holds layer.width bytes), the
    // page scaled up where the coverage does not show the layer, and the
    // screen shake applied to both. Reads only; safe from worker threads.
    void composeRow(const HiResLayer& layer, int row, uint8_t* out) const;
    // Every row; out holds width * height bytes.
    void composeIndexed(const HiResLayer& layer, uint8_t* out) const;

   private:
    int layerBase(const HiResLayer& layer) const;
};

VideoMemory& videoMemory();

}  // namespace mt
