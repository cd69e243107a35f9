// Lines, rectangle outlines and filled circles of the original graphics
// library, stepper for stepper: 2.14 fixed-point line slopes, the line
// clippers that move an endpoint and start over, and the original's midpoint
// circle with its own error increments. The renderer and the HUD depend on
// the exact pixels, so the rounding below is the original's, not textbook.
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/gfx/gfx.h"

namespace mt {

namespace {

// The clippers give up after this many endpoint moves and draw nothing.
constexpr int kClipPasses = 16;

// 64-bit products that saturate instead of overflowing: coordinates far
// outside the 16-bit range of the original calls must not become undefined
// behaviour. In range, these are plain products.
int64_t mulSat(int64_t a, int64_t b) {
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max() / 2;
    if (a == 0 || b == 0) return 0;
    const int64_t ma = a < 0 ? -a : a, mb = b < 0 ? -b : b;
    if (ma > kMax / mb) return ((a < 0) != (b < 0)) ? -kMax : kMax;
    return a * b;
}

int64_t abs64(int64_t v) { return v < 0 ? -v : v; }

int toInt(int64_t v) {
    return int(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Bits 14-15 of a 2.14 accumulator: the stepper moves one pixel whenever
// they change.
uint32_t wholeBits(uint32_t a) { return (a >> 14) & 3; }

}  // namespace

void Gfx::line(int x1, int y1, int x2, int y2, uint16_t colourWord) {
    beginColor(colourWord);
    const int64_t adx = abs64(int64_t(x2) - x1), ady = abs64(int64_t(y2) - y1);
    if (ady < adx)
        lineXMajor(x1, y1, x2, y2);
    else
        lineYMajor(x1, y1, x2, y2);
}

void Gfx::vline(int x, int y1, int y2, uint16_t colourWord) {
    beginColor(colourWord);
    lineYMajor(x, y1, x, y2);
}

void Gfx::lineYMajor(int x1, int y1, int x2, int y2) {
    int64_t p[2][2] = {{x1, y1}, {x2, y2}};
    for (int pass = 0; pass < kClipPasses; ++pass) {
        // Equal rows keep the second pair on top, as the original's compare does.
        int64_t* top = p[0][1] < p[1][1] ? p[0] : p[1];
        int64_t* bot = top == p[0] ? p[1] : p[0];
        if (clipY1 < top[1] || clipY0 > bot[1]) return;

        int64_t dx = bot[0] - top[0], dy = bot[1] - top[1];
        if (abs64(dx) > 0x3FFF || abs64(dy) > 0x3FFF) {
            dx >>= 1;
            dy >>= 1;
        }
        const int64_t slope = dy ? (mulSat(dx, 32768) + dy) / (2 * dy) : 0;

        if (top[1] < clipY0) {
            top[0] += mulSat(clipY0 - top[1], slope) >> 14;
            top[1] = clipY0;
            continue;
        }
        if (bot[1] > clipY1) {
            bot[0] += mulSat(clipY1 - bot[1], slope) >> 14;
            bot[1] = clipY1;
            continue;
        }
        if ((top[0] > clipX1 && bot[0] > clipX1) || (top[0] < clipX0 && bot[0] < clipX0)) return;
        if (slope != 0) {
            auto moveTo = [&](int64_t* end, int64_t col) {
                end[1] += (mulSat(col - end[0], 65536) / slope) >> 2;
                end[0] = col;
            };
            if (top[0] < clipX0) {
                moveTo(top, clipX0);
                continue;
            }
            if (bot[0] < clipX0) {
                moveTo(bot, clipX0);
                continue;
            }
            if (top[0] > clipX1) {
                moveTo(top, clipX1);
                continue;
            }
            if (bot[0] > clipX1) {
                moveTo(bot, clipX1);
                continue;
            }
        }

        // Rows are inside the clip now; columns are tested pixel by pixel.
        const int dir = slope > 0 ? 1 : -1;
        uint32_t acc = uint32_t(top[0] * 16384 + 8191);
        uint32_t prev = wholeBits(acc);
        int x = int(top[0]);
        for (int row = int(top[1]); row <= int(bot[1]); ++row) {
            if (wholeBits(acc) != prev) x += dir;
            prev = wholeBits(acc);
            if (x >= clipX0 && x <= clipX1) plot(x, row);
            acc += uint32_t(slope);
        }
        return;
    }
}

void Gfx::lineXMajor(int x1, int y1, int x2, int y2) {
    int64_t p[2][2] = {{x1, y1}, {x2, y2}};
    for (int pass = 0; pass < kClipPasses; ++pass) {
        if (abs64(p[0][1] - p[1][1]) >= abs64(p[0][0] - p[1][0])) {
            lineYMajor(toInt(p[0][0]), toInt(p[0][1]), toInt(p[1][0]), toInt(p[1][1]));
            return;
        }
        int64_t* l = p[0][0] < p[1][0] ? p[0] : p[1];
        int64_t* r = l == p[0] ? p[1] : p[0];
        if (clipX1 < l[0] || clipX0 > r[0]) return;

        const int64_t dx = r[0] - l[0], dy = r[1] - l[1];
        // dy is stretched by one so that the row changes come early enough
        // for the last pixel to land exactly on the right end.
        int64_t slope = 0;
        if (dy != 0) {
            const int64_t dy1 = dy > 0 ? dy + 1 : dy - 1;
            if (dx > 0x3FFF || abs64(dy1) > 0x3FFF)
                slope = (mulSat(dy1 >> 1, 32768) + (dx >> 1)) / std::max<int64_t>(2 * (dx >> 1), 1);
            else
                slope = (dy1 * 32768 + dx) / (2 * dx);
        }

        bool moved = false;
        if (l[0] < clipX0) {
            l[1] += mulSat(clipX0 - l[0], slope) >> 14;
            l[0] = clipX0;
            moved = true;
        }
        if (r[0] > clipX1) {
            r[1] += mulSat(clipX1 - r[0], slope) >> 14;
            r[0] = clipX1;
            moved = true;
        }
        if (moved) continue;

        // Rising lines (y grows to the right) enter through the clip's top
        // row and leave through its bottom row; falling ones the other way.
        const bool rising = slope >= 0;
        const int64_t enterRow = rising ? clipY0 : clipY1, leaveRow = rising ? clipY1 : clipY0;
        const bool leftOutside = rising ? l[1] > clipY1 : l[1] < clipY0;
        const bool rightOutside = rising ? r[1] < clipY0 : r[1] > clipY1;
        if (leftOutside || rightOutside) return;
        if (slope != 0) {
            const bool leftBefore = rising ? l[1] < clipY0 : l[1] > clipY1;
            const bool rightAfter = rising ? r[1] > clipY1 : r[1] < clipY0;
            if (leftBefore) {
                l[0] += (mulSat(enterRow - l[1], 65536) / slope) >> 2;
                l[1] = enterRow;
                moved = true;
            }
            if (rightAfter) {
                r[0] += (mulSat(leaveRow - r[1], 65536) / slope) >> 2;
                r[1] = leaveRow;
                moved = true;
            }
            if (moved) continue;
        }

        const int dir = slope > 0 ? 1 : (slope < 0 ? -1 : 0);
        uint32_t acc = uint32_t(l[1] * 16384) & ~0x4000u;
        if (slope < 0) acc |= 0x3FFF;
        int y = int(l[1]);
        const int x0 = int(l[0]), steps = int(dx);
        if (y >= clipY0 && y <= clipY1) plot(x0, y);
        for (int k = 1; k <= steps; ++k) {
            const uint32_t prev = wholeBits(acc);
            acc += uint32_t(slope);
            if (k != steps && wholeBits(acc) != prev) y += dir;
            if (y >= clipY0 && y <= clipY1) plot(x0 + k, y);
        }
        return;
    }
}

void Gfx::rect(int x, int y, int w, int h, uint16_t colourWord) {
    beginColor(colourWord);
    rawSpan(x, x + w - 1, y);
    lineYMajor(x + w - 1, y, x + w - 1, y + h - 1);
    rawSpan(x, x + w - 1, y + h - 1);
    lineYMajor(x, y, x, y + h - 1);
}

void Gfx::fillCircle(int cx, int cy, int r, uint16_t colourWord) {
    if (r < 0) return;
    // The original's radius limit grows with the off-screen target of the
    // high-resolution renderer.
    int limit = 750;
    if (target && target->width > 639) limit = (target->width / 320) * 750;
    if (r >= limit) return;
    if (r == 0) {
        pixel(cx, cy, colourWord);
        return;
    }
    beginColor(colourWord);
    if (r == 1) {
        rawSpan(cx, cx, cy - 1);
        rawSpan(cx - 1, cx + 1, cy);
        rawSpan(cx, cx, cy + 1);
        return;
    }
    if (int64_t(cx) + r < clipX0 || int64_t(cx) - r > clipX1 || int64_t(cy) + r < clipY0 || int64_t(cy) - r > clipY1)
        return;

    const int rowLo = std::max<int64_t>(clipY0, int64_t(cy) - r);
    const int rowHi = std::min<int64_t>(clipY1, int64_t(cy) + r);
    // One left edge per visible row; kept between calls so that drawing
    // allocates only when a taller target than ever before appears.
    static std::vector<int> left;
    if (left.size() < size_t(rowHi - rowLo + 1)) left.resize(size_t(rowHi - rowLo + 1));
    std::fill_n(left.begin(), rowHi - rowLo + 1, 0);
    auto record = [&](int64_t row, int64_t edge) {
        if (row >= rowLo && row <= rowHi) left[size_t(row - rowLo)] = int(edge);
    };

    // Midpoint stepping as the original has it (4x + 5, not 4x + 6).
    int x = 0, y = r, e = 3 - 2 * r;
    for (;;) {
        record(int64_t(cy) + y, int64_t(cx) - x);
        record(int64_t(cy) - y, int64_t(cx) - x);
        record(int64_t(cy) + x, int64_t(cx) - y);
        record(int64_t(cy) - x, int64_t(cx) - y);
        if (e < 0) {
            e += 4 * x + 5;
            ++x;
            if (x >= y) break;
        } else {
            if (y - 1 <= x + 1) {
                ++x;
                --y;
                break;
            }
            e += 4 * (x - y) + 10;
            ++x;
            --y;
        }
    }
    if (x == y) {
        record(int64_t(cy) + y, int64_t(cx) - y);
        record(int64_t(cy) - y, int64_t(cx) - y);
    }
    for (int row = rowLo; row <= rowHi; ++row) {
        const int edge = left[size_t(row - rowLo)];
        rawSpan(edge, toInt(2 * int64_t(cx) - edge), row);
    }
}

}  // namespace mt
