// 16.16 arithmetic and Q14 rotation matrices of the original renderer.
#include "render/fixed16.h"
#include "render/r3dmath.h"

namespace mt::render {

namespace {

// floor(sqrt(V)) for V < 2^30, one result bit per step from bit 14 down, as
// the original's word-by-word compare found it.
uint32_t bitSqrt(uint32_t v) {
    uint32_t e = 0;
    for (int bit = 14; bit >= 0; --bit) {
        uint32_t c = e | (1u << bit);
        if (c * c <= v) e = c;
    }
    return e;
}

// Q14 product kept as the original kept it: 32-bit IMUL, arithmetic shift by 14.
int32_t q14(int32_t a, int32_t b) { return sar(mul32(a, b), 14); }

}  // namespace

uint32_t mathSqrtLong(int32_t v) {
    if (v <= 0) return 0;
    const uint32_t u = uint32_t(v);
    if (u < 0x40000u) return bitSqrt(u * 4096u) << 16 >> 6;
    uint32_t w = u;
    int n = 1;
    while (w > 0xFFFFFu) {
        w /= 4;
        ++n;
    }
    const uint32_t e = bitSqrt((w & ~3u) * 1024u) << 16;
    return n < 6 ? e >> (6 - n) : e << (n - 6);
}

int32_t mathFmul(int32_t a, int32_t b) {
    const uint32_t A = mag32(a), B = mag32(b);
    const uint32_t alo = A & 0xFFFF, ahi = A >> 16, blo = B & 0xFFFF, bhi = B >> 16;
    const uint32_t p = alo * bhi + ahi * blo + ((alo * blo) >> 16) + ((ahi * bhi) << 16);
    return ((a < 0) != (b < 0)) ? s32(-int64_t(p)) : s32(p);
}

int32_t mathFdiv(int32_t a, int32_t b) {
    uint32_t A = mag32(a), B = mag32(b);
    const bool negative = (a < 0) != (b < 0);
    while (B > 0xFFFFu) {
        A >>= 1;
        B >>= 1;
    }
    if ((A >> 16) >= B) return negative ? 0x10000 : 0;  // also catches B = 0
    const uint32_t q = ((A / B) << 16) | uint16_t(((A % B) << 16) / B);
    return negative ? s32(-int64_t(q)) : s32(q);
}

void mathMatMul(Mat3& m, const Mat3& n) {
    Mat3 r;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            int32_t sum = 0;
            for (int k = 0; k < 3; ++k) sum = add32(sum, imul16(n.at(i, k), m.at(k, j)));
            r.e[size_t(3 * i + j)] = s16(sar(sum, 14));
        }
    }
    m = r;
}

Mat3 mathRotMatrix(int a, int b, int c) {
    const int sb = mathSin(b), cb = mathCos(b), sc = mathSin(c), cc = mathCos(c);
    // Rx(b) Rz(c) written out as the original did: each product shifted
    // before it is negated.
    Mat3 m;
    m.e = {s16(cc),           s16(sc),           0,        //
           s16(-q14(sc, cb)), s16(q14(cb, cc)),  s16(sb),  //
           s16(q14(sb, sc)),  s16(-q14(sb, cc)), s16(cb)};
    const int sa = mathSin(a), ca = mathCos(a);
    Mat3 ry;
    ry.e = {s16(ca), 0, s16(-sa), 0, kQ14One, 0, s16(sa), 0, s16(ca)};
    mathMatMul(m, ry);
    return m;
}

void mathMatVec(std::span<int32_t, 3> v, const Mat3& m) {
    // Only the integer parts enter: the fraction is dropped toward minus infinity.
    const int16_t p[3] = {s16(hiWord(v[0])), s16(hiWord(v[1])), s16(hiWord(v[2]))};
    for (int i = 0; i < 3; ++i) {
        int32_t sum = 0;
        for (int k = 0; k < 3; ++k) sum = add32(sum, imul16(m.at(i, k), p[k]));
        v[size_t(i)] = shl(sum, 2);
    }
}

void mathRotate2d(int16_t& x, int16_t& z, int cx, int cz, int angle) {
    if (angle < 0)
        angle += kAngleTurn;
    else if (angle >= kAngleTurn)
        angle -= kAngleTurn;
    const int16_t dx = s16(x - cx), dz = s16(z - cz);
    const int32_t sn = mathSin(angle), cs = mathCos(angle);
    // Divide by 16384 rounding to nearest, halves upward.
    auto r = [](int32_t p) { return sar(add32(p, 8192), 14); };
    x = s16(int64_t(cx) + r(mul32(dx, cs)) - r(mul32(dz, sn)));
    z = s16(int64_t(cz) + r(mul32(dx, sn)) + r(mul32(dz, cs)));
}

}  // namespace mt::render
