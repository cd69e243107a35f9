#pragma once
// The model vertex transform of the page renderer: each vertex offset is a
// sum of signed power-of-two digits (vertex_digits.h), so moving a LOD into
// camera space takes one addition of a pre-shifted, rotated axis vector per
// nonzero digit and no multiplication. The original's rounding is kept: rows
// below the top one are integer parts shifted right, and the 16-bit mode
// writes only the upper words of the slots.
#include <array>
#include <cstdint>

#include "render/model.h"
#include "render/r3dmath.h"

namespace mt::render {

constexpr int kVertexSlots = 128;
constexpr int16_t kNotProjected = 0x7FFE;
// Model units per axis entry of the top table row (16384.0 in 16.16).
constexpr int32_t kAxisUnit = 0x40000000;
constexpr int kDigitRows = 16;  // rows per model axis; row 15 stays 0
// Keys that match no angle triple ("none"): outside every int16 value.
constexpr int32_t kNoKey = -0x10000;

struct XformState {
    Mat3 camera;  // world to camera, set by the frame
    int16_t camHeading = 0, camPitch = 0, camRoll = 0;
    Mat3 object;  // the object's own rotation
    int16_t objHeading = 0, objPitch = 0, objRoll = 0;
    int32_t objKey[3] = {kNoKey, kNoKey, kNoKey};  // angles `object` was built for
    // Three blocks (model axis x, y, z) of 16 rows, each a 16.16 camera-space
    // vector; indexed as one run of 48 rows.
    int32_t table[3 * kDigitRows][3] = {};
    int32_t tableKey[6] = {kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey};
    int32_t origin[3] = {};  // the object's camera-space position, 16.16
    int shift = 0;           // the record's shift N: digit b of axis c reads row 16c + N + b

    bool objectRotated() const { return objHeading != 0 || objPitch != 0 || objRoll != 0; }
};

struct VertexSlot {
    int32_t x = 0, y = 0, z = 0;  // 16.16 camera space: x right, y up, z depth
    int16_t px = kNotProjected, py = kNotProjected;
};
using VertexSlots = std::array<VertexSlot, kVertexSlots>;

XformState& xform();
VertexSlots& vertexSlots();

// Forgets the digit table and the object matrix (models reloaded).
void xfInvalidate();
// Sets the object angles and rebuilds the object matrix when they are not all
// zero and differ from the angles it was built for.
void xfSetObjectAngles(int16_t heading, int16_t pitch, int16_t roll);
// Rebuilds the digit table from the current matrices and records its key.
void xfBuildTable();
// Transforms the LOD's vertices into the slots; part angles are read from the DS image.
void xfTransform(const LodModel& lod);
// Marks slots 0 .. count - 1 (at most 128) as not projected, before a model's primitives are drawn.
void xfClearProjections(int count);

}  // namespace mt::render
