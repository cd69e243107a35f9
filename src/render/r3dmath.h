#pragma once
// The original renderer's integer trigonometry and fixed-point arithmetic.
// Angles have 2880 units to a turn; sines and matrix entries are Q14
// (16384 = 1.0); coordinates are 16.16. Results match the original 16-bit
// routines bit for bit, including their truncations and their quirks.
#include <array>
#include <cstdint>
#include <span>

namespace mt::render {

constexpr int kAngleTurn = 2880;
constexpr int kSineEntries = 721;  // a quarter wave, angles 0..720
constexpr int kAtanEntries = 513;  // tangents 0/512 .. 512/512
constexpr int kQ14One = 16384;

// Where the two tables lie in the executable (segment:offset as loaded).
constexpr uint16_t kSineSeg = 0x5327, kSineOff = 0x000A;
constexpr uint16_t kAtanSeg = 0x52E7, kAtanOff = 0x0008;

// 3x3 rotation matrix, Q14 entries row by row (row r, column c at 3r + c).
struct Mat3 {
    std::array<int16_t, 9> e{};
    int16_t at(int r, int c) const { return e[size_t(3 * r + c)]; }
};

// Copies both tables out of mt::exe() once per process; false (and an error
// line) when either is missing.
bool mathInit();
// Forgets the tables so the next mathInit reads them again (tests, tools).
void mathReset();

// Q14 sine of an angle. Angles outside 0..2879 are first wrapped into a
// turn; the original indexed past its quarter-wave table for those.
int mathSin(int angle);
// Q14 cosine: the sine of angle + 720.
int mathCos(int angle);
// The angle reduced into 0..2879.
int angleWrap(int angle);

// Angle 0..2879 of the vector (x, y); x and y are cut to signed 16 bits.
int mathAtan2(int x, int y);
// Heading 0..2879 from (x0, z0) to (x1, z1): 0 along +z, 720 along -x.
int mathHeading(int32_t x0, int32_t z0, int32_t x1, int32_t z1);
// Angle of point 1 above the horizontal seen from point 0: 0..720 upward, 2159..2879 downward.
int mathPitch(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1);

// Square root of v (0 or more; negative counts as 0) as unsigned 16.16 with
// only the upper fraction bits significant.
uint32_t mathSqrtLong(int32_t v);
// 16.16 product, rounded toward zero.
int32_t mathFmul(int32_t a, int32_t b);
// 16.16 quotient; a quotient that does not fit (or b = 0) gives 0x10000 when
// the signs differ and 0 otherwise, as the original did.
int32_t mathFdiv(int32_t a, int32_t b);

// m := n * m.
void mathMatMul(Mat3& m, const Mat3& n);
// Ry(a) Rx(b) Rz(c); callers pass heading, pitch and roll.
Mat3 mathRotMatrix(int a, int b, int c);
// v := m * v on the integer parts of v; the result is 16.16.
void mathMatVec(std::span<int32_t, 3> v, const Mat3& m);
// Rotates (x, z) about (cx, cz) by angle, turning +x towards +z.
void mathRotate2d(int16_t& x, int16_t& z, int cx, int cz, int angle);

}  // namespace mt::render
