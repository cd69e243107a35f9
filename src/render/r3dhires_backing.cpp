// The darkened backing the HUD puts behind its texts when it is drawn over
// the 3D view: the layer shows through the panel at 45 % brightness.
#include <algorithm>
#include <array>
#include <cstring>

#include "platform/gfx/hires_layer.h"
#include "platform/gfx/video_memory.h"
#include "render/r3dhires.h"

namespace mt::render {

namespace {



struct DarkTable {
    std::array<uint8_t, 768> palette{};  // the 6-bit palette the mapping was built for
    bool valid = false;
    std::array<uint8_t, 256> mapping{};
};

DarkTable& darkTable() {
    static DarkTable t;
    return t;
}

// Each colour at 45 % to its nearest palette entry, green weighted most as the eye does.
void buildDarkening(DarkTable& t, const std::array<uint8_t, 768>& pal) {
    t.palette = pal;
    t.valid = true;
    for (int j = 0; j < 256; ++j) {
        const int r = pal[size_t(3 * j)] * 45 / 100, g = pal[size_t(3 * j + 1)] * 45 / 100,
                  b = pal[size_t(3 * j + 2)] * 45 / 100;
        int best = 0, bestCost = -1;
        for (int k = 0; k < 256; ++k) {
            const int dr = pal[size_t(3 * k)] - r, dg = pal[size_t(3 * k + 1)] - g, db = pal[size_t(3 * k + 2)] - b;
            const int cost = 2 * dr * dr + 3 * dg * dg + db * db;
            if (bestCost < 0 || cost < bestCost) {
                best = k;
                bestCost = cost;
            }
        }
        t.mapping[size_t(j)] = uint8_t(best);
    }
}

}  // namespace

void hudBackingReset() { darkTable() = DarkTable{}; }

void hudBackingRect(int x, int y, int w, int h, uint8_t level) {
    if (w < 1 || h < 1) return;
    VideoMemory& vm = gfx().video();
    HiResLayer* l = vm.layer(gfx().drawPage);
    if (!l) return;
    // Edges in 64 bits: x + w - 1 of a far rectangle does not wrap.
    const int64_t right = int64_t(x) + w - 1, bottom = int64_t(y) + h - 1;
    const int c0 = std::max(x, 0), c1 = int(std::min<int64_t>(right, kPageW - 1));
    const int r0 = std::max(y, 0), r1 = int(std::min<int64_t>(bottom, kPageH - 1));
    if (c0 <= c1)
        for (int r = r0; r <= r1; ++r) std::memset(l->coverageRow(r) + c0, 1, size_t(c1 - c0 + 1));
    if (level) {
        if (l->backingMask & level) {
            vm.dirty = true;
            return;
        }
        l->backingMask = uint8_t(l->backingMask | level);
    }

    int lx0, ly0, lx1, ly1;
    const auto held = [](int64_t v, int limit) { return int(std::clamp<int64_t>(v, -1, limit)); };
    l->rectOf(held(x, kPageW), held(y, kPageH), held(right, kPageW), held(bottom, kPageH), false, lx0, ly0, lx1, ly1);
    lx0 = std::max(lx0, 0);
    ly0 = std::max(ly0, 0);
    lx1 = std::min(lx1, l->width - 1);
    ly1 = std::min(ly1, l->height - 1);
    if (lx0 > lx1 || ly0 > ly1) return;

    DarkTable& t = darkTable();
    if (!t.valid || t.palette != vm.palette) buildDarkening(t, vm.palette);
    for (int r = ly0; r <= ly1; ++r) {
        uint8_t* row = l->row(r);
        for (int c = lx0; c <= lx1; ++c) row[c] = t.mapping[row[c]];
    }
    vm.dirty = true;
}

}  // namespace mt::render
