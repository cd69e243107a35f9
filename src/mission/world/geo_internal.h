#pragma once
// Arithmetic helpers shared by the geometry's two files.
#include <cstdint>

namespace mt::game::mission::geo {

constexpr int kTurn = 2880;  // a full turn of headings

// A 64-bit result cut to 32 bits, as the original's registers kept it.
inline int32_t wrap32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// The rounded product of a 16-bit value and a table value: (4v >> 16), plus
// 1 when bit 15 of 4v is set, taken as a 16-bit value.
inline int16_t roundQ14(int64_t v) {
    const int64_t f = 4 * v;
    return int16_t(uint16_t(uint64_t((f >> 16) + ((f >> 15) & 1))));
}

}  // namespace mt::game::mission::geo
