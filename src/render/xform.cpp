// The addition-only vertex transform: digit table, static vertices and
// rotated parts.
#include "render/xform.h"

#include <algorithm>

#include "render/data_segment.h"
#include "render/fixed16.h"

namespace mt::render {

namespace {

// What the original stored for "no parent" (the model origin).
constexpr uint8_t kOriginParent = 255;

bool tableKeyMatches(const XformState& s) {
    const int32_t key[6] = {s.camHeading, s.camPitch, s.camRoll, s.objHeading, s.objPitch, s.objRoll};
    return std::equal(std::begin(key), std::end(key), std::begin(s.tableKey));
}

void invalidateTable(XformState& s) { std::fill(std::begin(s.tableKey), std::end(s.tableKey), kNoKey); }

// 16-bit mode: integer parts summed in a 16-bit register; the slot keeps its
// lower word. 32-bit mode: whole 16.16 values.
template <bool Precise>
void transformVertex(XformState& s, VertexSlots& slots, const VertexRecord& rec, int i) {
    // Parents 128..254 would index past the 128 slots; the loader measured
    // such a vertex's offsets from the origin, so the origin is its base.
    const bool fromOrigin = rec.parent == kOriginParent || rec.parent >= kVertexSlots;
    const VertexSlot& parent = slots[fromOrigin ? 0 : rec.parent];
    int32_t base[3];
    if (fromOrigin) {
        std::copy(std::begin(s.origin), std::end(s.origin), base);
    } else {
        base[0] = parent.x;
        base[1] = parent.y;
        base[2] = parent.z;
    }
    int32_t sum[3];
    for (int k = 0; k < 3; ++k) sum[k] = Precise ? base[k] : hiWord(base[k]);
    for (int c = 0; c < 3; ++c) {
        for (int b = 0; b < 15; ++b) {
            const int d = rec.digits[c][b];
            if (d == 0) continue;
            // Only the enhanced preset's negative shifts reach below an axis
            // block: such a digit is worth less than one unit and adds nothing
            // rather than a row of the axis before.
            if (s.shift + b < 0) continue;
            const int row = kDigitRows * c + s.shift + b;
            if (row >= 3 * kDigitRows) continue;  // past the run: adds nothing
            for (int k = 0; k < 3; ++k) {
                if constexpr (Precise)
                    sum[k] = add32(sum[k], mul32(d, s.table[row][k]));
                else
                    sum[k] = s16(sum[k] + d * hiWord(s.table[row][k]));
            }
        }
    }
    VertexSlot& out = slots[size_t(i)];
    int32_t* dst[3] = {&out.x, &out.y, &out.z};
    for (int k = 0; k < 3; ++k) *dst[k] = Precise ? sum[k] : makeLong(sum[k], loWord(*dst[k]));
}

void transformRange(XformState& s, const LodModel& lod, int first, int last) {
    VertexSlots& slots = vertexSlots();
    const int end = std::min({last + 1, lod.vertCount, kVertexSlots, int(lod.verts.size())});
    for (int i = std::max(first, 0); i < end; ++i) {
        if (lod.precise)
            transformVertex<true>(s, slots, lod.verts[size_t(i)], i);
        else
            transformVertex<false>(s, slots, lod.verts[size_t(i)], i);
    }
}

void transformPart(XformState& s, const LodModel& lod, const PartRef& part) {
    uint8_t* ds = dsImage();
    const DsView view(ds);
    const int16_t h = ds ? int16_t(view.w(part.record)) : 0;
    const int16_t p = ds ? int16_t(view.w(uint16_t(part.record + 2))) : 0;
    const int16_t r = ds ? int16_t(view.w(uint16_t(part.record + 4))) : 0;
    const bool rotated = h != 0 || p != 0 || r != 0;
    const Mat3 saved = s.object;
    if (rotated) {
        Mat3 m = mathRotMatrix(h, p, r);
        if (s.objectRotated()) mathMatMul(m, s.object);
        s.object = m;
        // A heading of "none" makes the table build apply the part matrix
        // even to an unrotated object.
        const int16_t heading = s.objHeading;
        s.objHeading = int16_t(-1);
        xfBuildTable();
        s.objHeading = heading;
    }
    if (part.last >= part.first) transformRange(s, lod, part.first, part.last);
    if (rotated) {
        s.object = saved;
        invalidateTable(s);
    }
}

}  // namespace

XformState& xform() {
    static XformState s;
    return s;
}

VertexSlots& vertexSlots() {
    static VertexSlots slots;
    return slots;
}

void xfInvalidate() {
    XformState& s = xform();
    invalidateTable(s);
    std::fill(std::begin(s.objKey), std::end(s.objKey), kNoKey);
}

void xfSetObjectAngles(int16_t heading, int16_t pitch, int16_t roll) {
    XformState& s = xform();
    s.objHeading = heading;
    s.objPitch = pitch;
    s.objRoll = roll;
    if (!s.objectRotated()) return;
    if (s.objKey[0] == heading && s.objKey[1] == pitch && s.objKey[2] == roll) return;
    s.object = mathRotMatrix(heading, pitch, roll);
    s.objKey[0] = heading;
    s.objKey[1] = pitch;
    s.objKey[2] = roll;
}

void xfBuildTable() {
    XformState& s = xform();
    for (int c = 0; c < 3; ++c) {
        int32_t v[3] = {0, 0, 0};
        v[c] = kAxisUnit;
        if (s.objectRotated()) mathMatVec(v, s.object);
        mathMatVec(v, s.camera);
        int32_t(*rows)[3] = &s.table[kDigitRows * c];
        for (int k = 0; k < 3; ++k) {
            rows[14][k] = v[k];
            rows[15][k] = 0;
            for (int r = 0; r < 14; ++r) rows[r][k] = shl(sar(hiWord(v[k]), 14 - r), 16);
        }
    }
    const int32_t key[6] = {s.camHeading, s.camPitch, s.camRoll, s.objHeading, s.objPitch, s.objRoll};
    std::copy(std::begin(key), std::end(key), s.tableKey);
}

void xfTransform(const LodModel& lod) {
    XformState& s = xform();
    if (!tableKeyMatches(s)) xfBuildTable();
    transformRange(s, lod, 0, lod.lastStatic);
    for (const PartRef& part : lod.parts) transformPart(s, lod, part);
}

void xfClearProjections(int count) {
    VertexSlots& slots = vertexSlots();
    const int n = std::clamp(count, 0, kVertexSlots);
    for (int i = 0; i < n; ++i) slots[size_t(i)].px = slots[size_t(i)].py = kNotProjected;
}

}  // namespace mt::render
