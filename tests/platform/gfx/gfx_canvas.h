#pragma once
// A drawing state over its own video memory, for the 2D primitive tests:
// pixels read back as small text pictures.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/gfx/hires_layer.h"
#include "platform/gfx/video_memory.h"

namespace gfxtest {

using Picture = std::vector<std::string>;

struct Canvas {
    mt::VideoMemory vm;
    mt::Gfx g{vm};
    Canvas() { g.init(); }
    uint8_t& at(int x, int y, int page = 0) { return g.pages[page].row(y)[x]; }
    // w x h pixels from (x0, y0): '.' for 0, else the colour's hex digit.
    Picture pic(int w, int h, int x0 = 0, int y0 = 0) {
        Picture out;
        for (int y = y0; y < y0 + h; ++y) {
            std::string row;
            for (int x = x0; x < x0 + w; ++x) row += at(x, y) ? "0123456789ABCDEF"[at(x, y) & 15] : '.';
            out.push_back(row);
        }
        return out;
    }
    int count() {
        int n = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) n += at(x, y) != 0;
        return n;
    }
    // Page `page`'s layer made active and wholly covering the page.
    mt::HiResLayer* coveredLayer(int page) {
        mt::HiResLayer* l = vm.activateLayer(page, 1, false, 320, 200, false);
        std::fill(l->coverage.begin(), l->coverage.end(), 1);
        l->rowShown.fill(1);
        g.refreshCoverage();
        return l;
    }
};

}  // namespace gfxtest
