// Page, precise and floating-point projection.
#include "render/project.h"

#include <algorithm>
#include <cmath>

#include "render/fixed16.h"
#include "render/r3dhires.h"
#include "render/xform.h"

namespace mt::render {

namespace {

// Any value outside the signed 16-bit range becomes kProjSaturated, whatever its sign.
int16_t saturate(int64_t v) { return fits16(v) ? int16_t(v) : kProjSaturated; }

// Zero counts as positive: -1 only when exactly one operand is negative.
int signOfQuotient(int64_t n, int64_t d) { return (n < 0) != (d < 0) ? -1 : 1; }

// The original's 8.8 widening for zooms of 6 and more: the integer part in
// the high byte and its own low byte below it.
int32_t widen(int32_t i) { return i * 256 + (i & 255); }

}  // namespace

ProjView& projView() {
    static ProjView v;
    return v;
}

void projSetView(int cx, int cy, int zoom) {
    ProjView& v = projView();
    v.cx = s16(cx);
    v.cy = s16(cy);
    v.zoom = std::clamp(zoom, 0, kMaxZoom);
}

void projectPage(const int32_t* p, int16_t& x, int16_t& y) {
    const ProjView& v = projView();
    // Only the integer parts take part, so the fractions of all three coordinates are dropped.
    const int32_t xi = hiWord(p[0]), yi = hiWord(p[1]), zi = hiWord(p[2]);
    const int a = v.zoom;
    int32_t nx, ny;
    // Zooms up to 5 shift the integer part left. Zooms 6 and 7 widen it and then shift right: xi =
    // 3 at zoom 7 gives 771 >> 1 = 385. Zooms from 8 up widen it and shift left by a - 8.
    if (a <= 5) {
        nx = shl(xi, a);
        ny = shl(yi, a);
    } else if (a < 8) {
        nx = sar(widen(xi), 8 - a);
        ny = zi == 0 ? 0 : sar(widen(yi), 8 - a);
    } else {
        nx = shl(widen(xi), a - 8);
        ny = shl(widen(yi), a - 8);
    }
    int64_t rx, ry;
    if (zi == 0) {
        // Closer than one unit: pushed far off the page by the sign alone.
        rx = p[0] >= 0x10000 ? 10000 : p[0] >= 0 ? v.cx : -10000;
        ry = yi > 0 ? 10000 : yi < 0 ? -10000 : v.cy;
    } else {
        // The quotient is subtracted because page rows grow downward. A quotient too large for 16
        // bits is replaced by 0x7F00, with its sign taken from ny and zi.
        const int32_t qy = divTrunc(ny, zi);
        ry = fits16(qy) ? int64_t(v.cy) - qy : int64_t(v.cy) - int64_t(kProjSaturated) * signOfQuotient(ny, zi);
        int32_t qx = divTrunc(nx, zi);
        // Here the sign of the saturated x comes from the full p[0] and p[2], not from the shifted
        // numerator.
        if (!fits16(qx)) qx = kProjSaturated * signOfQuotient(p[0], p[2]);
        rx = int64_t(v.cx) + qx;
    }
    x = saturate(rx);
    y = saturate(ry);
}

int64_t divPrecise(int32_t a, int32_t b) {
    const int zoom = projView().zoom;
    // The scale shift is 1 for zooms 0 and 1 and at most 14, so zoom 15 still scales by 2^14.
    const int s = zoom < 2 ? 1 : std::min(zoom, 14);
    const bool negative = (a < 0) != (b < 0);
    int64_t d = int64_t(mag32(a)) << s;
    // |INT32_MIN| is taken one short so that doubling E stays inside 32 bits;
    // a zero divisor (which the callers never pass) saturates instead of
    // doubling for ever.
    uint32_t e = std::min(mag32(b), 0x7FFFFFFFu);
    if (e == 0) return a == 0 ? 0 : (negative ? -kProjSaturated : kProjSaturated);
    auto eHigh = [&] { return int16_t(uint16_t(e >> 16)); };
    int i = 0;
    // Each step either doubles E or halves D, and each one halves the quotient. i counts these
    // steps until E's signed high word exceeds D's bits 32..47, and the final loop doubles the
    // result i times to undo them.
    while (!(eHigh() > int16_t(uint16_t(uint64_t(d) >> 32)))) {
        if (eHigh() < 0x4000)
            e <<= 1;
        else
            d >>= 1;
        ++i;
    }
    // Both operands are then shifted together, which leaves the quotient unchanged, until E
    // reaches bit 30 or D's bits from 31 up would pass 0x3FFF. This keeps as many significant bits
    // as possible for the short division.
    while (e <= 0x3FFFFFFFu && int16_t(uint16_t(uint64_t(d) >> 31)) <= 0x3FFF) {
        d <<= 1;
        e <<= 1;
    }
    int64_t f, h;
    // The top 16 bits are taken when E has reached bit 30, and otherwise the top 17 bits, so both
    // operands are reduced by the same shift.
    if (e > 0x3FFFFFFFu) {
        f = d >> 16;
        h = e >> 16;
    } else {
        f = d >> 15;
        h = e >> 15;
    }
    if (h != 0 && fits16(f / h)) f = f / h;
    // Doubling stops at 0x4000, because one more doubling would leave 15 bits. For example, f =
    // 0x3000 with i = 2 becomes 0x6000 and then saturates to 0x7F00.
    for (int k = 0; k < i; ++k) {
        if (f >= 0x4000) {
            f = kProjSaturated;
            break;
        }
        f = s16(2 * f);
    }
    return negative ? -f : f;
}

void projectPrecise(const int32_t* p, int16_t& x, int16_t& y) {
    const ProjView& v = projView();
    int64_t rx, ry;
    // At zero depth each axis moves 0x7F00 from the centre by its sign alone, with y inverted as
    // in the division branch.
    if (p[2] == 0) {
        rx = p[0] > 0 ? v.cx + kProjSaturated : p[0] < 0 ? v.cx - kProjSaturated : v.cx;
        ry = p[1] > 0 ? v.cy - kProjSaturated : p[1] < 0 ? v.cy + kProjSaturated : v.cy;
    } else {
        rx = v.cx + divPrecise(p[0], p[2]);
        ry = v.cy - divPrecise(p[1], p[2]);
    }
    x = saturate(rx);
    y = saturate(ry);
}

void project(const int32_t* p, int16_t& x, int16_t& y) {
    // An active layer takes precedence over the precise switch.
    if (const HiFrame& f = hiFrame(); f.active)
        f.project(p[0], p[1], p[2], x, y);
    else if (projView().precise)
        projectPrecise(p, x, y);
    else
        projectPage(p, x, y);
}

void projectVert(int32_t x, int32_t y, int32_t z, int16_t& sx, int16_t& sy) {
    const int32_t p[3] = {x, y, z};
    project(p, sx, sy);
}

void projectSlot(int i, int16_t& x, int16_t& y) {
    VertexSlot& s = vertexSlots()[size_t(i & (kVertexSlots - 1))];
    // A slot still marked kNotProjected is projected once, and the result is stored in the slot
    // for every later use.
    if (s.px == kNotProjected) {
        const int32_t p[3] = {s.x, s.y, s.z};
        project(p, s.px, s.py);
    }
    x = s.px;
    y = s.py;
}

bool projectWorld(int32_t wx, int32_t wy, int32_t wz, double& x, double& y, double* depth) {
    const ProjView& v = projView();
    const Mat3& m = xform().camera;
    // World positions are 24.8, so the camera offset is divided by 256 into whole units, and each
    // matrix row product is divided by 16384.
    const double d[3] = {(double(wx) - v.camX) / 256.0, (double(wy) - v.camY) / 256.0, (double(wz) - v.camZ) / 256.0};
    auto row = [&](int r) { return (m.at(r, 0) * d[0] + m.at(r, 1) * d[1] + m.at(r, 2) * d[2]) / 16384.0; };
    const double cz = row(2), cy = row(1), cx = row(0);
    // Points less than 0.001 in front are rejected before any division, which also covers points
    // behind the camera.
    if (cz < 0.001) return false;
    if (depth) *depth = cz;
    // The magnification is 2^zoom, the same factor the integer paths apply by shifting.
    const double t = std::ldexp(1.0, v.zoom);
    if (const HiFrame& f = hiFrame(); f.active) {
        x = f.scaleX * t * cx / cz + f.exactCentreX;
        y = f.exactCentreY - t * f.scaleY * cy / cz;
    } else {
        x = v.cx + cx * t / cz;
        y = v.cy - cy * t / cz;
    }
    return true;
}

double frameScaleX() { return hiFrame().active ? hiFrame().scaleX : 1.0; }
double frameScaleY() { return hiFrame().active ? hiFrame().scaleY : 1.0; }

int frameScale() {
    // The larger scale is rounded up, kept at 1 or more, and capped at 65536 before the conversion
    // to int.
    const double s = std::ceil(std::max(frameScaleX(), frameScaleY()));
    return s < 1.0 ? 1 : int(std::min(s, 65536.0));
}

// The layer centre is the rounded one, so it can differ from exactCentreX by up to half a pixel.
int projectionCentreX() { return hiFrame().active ? hiFrame().centreX : projView().cx; }

int frameZoom() { return projView().zoom; }

}  // namespace mt::render
