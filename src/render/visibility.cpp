// The visibility test of one object: distance and LOD, the world-bounds
// bands, its camera-space position and scale, and the side planes of the view.
#include "render/visibility.h"

#include <algorithm>
#include <cstdlib>

#include "platform/base/settings.h"
#include "render/fixed16.h"
#include "render/world.h"

namespace mt::render {

namespace {

constexpr uint64_t kUnlimited = ~uint64_t(0);

bool enhanced() { return enhancedPreset(); }

// A LOD or cull distance under the draw-distance setting (percent; 0 = the whole world).
uint64_t scaledDistance(uint16_t d) {
    if (!enhanced() || d == 0) return d;
    const uint64_t u = uint64_t(std::max(settings().draw_distance, 0));
    if (u == 0 || uint64_t(d) * u >= 0x6400000000ull) return kUnlimited;
    return (uint64_t(d) * u / 4) / 25;
}

void cull(game::Obj3D* obj) {
    ++renderStats().culledDistance;
    obj->flags |= game::kObjSkipOnce;
}

// Step 5: false when the object lies outside the band of the world-bounds
// cache that its far class selects.
bool insideBounds(const game::Obj3D* obj, const game::ModelDesc& m) {
    int v = std::max<int>(m.farClass, 10);
    if (enhanced()) {
        const int u = settings().draw_distance;
        if (u == 0) return true;
        for (int64_t reach = 100; reach < u; reach *= 2) ++v;
        if (v > 19) return true;
    }
    const BoundBand& b = viewState().bands[v - 10];
    const int64_t r = m.boundRadius;
    return !(obj->x + r < b.x0 || b.x1 < obj->x - r || obj->z + r < b.z0 || b.z1 < obj->z - r);
}

// The original's shift: the smallest scale that keeps the largest offset plus
// the radius inside 14 bits.
int shiftFor(uint32_t m) {
    int n = 13;
    for (uint32_t limit = 1; n > 0 && m > limit; limit = limit * 2 + 1) --n;
    return n;
}

// Step 6, original preset: offsets in the model's units, scaled by 2^N, turned
// into camera space with 32-bit registers.
void placeOriginal(const game::Obj3D* obj, const game::ModelDesc& m, RenderRec& rec) {
    const ViewState& v = viewState();
    int32_t d[3] = {sub32(obj->x, v.camX), sub32(obj->y, v.camY), sub32(obj->z, v.camZ)};
    const int k = m.scaleExp;
    for (int32_t& c : d) {
        if (k == 0)
            c = shl(c, 8);
        else if (k < 0)
            c = k < -31 ? 0 : shl(shl(c, -k), 8);
        else
            c = shl(sar(c, std::min(k, 31)), 8);
    }
    uint32_t ored = 0;
    for (int32_t c : d) ored |= uint32_t(std::abs(hiWord(c)));
    // The sum wraps at 16 bits in the original; it is held at 0xFFFF instead
    // so a far object gets the smallest scale, not the largest.
    const uint32_t mag = std::min<uint32_t>((ored & 0xFFFF) + uint32_t(m.radius) + 1, 0xFFFF);
    const int n = shiftFor(mag);
    for (int32_t& c : d) c = shl(c, n);
    mathMatVec(std::span<int32_t, 3>(d, 3), v.camera);
    rec.x = int16_t(hiWord(d[0]));
    rec.y = int16_t(hiWord(d[1]));
    rec.z = int16_t(hiWord(d[2]));
    rec.shift = uint8_t(n);
}

int64_t shift64(int64_t v, int n) {
    if (n >= 0) {
        // Scale exponents of real models are small; beyond 30 the value is held.
        if (n > 30) n = 30;
        return v * (int64_t(1) << n);
    }
    return n <= -63 ? (v < 0 ? -1 : 0) : v >> -n;
}

// Step 6, enhanced preset: the same in 64 bits, where far objects get
// negative shifts instead of wrapping.
void placeEnhanced(const game::Obj3D* obj, const game::ModelDesc& m, RenderRec& rec) {
    const ViewState& v = viewState();
    int64_t d[3] = {int64_t(obj->x) - v.camX, int64_t(obj->y) - v.camY, int64_t(obj->z) - v.camZ};
    for (int64_t& c : d) c = shift64(c, 8 - m.scaleExp);
    int64_t ored = 0;
    for (int64_t c : d) ored |= (c < 0 ? -c : c) >> 16;
    const int64_t mag = std::max<int64_t>(ored + m.radius + 1, 1);
    int bits = 0;
    while (bits < 63 && (mag >> bits) != 0) ++bits;
    const int n = 14 - bits;
    int32_t c32[3];
    for (int i = 0; i < 3; ++i) c32[i] = int32_t(std::clamp<int64_t>(shift64(d[i], n), INT32_MIN, INT32_MAX));
    mathMatVec(std::span<int32_t, 3>(c32, 3), v.camera);
    rec.x = int16_t(hiWord(c32[0]));
    rec.y = int16_t(hiWord(c32[1]));
    rec.z = int16_t(hiWord(c32[2]));
    rec.shift = uint8_t(n);
}

// Step 8: the object's sphere against the four side planes of the view.
bool insidePyramid(game::Obj3D* obj, const game::ModelDesc& m, RenderRec& rec) {
    const ViewState& v = viewState();
    const int n = enhanced() ? int(int8_t(rec.shift)) : rec.shift;
    const int32_t radius = m.radius, vRadius = m.vRadius;
    int32_t top, bottom, left, right;
    if (!enhanced()) {
        if (s16((rec.z >> n) + radius) < 0) {
            ++renderStats().culledPyramid;
            return false;
        }
        const auto term = [n](int32_t a, int32_t b) {
            const int32_t p = imul16(int16_t(a), int16_t(b));
            return s16(sar(n > 2 ? sar(p, n - 2) : shl(p, 2 - n), 16));
        };
        top = s16(term(rec.z, v.normH) - term(rec.y, v.normG));
        bottom = s16(term(rec.z, v.normH) + term(rec.y, v.normG));
        left = s16(term(rec.z, v.normB) + term(rec.x, v.normA));
        right = s16(term(rec.z, v.normB) - term(rec.x, v.normA));
    } else {
        const int64_t z = n >= 0 ? int64_t(rec.z) >> n : int64_t(rec.z) << -n;
        if (z + radius < 0) {
            ++renderStats().culledPyramid;
            return false;
        }
        const auto term = [n](int64_t a, int64_t b) {
            const int64_t p = a * b;
            return (n > 2 ? p >> (n - 2) : p * (int64_t(1) << (2 - n))) >> 16;
        };
        top = int32_t(term(rec.z, v.normH) - term(rec.y, v.normG));
        bottom = int32_t(term(rec.z, v.normH) + term(rec.y, v.normG));
        left = int32_t(term(rec.z, v.normB) + term(rec.x, v.normA));
        right = int32_t(term(rec.z, v.normB) - term(rec.x, v.normA));
    }
    if (std::min(top, bottom) < -vRadius || std::min(left, right) < -radius) {
        ++renderStats().culledPyramid;
        return false;
    }
    uint8_t bits = 0;
    if (vRadius >= top) bits |= kClipTop;
    if (vRadius >= bottom) bits |= kClipBottom;
    if (radius >= left) bits |= kClipLeft;
    if (radius >= right) bits |= kClipRight;
    rec.clipBits = bits;
    if (bits) {
        ++renderStats().clipped;
        obj->flags |= game::kObjCrossedEdge;
    } else {
        ++renderStats().inside;
    }
    return true;
}

}  // namespace

bool objVisible(game::Obj3D* obj, RenderRec& rec) {
    if (!(obj->flags & game::kObjShown)) return false;
    if (obj->flags & game::kObjSkipOnce) {
        obj->flags &= uint16_t(~game::kObjSkipOnce);
        return false;
    }
    const ViewState& v = viewState();
    if (v.skyOnly && (obj->flags & game::kObjSkyHidden)) return false;
    if (!obj->model) return false;
    const game::ModelDesc& m = *obj->model;

    rec.depthKey = uint32_t(std::abs(int64_t(obj->x) - v.camX) + std::abs(int64_t(obj->y) - v.camY) +
                            std::abs(int64_t(obj->z) - v.camZ));
    const uint64_t c = rec.depthKey / 65536 + 1;
    const int e =
        int(c <= scaledDistance(m.lodNear)) + int(c <= scaledDistance(m.lodMid)) - int(c > scaledDistance(m.cullDist));
    if (e < 0) {
        cull(obj);
        return false;
    }
    if (!v.retesting && m.farClass <= 19 && !insideBounds(obj, m)) {
        cull(obj);
        return false;
    }
    if (enhanced())
        placeEnhanced(obj, m, rec);
    else
        placeOriginal(obj, m, rec);

    if (obj->flags & game::kObjCrossedEdge) {
        obj->flags &= uint16_t(~game::kObjCrossedEdge);
        rec.clipBits = kClipAll;
    } else if (!insidePyramid(obj, m, rec)) {
        return false;
    }
    rec.lod = m.lod[e];
    return true;
}

}  // namespace mt::render
