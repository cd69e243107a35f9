// The horizon fill: the line at infinity of the horizontal plane at the
// world's horizon height, seen through the pitch-roll matrix.
#include "render/horizon.h"

#include <algorithm>
#include <cstdlib>

#include "platform/gfx/gfx.h"
#include "platform/ticker.h"
#include "render/fixed16.h"
#include "render/project.h"
#include "render/r3dhires.h"
#include "render/view.h"
#include "render/world.h"

namespace mt::render {

namespace {

constexpr int kHorizonDepth = 30000;
constexpr int kHorizonRange = 15000;  // a centre farther off the page is not drawn as a line
constexpr int64_t kMaxHalfLength = 15000;

void waitIfAsked(const ViewState& v) {
    if (v.wait) engine::ticker().frameLimitWait();
}

void fillRowsOf(int top, int bottom, uint8_t colour) {
    if (bottom >= top) gfx().fillRows(top, bottom - top + 1, colour);
}

// H: the horizon height seen at depth 30000, recomputed when its key changes.
int32_t horizonValue(ViewState& v, int height) {
    if (v.horizonZoom != v.zoom || v.horizonHeight != height) {
        v.horizonZoom = v.zoom;
        v.horizonHeight = height;
        v.horizonH = v.zoom < 32 ? (height * kHorizonDepth) >> v.zoom : height >> 15;
    }
    return v.horizonH;
}

// A: half the length of the horizon line, long enough to cross the view at any roll.
int32_t halfLength(ViewState& v) {
    if (v.halfW != v.viewW || v.halfH != v.viewH) {
        v.halfW = v.viewW;
        v.halfH = v.viewH;
        // In 64 bits: views taller than 28494 rows (a legal camera field)
        // would overflow. The ends are 16-bit around a centre up to 15000
        // off, widened by 1.15: the length is held where they cannot wrap.
        const int64_t a = std::max((int64_t(v.viewW) * kQ16Aspect) >> 16, (int64_t(v.viewH) * kQ16Unaspect) >> 16);
        v.halfLength = int32_t(std::min<int64_t>(a, kMaxHalfLength));
    }
    return v.halfLength;
}

// Slope of the band in 8.8 columns per row.
int32_t bandSlope(int32_t w, int32_t rows) {
    if (rows == 1) return w << 8;
    const int32_t q = divTrunc(w * 512 + rows, 2 * rows);
    if (fits16(q)) return q;
    return q < 0 ? -0x7FFF : 0x7FFF;
}

}  // namespace

void horizonFill() {
    ViewState& v = viewState();
    const RenderWorld& w = world();
    const uint8_t g = w.groundColour, s = w.skyColour;
    const int top = v.viewY, bottom = v.viewY1;
    const HiFrame& hf = hiFrame();
    if (s == g && g == 255) return;
    int32_t p[3] = {0, shl(horizonValue(v, w.horizonHeight), 16), kHorizonDepth << 16};
    mathMatVec(std::span<int32_t, 3>(p, 3), v.pitchRoll);
    // On the layer the view's page rows are no layer rows: with one colour
    // or two, the layer frame fills its own rectangle.
    if (hf.active) {
        waitIfAsked(v);
        hf.skyGround(p, g, s, v.roll, v.pitch);
        return;
    }
    if (s == g) {
        waitIfAsked(v);
        fillRowsOf(top, bottom, g);
        return;
    }

    const auto single = [&] {
        waitIfAsked(v);
        fillRowsOf(top, bottom, v.pitch < 1440 ? s : g);
    };
    int16_t cx = 0, cy = 0;
    projectPrecise(p, cx, cy);
    if (std::abs(cx) > kHorizonRange || std::abs(cy) > kHorizonRange) return single();

    const int16_t a = int16_t(halfLength(v));
    int16_t e1x = int16_t(cx - a), e1y = cy, e2x = int16_t(cx + a), e2y = cy;
    mathRotate2d(e1x, e1y, cx, cy, -v.roll);
    mathRotate2d(e2x, e2y, cx, cy, -v.roll);
    // The rotation ran in the page's squeezed rows; widen the columns back.
    e1x = s16(cx + hiWord(mul32(e1x - cx, kQ16Unaspect)));
    e2x = s16(cx + hiWord(mul32(e2x - cx, kQ16Unaspect)));

    int32_t r2 = e2y, c2 = e2x;
    if (r2 < cy) {
        r2 = 2 * cy - r2;
        c2 = 2 * cx - c2;
    }
    const int32_t upper = 2 * cy - r2;
    const int32_t rows = r2 - cy;
    const int32_t slope = rows ? bandSlope(c2 - cx, rows) : 0;

    v.splits.fill(0);
    const auto inView = [&](int32_t row) {
        return row >= top && row <= bottom && row >= 0 && row < int32_t(v.splits.size());
    };
    int32_t acc = cx * 256 + 127;
    for (int32_t k = 0; k <= rows; ++k) {
        if (inView(cy + k)) v.splits[size_t(cy + k)] = s16(acc >> 8);
        if (inView(cy - k)) v.splits[size_t(cy - k)] = s16(2 * cx - (acc >> 8));
        acc = add32(acc, slope);
    }
    if (upper > bottom || r2 < top) return single();

    const int32_t first = std::max<int32_t>(top, upper), last = std::min<int32_t>(bottom, r2);
    const bool e1Higher = e1y < e2y;
    const uint8_t ca = e1Higher ? g : s, cb = e1Higher ? s : g;
    const bool inverted = v.pitch > 720 && v.pitch < 2160;
    const bool e = e2x < e1x;
    waitIfAsked(v);
    fillRowsOf(top, first - 1, inverted ? (e ? s : g) : (e ? g : s));
    fillRowsOf(last + 1, bottom, inverted ? (e ? g : s) : (e ? s : g));
    if (first < last) {
        // The split table covers the page's rows; a view reaching past them is cut.
        const int32_t f = std::max(first, 0), l = std::min<int32_t>(last, int32_t(v.splits.size()) - 1);
        if (f <= l) gfx().fillSplitRows(&v.splits[size_t(f)], f, l, inverted ? cb : ca, inverted ? ca : cb);
    } else {
        fillRowsOf(first, first, g);
    }
}

}  // namespace mt::render
