// The high-resolution frame: where the view lies on the layer, its
// projection, thick lines and dots, and the copy back into the page.
#include "render/r3dhires.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/gfx/hires_layer.h"
#include "platform/gfx/video_memory.h"

namespace mt::render {

namespace {

// The limit serves both as the clamp for projected values and as the off-screen position of
// zero-depth points.
constexpr double kProjLimit = 32000.0;

// Rounded half away from zero after clamping, so no double out of range becomes an int.
int16_t roundClamped(double v) { return int16_t(std::lround(std::clamp(v, -kProjLimit, kProjLimit))); }

int ceilDiv(double a, double b) { return int(std::ceil(a / b)); }

// The last pixel of a run, held where the layer's maps still take it.
int lastOf(int first, int length, int limit) {
    // For example, first 300 and length 50 give 349, which is held at the limit of 320. A zero
    // length starting at 0 gives -1, an empty run.
    return int(std::clamp<int64_t>(int64_t(first) + length - 1, -1, limit));
}

}  // namespace

HiFrame& hiFrame() {
    static HiFrame f;
    return f;
}

void HiFrame::begin(int x, int y, int w, int h, int cx, int cy, int zoomShift, int32_t cameraX, int32_t cameraY,
                    int32_t cameraZ, bool wantFull) {
    // Null in the original preset; an activation that gives no layer leaves
    // the frame on the page as well.
    layer = hiResLayerForDrawPage();
    active = layer != nullptr;
    // fullHeight can only be set while a layer is active.
    fullHeight = active && fullHeightWanted(wantFull);
    viewX = x;
    viewY = y;
    viewW = w;
    viewH = h;
    projCX = cx;
    projCY = cy;
    zoom = zoomShift;
    camX = cameraX;
    camY = cameraY;
    camZ = cameraZ;
    // Without a layer, the page rectangle is the view itself and the layer fields keep their old
    // values.
    if (!active) {
        pageX = x;
        pageY = y;
        pageW = w;
        pageH = h;
        return;
    }
    page = gfx().drawPage;
    const IntRect& area = layer->area;
    // For example, a layer area 1280 pixels wide gives scaleX = 4.0.
    scaleX = area.w / double(kPageW);
    scaleY = area.h / double(kPageH);
    originX = area.x;
    originY = area.y;
    if (fullHeight) {
        viewY = 0;
        viewH = kPageH;
    }
    layer->rectOf(viewX, viewY, lastOf(viewX, viewW, kPageW), lastOf(viewY, viewH, kPageH), true, layerX0, layerY0,
                  layerX1, layerY1);
    // The centre of page pixel cx maps to the centre of a layer pixel. With cx = 159, a scale of 4
    // and origin 0 this gives 159.5 * 4 - 0.5 = 637.5, which rounds to 638.
    exactCentreX = (cx + 0.5) * scaleX + originX - 0.5;
    exactCentreY = (cy + 0.5) * scaleY + originY - 0.5;
    centreX = int(std::lround(exactCentreX));
    centreY = int(std::lround(exactCentreY));

    int x0 = layer->pageX(layerX0), y0 = layer->pageY(layerY0);
    int x1 = layer->pageX(layerX1), y1 = layer->pageY(layerY1);
    // Layer pixels outside the page area get page coordinates beyond 0..319 or 0..199: the
    // overhang is divided by the scale and rounded up. An area starting at x = 80 with layerX0 = 0
    // and scale 4 gives x0 = -20.
    if (layerX0 < area.x) x0 = -ceilDiv(area.x - layerX0, scaleX);
    if (layerY0 < area.y) y0 = -ceilDiv(area.y - layerY0, scaleY);
    if (layerX1 >= area.x + area.w) x1 = kPageW - 1 + ceilDiv(layerX1 + 1 - area.x - area.w, scaleX);
    if (layerY1 >= area.y + area.h) y1 = kPageH - 1 + ceilDiv(layerY1 + 1 - area.y - area.h, scaleY);
    if (fullHeight) {
        // Rows symmetric about the projection centre, as the side planes assume.
        const int half = std::max(y1 - cy, cy - y0);
        y0 = cy - half;
        y1 = cy + half;
    }
    pageX = x0;
    pageY = y0;
    pageW = x1 - x0 + 1;
    pageH = y1 - y0 + 1;
    // Lines and dots are as thick as the smaller scale, rounded, and never thinner than 1: a scale
    // of 3.6 gives 4.
    lineWidth = std::max(1, int(std::lround(std::min(scaleX, scaleY))));
    layerTarget(*layer, target);
}

void HiFrame::beginDraw() {
    if (!active) return;
    Gfx& g = gfx();
    g.target = &target;
    // The layer rectangle is inclusive, hence the + 1 for its width and height.
    g.setClip(layerX0, layerY0, layerX1 - layerX0 + 1, layerY1 - layerY0 + 1);
}

void HiFrame::end() {
    if (!active) return;
    // The frame is marked inactive first, so project() no longer takes the layer path during the
    // copy.
    active = false;
    Gfx& g = gfx();
    g.target = nullptr;
    g.refreshCoverage();
    HiResLayer& l = *layer;
    Bitmap& pg = g.pages[page & 1];
    // The view's rows and columns are clipped to the page before copying.
    const int r0 = std::max(viewY, 0), r1 = int(std::min<int64_t>(int64_t(viewY) + viewH, kPageH));
    const int c0 = std::max(viewX, 0), c1 = int(std::min<int64_t>(int64_t(viewX) + viewW, kPageW));
    for (int r = r0; r < r1; ++r) {
        // A row is marked shown even when no column of it is copied.
        l.rowShown[size_t(r)] = 1;
        if (c0 >= c1) continue;
        // The source row lies midway between this page row's mapped layer row and the next one,
        // capped at the layer's last row; columns are picked the same way.
        const int lr = std::min((l.rowMap[size_t(r)] + l.rowMap[size_t(r) + 1]) / 2, l.height - 1);
        const uint8_t* src = l.row(lr);
        uint8_t* dst = pg.row(r);
        uint8_t* cover = l.coverageRow(r);
        for (int c = c0; c < c1; ++c) {
            cover[c] = 1;
            dst[c] = src[std::min((l.columnMap[size_t(c)] + l.columnMap[size_t(c) + 1]) / 2, l.width - 1)];
        }
    }
    // The fill rectangle is recorded as the layer view, backingMask is cleared, and the video
    // output is marked dirty so it is presented again.
    l.fillX0 = layerX0;
    l.fillY0 = layerY0;
    l.fillX1 = layerX1;
    l.fillY1 = layerY1;
    l.backingMask = 0;
    g.video().dirty = true;
}

void HiFrame::project(int32_t x, int32_t y, int32_t z, int16_t& sx, int16_t& sy) const {
    if (z == 0) {
        // At zero depth each axis goes to ±32000 by its sign, or to the centre when the coordinate
        // is zero; y is inverted.
        sx = x > 0 ? int16_t(kProjLimit) : x < 0 ? int16_t(-kProjLimit) : int16_t(centreX);
        sy = y > 0 ? int16_t(-kProjLimit) : y < 0 ? int16_t(kProjLimit) : int16_t(centreY);
        return;
    }
    // This uses the same 2^zoom, scale and exact centre as projectWorld, but in the caller's
    // integer units.
    const double d = std::ldexp(1.0, zoom);
    sx = roundClamped(d * scaleX * x / z + exactCentreX);
    sy = roundClamped(exactCentreY - d * scaleY * y / z);
}

void HiFrame::line(int x0, int y0, int x1, int y1, uint16_t colour) const {
    const int n = lineWidth;
    // Flat lines are repeated with vertical offsets and steep ones with horizontal offsets,
    // centred on the original line: width 3 gives -1..1 and width 4 gives -1..2.
    const bool flat = std::llabs(int64_t(y1) - y0) < std::llabs(int64_t(x1) - x0);
    for (int i = 0; i < n; ++i) {
        const int f = i - (n - 1) / 2;
        if (flat)
            gfx().line(x0, y0 + f, x1, y1 + f, colour);
        else
            gfx().line(x0 + f, y0, x1 + f, y1, colour);
    }
}

void HiFrame::point(int x, int y, uint16_t colour) const {
    const int n = lineWidth;
    // The dot is an n by n square, centred the same way as the line copies.
    gfx().fillRect(x - (n - 1) / 2, y - (n - 1) / 2, n, n, colour);
}

// This inverts the pixel-centre mapping in begin: with scale 4 and origin 0, layer x 638 gives
// 638.5 / 4 - 0.5 = 159.125, which rounds to 159.
int HiFrame::toPageX(int layerX) const { return roundClamped((layerX - originX + 0.5) / scaleX - 0.5); }
int HiFrame::toPageY(int layerY) const { return roundClamped((layerY - originY + 0.5) / scaleY - 0.5); }

}  // namespace mt::render
