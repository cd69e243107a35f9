#pragma once
// The original renderer ran on a 16-bit CPU: registers wrapped at 16 bits,
// longs were built from high and low words, shifts of negative numbers were
// arithmetic and divisions truncated toward zero. These helpers state each of
// those rules once, in arithmetic that is defined for every input in C++, so
// the renderer's integer paths reproduce the original bit for bit.
#include <cstdint>

namespace mt::render {

// The low 16 bits of v as a signed value (a 16-bit register).
constexpr int16_t s16(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }
// The low 16 bits of v as an unsigned value.
constexpr uint16_t u16(int64_t v) { return uint16_t(uint64_t(v)); }
// The low 32 bits of v as a signed value (a DX:AX pair).
constexpr int32_t s32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// Upper word of a 16.16 value as a signed integer part (rounds toward minus infinity).
constexpr int32_t hiWord(int32_t v) { return int16_t(uint16_t(uint32_t(v) >> 16)); }
// Lower word of a 32-bit value.
constexpr uint16_t loWord(int32_t v) { return uint16_t(uint32_t(v)); }
// A 32-bit value from a signed high word and an unsigned low word.
constexpr int32_t makeLong(int32_t hi, uint16_t lo) { return s32((uint64_t(uint16_t(hi)) << 16) | lo); }

// Arithmetic right shift (SAR): negative values keep their sign and round
// toward minus infinity. Counts of 31 or more give 0 or -1.
constexpr int32_t sar(int32_t v, int n) {
    if (n <= 0) return v;
    if (n >= 31) return v < 0 ? -1 : 0;
    return v >= 0 ? (v >> n) : ~(~v >> n);
}
// Left shift inside 32 bits (SHL): bits shifted past bit 31 are lost. Counts of 32 or more give 0.
constexpr int32_t shl(int32_t v, int n) {
    if (n <= 0) return v;
    if (n >= 32) return 0;
    return s32(uint64_t(uint32_t(v)) << n);
}
// 32-bit register arithmetic that wraps instead of overflowing.
constexpr int32_t add32(int32_t a, int32_t b) { return s32(int64_t(a) + b); }
constexpr int32_t sub32(int32_t a, int32_t b) { return s32(int64_t(a) - b); }
constexpr int32_t mul32(int32_t a, int32_t b) { return s32(int64_t(a) * b); }
constexpr int32_t neg32(int32_t a) { return s32(-int64_t(a)); }

// A 16 x 16 -> 32 bit signed product (IMUL of two words), exact.
constexpr int32_t imul16(int16_t a, int16_t b) { return int32_t(a) * int32_t(b); }

// Signed 16-bit comparisons: both operands are first cut to 16 bits.
constexpr bool lt16(int32_t a, int32_t b) { return s16(a) < s16(b); }
constexpr bool le16(int32_t a, int32_t b) { return s16(a) <= s16(b); }
constexpr bool gt16(int32_t a, int32_t b) { return s16(a) > s16(b); }

// True when v survives being cut to a signed 16-bit value.
constexpr bool fits16(int64_t v) { return v >= INT16_MIN && v <= INT16_MAX; }

// Division truncating toward zero (IDIV); a zero divisor or the one quotient
// that does not fit answers 0 instead of trapping.
constexpr int32_t divTrunc(int32_t a, int32_t b) {
    if (b == 0) return 0;
    return s32(int64_t(a) / b);
}
// The remainder that keeps the sign of the dividend (IDIV's DX).
constexpr int32_t remTrunc(int32_t a, int32_t b) {
    if (b == 0) return 0;
    return s32(int64_t(a) % b);
}

// Magnitude as an unsigned value: |INT32_MIN| is 0x80000000, not an overflow.
constexpr uint32_t mag32(int32_t v) { return v < 0 ? uint32_t(0) - uint32_t(v) : uint32_t(v); }

}  // namespace mt::render
