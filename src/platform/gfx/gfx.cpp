// Pages, clip rectangle, colour word and coverage clearing of the 2D state.
#include "platform/gfx/gfx.h"

#include <algorithm>
#include <cstring>

#include "platform/gfx/hires_layer.h"
#include "platform/gfx/video_memory.h"

namespace mt {

// Binds the state to the given video memory; the default constructor below uses the global
// videoMemory().
Gfx::Gfx(VideoMemory& vm) : vm_(vm) {}
Gfx::Gfx() : Gfx(videoMemory()) {}

Gfx& gfx() {
    static Gfx g;
    return g;
}

void Gfx::init() {
    for (int i = 0; i < 2; ++i) {
        Bitmap& p = pages[i];
        p.page = true;
        p.width = kPageW;
        p.height = kPageH;
        p.stride = kPageW / 4;
        p.rowBytes = kPageW;
        // Each page's pixels point into the shared video memory at its own kPageLinear offset, so
        // clearing or copying that memory changes what the pages show.
        p.pixels = vm_.mem.data() + kPageLinear[i];
    }
    std::fill(vm_.mem.begin(), vm_.mem.end(), 0);
    drawPage = 0;
    displayPage = 0;
    vm_.displayStart = kPageLinear[0];
    vm_.dirty = true;
    layer = vm_.layer(0);
    setClip(0, 0, kPageW, kPageH);
    // A pattern byte of 0xFF in the high byte lets patternAllows pass every pixel.
    color = 0xFF00;
}

void Gfx::initPages() {
    setDrawPage(1);
    setDisplayPage(0);
}

void Gfx::setDrawPage(int n) {
    drawPage = n & 1;
    layer = vm_.layer(drawPage);
}

void Gfx::setDisplayPage(int n) {
    displayPage = n & 1;
    vm_.displayStart = kPageLinear[displayPage];
    vm_.dirty = true;
}

// The page shown becomes the one drawn on and the other is shown: with page 0 displayed, drawing
// moves to 0 and page 1 is displayed.
void Gfx::flip(bool show, bool wait) {
    if (!show) return;
    const int shown = displayPage;
    setDrawPage(shown);
    setDisplayPage(shown ^ 1);
    vm_.present(true);
    if (wait && frameWait) frameWait();
}

void Gfx::copyPage(int from, int to) {
    // The full-screen clip, whatever the target: the original reset it here.
    clipX0 = clipY0 = 0;
    clipX1 = kPageW - 1;
    clipY1 = kPageH - 1;
    clipW = kPageW;
    clipH = kPageH;
    clipCX = 159;
    clipCY = 99;
    from &= 1;
    to &= 1;
    if (from != to)
        std::memcpy(vm_.mem.data() + kPageLinear[to], vm_.mem.data() + kPageLinear[from], size_t(kPageW) * kPageH);
    vm_.copyLayer(from, to);
    refreshCoverage();
    vm_.dirty = true;
}

HiResLayer* Gfx::layerOf(const Bitmap& bm) {
    // A Bitmap sharing a page's pixel pointer, such as a copy of it, finds that page's layer too.
    for (int i = 0; i < 2; ++i)
        if (&bm == &pages[i] || (bm.pixels && bm.pixels == pages[i].pixels)) return vm_.layer(i);
    return nullptr;
}

void Gfx::refreshCoverage() { layer = vm_.layer(drawPage); }

void Gfx::setClip(int x, int y, int w, int h) {
    // The original took the rectangle unchecked; here it is cut to the
    // surface drawn on, so no caller can make a primitive write outside it.
    const Bitmap& d = dest();
    // 64-bit so x + w cannot overflow. Example: x = -10, w = 30 gives columns 0..19; w = 0 gives
    // x1 = x0 - 1, so clipW is 0.
    const int64_t x0 = std::max<int64_t>(x, 0), y0 = std::max<int64_t>(y, 0);
    const int64_t x1 = std::min<int64_t>(int64_t(x) + w - 1, d.width - 1);
    const int64_t y1 = std::min<int64_t>(int64_t(y) + h - 1, d.height - 1);
    clipX0 = int(x0);
    clipY0 = int(y0);
    clipX1 = int(std::max<int64_t>(x1, x0 - 1));
    clipY1 = int(std::max<int64_t>(y1, y0 - 1));
    clipW = clipX1 - clipX0 + 1;
    clipH = clipY1 - clipY0 + 1;
    clipCX = uint16_t(2 * clipX0 + clipW - 1) >> 1;
    clipCY = uint16_t(2 * clipY0 + clipH - 1) >> 1;
}

// The colour's high byte is the pattern; row parity, flipped by oddLow, picks a nibble. Example:
// 0x5A on an even row with oddLow false uses 0xA, passing x = 0 and refusing x = 1.
bool Gfx::patternAllows(int x, int y, bool oddLow) const {
    const unsigned p = color >> 8;
    if (p == 0xFF) return true;
    const bool high = ((y & 1) != 0) != oddLow;
    const unsigned nibble = high ? (p >> 4) : (p & 15);
    return (nibble >> (3 - (x & 3))) & 1;
}

void Gfx::uncover(HiResLayer* l, int x0, int x1, int y) {
    if (!l || l->coverage.empty() || y < 0 || y >= kPageH) return;
    const int a = std::max(x0, 0), b = std::min(x1, kPageW - 1);
    if (a > b) return;
    std::memset(l->coverageRow(y) + a, 0, size_t(b - a + 1));
    // Only a span covering the whole row clears its shown flag.
    if (x0 <= 0 && x1 > kPageW - 2) l->rowShown[y] = 0;
}

}  // namespace mt
