#pragma once
// Checks for the drawing entry points: page 0 cleared between inputs, and
// nothing written outside a rectangle, both a row at a time (a pixel loop
// over the page would cost more than the drawing).
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/gfx/gfx.h"

namespace fz {

inline void clearPage(mt::Gfx& g) {
    for (int y = 0; y < mt::Gfx::kPageH; ++y) std::memset(g.pages[0].row(y), 0, mt::Gfx::kPageW);
}

// True when page 0 holds nothing but zero outside x0..x1, y0..y1 (inclusive).
inline bool onlyInside(mt::Gfx& g, int x0, int y0, int x1, int y1) {
    static const uint8_t zero[mt::Gfx::kPageW] = {};
    for (int y = 0; y < mt::Gfx::kPageH; ++y) {
        const uint8_t* row = g.pages[0].row(y);
        if (y < y0 || y > y1) {
            if (std::memcmp(row, zero, mt::Gfx::kPageW) != 0) return false;
            continue;
        }
        const int left = std::clamp(x0, 0, mt::Gfx::kPageW), right = std::clamp(x1 + 1, 0, mt::Gfx::kPageW);
        if (std::memcmp(row, zero, size_t(left)) != 0) return false;
        if (std::memcmp(row + right, zero, size_t(mt::Gfx::kPageW - right)) != 0) return false;
    }
    return true;
}

}  // namespace fz
