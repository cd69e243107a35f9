// The per-frame view set-up: camera, projection view and the cached values
// that depend on the zoom, the view size and the camera angles.
#include <algorithm>
#include <cstdlib>

#include "platform/gfx/gfx.h"
#include "platform/base/settings.h"
#include "render/clip_frustum.h"
#include "render/fixed16.h"
#include "render/project.h"
#include "render/r3dhires.h"
#include "render/view.h"
#include "render/xform.h"

namespace mt::render {

namespace {

// Product of two Q14 values back in Q14.
int32_t mulQ14(int32_t a, int32_t b) { return (a * b) >> 14; }
// The vertical aspect applied to a camera-matrix entry.
int32_t aspect(int32_t e) { return ((e >> 1) * kQ15Aspect) >> 14; }

// The angle of the inverse rotation brought into 0..2879.
int negAngle(int a) { return a <= 0 ? -a : kAngleTurn - a; }

// a / b in 16.16 through mathFdiv for unsigned operands. mathFdiv halves both
// until b fits in 16 bits; halving them first while either would not pass as
// a signed 32-bit value changes nothing but keeps zoom 15 (2^31) correct.
int32_t ratio(uint32_t a, uint32_t b) {
    while ((a > 0x7FFFFFFFu || b > 0x7FFFFFFFu) && b > 65535) {
        a >>= 1;
        b >>= 1;
    }
    return mathFdiv(int32_t(a), int32_t(b));
}

int16_t clampS16(int64_t v) { return int16_t(std::clamp<int64_t>(v, INT16_MIN + 1, INT16_MAX)); }
int32_t clampS32(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

void viewUpdateNormals() {
    ViewState& v = viewState();
    const std::array<int, 3> key{v.viewW, v.viewH, v.zoom};
    if (key == v.normKey) return;
    v.normKey = key;
    const uint32_t V = 1u << v.zoom;
    const uint32_t hw = uint32_t(std::max(v.viewW, 0) / 2), hh = uint32_t(std::max(v.viewH, 0) / 2);
    // V * V <= 2^30 for the zooms the projection holds, so the sums stay in 32 bits.
    const uint32_t l1 = mathSqrtLong(int32_t(std::min<uint64_t>(uint64_t(V) * V + uint64_t(hw) * hw, INT32_MAX)));
    const uint32_t l2 = mathSqrtLong(int32_t(std::min<uint64_t>(uint64_t(V) * V + uint64_t(hh) * hh, INT32_MAX)));
    v.normA = ratio(V << 16, l1) >> 2;
    v.normB = ratio(std::min(hw, 0xFFFFu) << 16, l1) >> 2;
    v.normG = ratio(V << 16, l2) >> 2;
    v.normH = ratio(std::min(hh, 0xFFFFu) << 16, l2) >> 2;
}

void viewUpdateMatrices() {
    ViewState& v = viewState();
    const std::array<int32_t, 3> key{v.heading, v.pitch, v.roll};
    if (key == v.matKey) return;
    v.matKey = key;
    const int h = negAngle(v.heading), p = negAngle(v.pitch), r = negAngle(v.roll);
    const int32_t hs = mathSin(h), hc = mathCos(h), ps = mathSin(p), pc = mathCos(p), rs = mathSin(r), rc = mathCos(r);
    const int32_t psrs = mulQ14(ps, rs), rcps = mulQ14(rc, ps);
    const int32_t row0[3] = {mulQ14(hc, rc) + mulQ14(hs, psrs), mulQ14(rs, pc), mulQ14(hc, psrs) - mulQ14(rc, hs)};
    const int32_t row1[3] = {mulQ14(hs, rcps) - mulQ14(hc, rs), mulQ14(rc, pc), mulQ14(hs, rs) + mulQ14(hc, rcps)};
    const int32_t row2[3] = {mulQ14(hs, pc), -ps, mulQ14(pc, hc)};
    for (int c = 0; c < 3; ++c) {
        v.camera.e[size_t(c)] = s16(row0[c]);
        v.camera.e[size_t(3 + c)] = s16(aspect(row1[c]));
        v.camera.e[size_t(6 + c)] = s16(row2[c]);
        v.inverse.e[size_t(3 * c)] = s16(row0[c]);
        v.inverse.e[size_t(3 * c + 1)] = s16(row1[c]);
        v.inverse.e[size_t(3 * c + 2)] = s16(row2[c]);
    }
    const int32_t pr[9] = {rc, mulQ14(rs, pc), mulQ14(rs, ps), aspect(-rs), aspect(mulQ14(rc, pc)), aspect(mulQ14(rc, ps)),
                           0,  -ps,         pc};
    for (size_t i = 0; i < 9; ++i) v.pitchRoll.e[i] = s16(pr[i]);
}

void viewUpdateCorners() {
    ViewState& v = viewState();
    const std::array<int, 3> key{v.viewW, v.viewH, v.zoom};
    if (key != v.cornerKey) {
        v.cornerKey = key;
        const auto scaled = [&](int n) { return v.zoom > 9 ? int64_t(n) >> (v.zoom - 9) : int64_t(n) << (9 - v.zoom); };
        // The matrix reads only the 16-bit integer parts; views wider than
        // 32767 units at depth 1024 (zooms below 4) are held at the edge of that range.
        const int64_t w = clampS16(scaled(v.viewW));
        const int64_t hh = clampS16(scaled(v.viewH));
        const int32_t hy = mathFmul(kQ16Unaspect, int32_t(std::min<int64_t>(hh, 28493) << 16));
        const int32_t wx = int32_t(w << 16);
        const int32_t sx[4] = {-wx, wx, -wx, wx}, sy[4] = {hy, hy, -hy, -hy};
        for (int i = 0; i < 4; ++i) {
            v.corners[i][0] = sx[i];
            v.corners[i][1] = sy[i];
            v.corners[i][2] = 1024 << 16;
        }
    }
    bool up = true;
    for (int i = 0; i < 4; ++i) {
        std::copy(v.corners[i], v.corners[i] + 3, v.cornerWorld[i]);
        mathMatVec(std::span<int32_t, 3>(v.cornerWorld[i], 3), v.inverse);
        up = up && hiWord(v.cornerWorld[i][1]) > 10;
    }
    v.skyOnly = up;
}

void viewUpdateBounds() {
    ViewState& v = viewState();
    const std::array<int, 3> key{v.viewW, v.viewH, v.zoom};
    const auto turned = [](int16_t a, int16_t b) { return std::abs(int(s16(a - b))) > kBoundsTurn; };
    if (key != v.boundsKey || v.boundsAge > kBoundsMaxAge || turned(v.heading, v.boundsHeading) ||
        turned(v.pitch, v.boundsPitch) || turned(v.roll, v.boundsRoll)) {
        v.boundsKey = key;
        v.boundsAge = 0;
        v.boundsCamX = v.camX;
        v.boundsCamZ = v.camZ;
        v.boundsHeading = v.heading;
        v.boundsPitch = v.pitch;
        v.boundsRoll = v.roll;
        int32_t mx0 = 0, mx1 = 0, mz0 = 0, mz1 = 0;
        for (const auto& c : v.cornerWorld) {
            mx0 = std::min(mx0, c[0]);
            mx1 = std::max(mx1, c[0]);
            mz0 = std::min(mz0, c[2]);
            mz1 = std::max(mz1, c[2]);
        }
        // Wider than the 32-bit world only for zooms far below the game's:
        // those bands are held at the ends of the range instead of wrapping.
        for (int k = 0; k < kBoundBands; ++k) {
            BoundBand& b = v.bands[k];
            b.x0 = clampS32(int64_t(v.camX) + (int64_t(mx0 >> 8) << k));
            b.x1 = clampS32(int64_t(v.camX) + (int64_t(mx1 >> 8) << k));
            b.z0 = clampS32(int64_t(v.camZ) + (int64_t(mz0 >> 8) << k));
            b.z1 = clampS32(int64_t(v.camZ) + (int64_t(mz1 >> 8) << k));
        }
        return;
    }
    ++v.boundsAge;
    const int64_t dx = int64_t(v.camX) - v.boundsCamX, dz = int64_t(v.camZ) - v.boundsCamZ;
    if (dx > kBoundsMove || dx < -kBoundsMove) {
        for (BoundBand& b : v.bands) {
            b.x0 = clampS32(b.x0 + dx);
            b.x1 = clampS32(b.x1 + dx);
        }
        v.boundsCamX = v.camX;
    }
    if (dz > kBoundsMove || dz < -kBoundsMove) {
        for (BoundBand& b : v.bands) {
            b.z0 = clampS32(b.z0 + dz);
            b.z1 = clampS32(b.z1 + dz);
        }
        v.boundsCamZ = v.camZ;
    }
}

void viewSetUp(int32_t x, int32_t y, int32_t z, int heading, int pitch, int roll, int viewX, int viewY, int viewW,
               int viewH, int zoom) {
    ViewState& v = viewState();
    v.camX = x;
    v.camY = y;
    v.camZ = z;
    v.heading = s16(heading);
    v.pitch = s16(pitch);
    v.roll = s16(roll);
    v.viewX = viewX;
    v.viewY = viewY;
    v.viewW = viewW;
    v.viewH = viewH;
    v.viewY1 = viewY + viewH - 1;
    v.cx = u16(2 * viewX + viewW - 1) >> 1;
    v.cy = u16(2 * viewY + viewH - 1) >> 1;

    XformState& xf = xform();
    xf.camHeading = v.heading;
    xf.camPitch = v.pitch;
    xf.camRoll = v.roll;
    RenderContext& ctx = renderContext();
    ctx.camX = x;
    ctx.camY = y;
    ctx.camZ = z;
    gfx().setClip(viewX, viewY, viewW, viewH);

    v.workArea = enhancedPreset() ? kWorkAreaEnhanced : kWorkAreaOriginal;
    v.viewListLimit = enhancedPreset() ? kViewListEnhanced : kViewListOriginal;

    // The projection holds the zoom to the shifts its 32-bit products allow;
    // the layer frame projects with the same zoom.
    projSetView(v.cx, v.cy, zoom);
    v.zoom = frameZoom();
    ProjView& pv = projView();
    pv.camX = x;
    pv.camY = y;
    pv.camZ = z;

    HiFrame& hf = hiFrame();
    hf.begin(viewX, viewY, viewW, viewH, v.cx, v.cy, v.zoom, x, y, z, renderContext().hudOverScene);
    v.layer = hf.active;
    if (hf.active) {
        v.viewY = hf.pageY;
        v.viewW = hf.pageW;
        v.viewH = hf.pageH;
        v.viewY1 = v.viewY + v.viewH - 1;
    }

    viewUpdateNormals();
    viewUpdateMatrices();
    xf.camera = v.camera;
    viewUpdateCorners();
    viewUpdateBounds();
    frustumUpdate(v.viewW, v.viewH, v.zoom);
}

}  // namespace mt::render
