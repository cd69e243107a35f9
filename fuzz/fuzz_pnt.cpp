// Fuzz entry point for ".pnt" vertex files: the header, every slot's vertex
// data at several vertex counts, the signed-digit records and the colours.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/pnt_file.h"
#include "render/vertex_digits.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> bytes(data, data + size);
    auto pnt = mt::render::parsePnt("FUZZ", std::move(bytes));
    if (!pnt) return 0;
    for (int slot = 0; slot < 3; ++slot) {
        for (int count : {1, 5, 128}) {
            auto lod = mt::render::pntLodVertices(*pnt, slot, count);
            if (!lod) continue;
            int exponent = 0;
            auto records = mt::render::buildVertexRecords(*lod, exponent);
            if (records.size() != size_t(count) || exponent < -1 || exponent > 14) __builtin_trap();
        }
        for (int count : {1, 255}) {
            auto colours = mt::render::pntColours(*pnt, slot, count);
            if (!colours.empty() && colours.size() != size_t(count)) __builtin_trap();
        }
    }
    return 0;
}
