#pragma once
// Signed power-of-two digits of vertex offsets: the vertex transform adds one
// pre-shifted axis vector per nonzero digit instead of multiplying.
#include <cstdint>
#include <vector>

#include "render/model.h"
#include "render/pnt_file.h"

namespace mt::render {

// The highest digit position a LOD needs for its largest coordinate
// magnitude m: -1 for 0, 0 for 1, floor(log2 m) up to 14.
int vertexExponent(int maxAbs);
// The 15 digits of one offset.
void encodeDigits(int16_t offset, int exponent, int8_t (&digits)[15]);
// One record per vertex: offsets from the parent (16-bit wrap), then digits.
std::vector<VertexRecord> buildVertexRecords(const PntLod& lod, int& exponent);

}  // namespace mt::render
