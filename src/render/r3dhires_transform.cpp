// The vertex transform on the layer: the page transform's result in doubles,
// without its 16-bit integer parts, so large layers show no vertex jitter.
#include <algorithm>
#include <array>
#include <cmath>

#include "render/data_segment.h"
#include "render/model_draw.h"
#include "render/r3dhires.h"
#include "render/r3dmath.h"
#include "render/xform.h"

namespace mt::render {

namespace {

using Mat = std::array<double, 9>;
using Vec = std::array<double, 3>;

constexpr uint8_t kLayerOriginParent = 255;
constexpr double kSlotLimit = 2e9;  // 16.16 slot values stay well inside int32
constexpr Mat kIdentity = {1, 0, 0, 0, 1, 0, 0, 0, 1};

Mat toDoubles(const Mat3& m) {
    Mat r;
    for (size_t i = 0; i < 9; ++i) r[i] = m.e[i] / 16384.0;
    return r;
}

// a x b
Mat mul(const Mat& a, const Mat& b) {
    Mat r{};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            r[3 * i + j] = a[3 * i] * b[j] + a[3 * i + 1] * b[3 + j] + a[3 * i + 2] * b[6 + j];
    return r;
}

Vec apply(const Mat& m, const Vec& v) {
    return {m[0] * v[0] + m[1] * v[1] + m[2] * v[2], m[3] * v[0] + m[4] * v[1] + m[5] * v[2],
            m[6] * v[0] + m[7] * v[1] + m[8] * v[2]};
}

int32_t toSlot(double v) { return int32_t(std::lround(std::clamp(v * 65536.0, -kSlotLimit, kSlotLimit))); }

double fromSlot(int32_t v) { return v / 65536.0; }

// The object's position relative to the camera in the record's shifted
// model units, when the model being drawn belongs to an object; else the
// record's own camera-space position.
Vec translation(const HiFrame& f, const Mat& camera) {
    const DrawState& d = drawState();
    if (d.object && d.object->model) {
        const game::Obj3D& o = *d.object;
        const double k = std::ldexp(1.0, d.shift - 8 - d.object->model->scaleExp);
        return apply(camera, {(double(o.x) - f.camX) * k, (double(o.y) - f.camY) * k, (double(o.z) - f.camZ) * k});
    }
    const int32_t* origin = xform().origin;
    return {fromSlot(origin[0]), fromSlot(origin[1]), fromSlot(origin[2])};
}

struct Placer {
    const LodModel& lod;
    std::array<Vec, kVertexSlots>& v;
    Vec t;
    double unit;
    int count;

    // Vertices first..last (clamped to the slots the LOD has) through m.
    void place(int first, int last, const Mat& m) const {
        const int end = std::min(last, count - 1);
        for (int i = std::max(first, 0); i <= end; ++i) {
            const VertexRecord& rec = lod.verts[size_t(i)];
            // Parents past the slots hang on the origin, as in the page transform.
            const Vec& p = rec.parent == kLayerOriginParent || rec.parent >= kVertexSlots ? t : v[rec.parent];
            const Vec o = apply(m, {unit * rec.offset[0], unit * rec.offset[1], unit * rec.offset[2]});
            v[size_t(i)] = {p[0] + o[0], p[1] + o[1], p[2] + o[2]};
        }
    }
};

}  // namespace

void HiFrame::transform(const LodModel& lod) const {
    const XformState& xf = xform();
    const Mat camera = toDoubles(xf.camera);
    const bool rotated = xf.objectRotated();
    const Mat object = rotated ? toDoubles(xf.object) : kIdentity;
    const Mat m = rotated ? mul(camera, object) : camera;

    VertexSlots& slots = vertexSlots();
    const int count = std::min({lod.vertCount, int(lod.verts.size()), kVertexSlots});
    // Parents not placed by this model read what their slots hold, as in the page transform.
    static std::array<Vec, kVertexSlots> v;
    for (int i = 0; i < count; ++i) {
        const VertexSlot& s = slots[size_t(i)];
        v[size_t(i)] = {fromSlot(s.x), fromSlot(s.y), fromSlot(s.z)};
    }
    const Placer placer{lod, v, translation(*this, camera), std::ldexp(1.0, xf.shift), count};
    placer.place(0, lod.lastStatic, m);

    uint8_t* base = dsImage();
    const DsView ds(base);
    for (const PartRef& part : lod.parts) {
        const int h = base ? int16_t(ds.w(part.record)) : 0;
        const int p = base ? int16_t(ds.w(uint16_t(part.record + 2))) : 0;
        const int r = base ? int16_t(ds.w(uint16_t(part.record + 4))) : 0;
        if (h == 0 && p == 0 && r == 0) {
            placer.place(part.first, part.last, m);
            continue;
        }
        const Mat turn = toDoubles(mathRotMatrix(angleWrap(h), angleWrap(p), angleWrap(r)));
        placer.place(part.first, std::min<int>(part.last, kVertexSlots - 1),
                     mul(camera, rotated ? mul(object, turn) : turn));
    }

    for (int i = 0; i < count; ++i) {
        VertexSlot& s = slots[size_t(i)];
        s.x = toSlot(v[size_t(i)][0]);
        s.y = toSlot(v[size_t(i)][1]);
        s.z = toSlot(v[size_t(i)][2]);
    }
}

}  // namespace mt::render
