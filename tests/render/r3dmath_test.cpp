// The renderer's integer trigonometry and fixed-point arithmetic, checked
// against values worked out by hand from the tables' definitions.
#include <gtest/gtest.h>

#include <climits>

#include "fixtures/render_trig.h"
#include "platform/files/exeimage.h"
#include "render/r3dmath.h"

namespace r = mt::render;

namespace {

// Builds an image holding the trig tables once for the whole suite. mathReset comes before
// mathInit so the tables are read from this image, and mathInit must succeed for the tests to mean
// anything.
class R3dMath : public ::testing::Test {
   protected:
    static void SetUpTestSuite() {
        fx::ExeBuilder exe;
        fx::putTrigTables(exe);
        exe.install();
        r::mathReset();
        ASSERT_TRUE(r::mathInit());
    }
};

// t[i] of the generated arctangent table: t[0] = 0, t[128] = 112, t[256] = 213, t[504] = 356, t[512] = 360.
struct Case2 {
    // An arctangent argument pair and the angle expected for it.
    int x, y, want;
};

// A turn is 2880 steps, and the sine peaks at 16384. Sines mirror within a half turn and change
// sign past it: sin 1 and sin 1439 are both 36, and sin 1441 is -36. 240 and 480 are a twelfth and
// a sixth of a turn, giving 8192 and 14189. cos -720 is 0, so negative angles are taken.
TEST_F(R3dMath, SineAndCosineByQuadrant) {
    const int cases[][2] = {{0, 0},      {720, 16384},   {1, 36},     {1439, 36},   {1440, 0},
                            {1441, -36}, {2160, -16384}, {2879, -36}, {480, 14189}, {240, 8192}};
    for (auto& c : cases) EXPECT_EQ(r::mathSin(c[0]), c[1]) << "sin " << c[0];
    EXPECT_EQ(r::mathCos(0), 16384);
    EXPECT_EQ(r::mathCos(720), 0);
    EXPECT_EQ(r::mathCos(1440), -16384);
    EXPECT_EQ(r::mathCos(-720), 0);
    EXPECT_EQ(r::mathCos(480), 8192);
}

// Any int angle, even INT_MIN, must give the same sine as its wrapped value in 0..2879, and a
// cosine equal to the sine a quarter turn on. angleWrap takes -1 to 2879 and whole turns, positive
// or negative, to 0.
TEST_F(R3dMath, AnglesOutsideATurnWrapInsteadOfLeavingTheTable) {
    for (int a : {-1, -720, -2881, 2880, 2881, 3000, 5760, 100000, INT_MAX, INT_MIN, INT_MIN + 1}) {
        EXPECT_EQ(r::mathSin(a), r::mathSin(r::angleWrap(a))) << a;
        EXPECT_EQ(r::mathCos(a), r::mathSin(r::angleWrap(r::angleWrap(a) + 720))) << a;
    }
    EXPECT_EQ(r::angleWrap(-1), 2879);
    EXPECT_EQ(r::angleWrap(5760), 0);
    EXPECT_EQ(r::angleWrap(2879), 2879);
    EXPECT_EQ(r::angleWrap(-2880), 0);
}

// Angles come back in 0..2879, built from one table entry. The quadrant decides whether that entry
// is taken as is, added to 720 or 2159, or subtracted from 1440, 2160 or 2879. The origin gives
// 720.
TEST_F(R3dMath, Atan2Quadrants) {
    const Case2 cases[] = {
        {0, 0, 720},    // 720 - t[0]
        {0, -5, 2159},  // 2159 + t[0]: straight down is one short of 2160
        {5, 0, 0},      // t[0]
        {0, 5, 720},
        {5, 5, 360},
        {10, 5, 213},  // t[256]
        {-5, 0, 1440},
        {-5, 5, 1080},
        {-5, 10, 933},   // 720 + t[256]
        {-10, 5, 1227},  // 1440 - t[256]
        {-10, -5, 1653},
        {-5, -5, 1800},
        {-5, -10, 1947},  // 2160 - t[256]
        {5, -5, 2519},
        {5, -10, 2372},     // 2159 + t[256]
        {10, -5, 2666},     // 2879 - t[256]
        {40, -10, 2767},    // 2879 - t[128]
        {0x10005, 0, 0},    // arguments are cut to 16 bits: x = 5
        {0xFFFB, 0, 1440},  // x = -5
        {-32768, 1, 1440},  // |x| of -32768 is 32768: the index stays inside the table
        {-32768, -32768, 1800},
    };
    for (auto& c : cases) EXPECT_EQ(r::mathAtan2(c.x, c.y), c.want) << c.x << "," << c.y;
}

// mathHeading gives 0 toward +z, 720 toward -x, 1439 toward -z and 2160 toward +x, and 0 for the
// same point. Diagonals fall halfway: toward +x and +z gives 2520.
TEST_F(R3dMath, HeadingFromOnePointToAnother) {
    struct {
        int32_t x0, z0, x1, z1;
        int want;
    } cases[] = {
        {7, 7, 7, 7, 0},
        {0, 0, 0, 100, 0},
        {0, 0, 0, -100, 1439},
        {0, 0, 100, 0, 2160},
        {0, 0, -100, 0, 720},
        {0, 0, 100, 100, 2520},
        {0, 0, 100, -100, 1799},
        {0, 0, -100, 100, 360},
        {0, 0, -100, -100, 1080},
        {0, 0, 200, 100, 2373},
        {0, 0, 100, 200, 2667},
        {0, 0, 200, -100, 1946},
        {0, 0, -200, 100, 507},
        {0, 0, -200, -100, 933},
        // Beyond 65535 both are shifted right by 8 (arithmetically: -70000 becomes -274, then -69).
        {0, 0, 70000, -70000, 1795},  // 1439 + t[512 * 68 / 69] = 1439 + t[504]
        {1000, 1000, 1000 + 0x1000000, 1000, 2160},
        {INT_MIN, 0, INT_MAX, 0, 720},  // the difference wraps in 32 bits to -1, as the original's did
    };
    for (auto& c : cases) EXPECT_EQ(r::mathHeading(c.x0, c.z0, c.x1, c.z1), c.want) << c.x1 << "," << c.z1;
}

// mathPitch sets the rise against the horizontal distance. Level is 0, straight up 720, straight
// down 2159, and a point at the start gives 720. (300, 0, 400) has no rise, so it gives 0.
TEST_F(R3dMath, PitchAboveOrBelowTheHorizontal) {
    struct {
        int32_t x, y, z;
        int want;
    } cases[] = {
        {0, 0, 0, 720},         {100, 0, 0, 0},       {0, 100, 0, 720}, {0, -100, 0, 2159},
        {100, 100, 0, 360},     {100, -100, 0, 2519}, {300, 0, 400, 0}, {400, -100, 0, 2767},
        {400, 100, 0, 112},     {100, 400, 0, 608},  // 720 - t[128]
        {100, -400, 0, 2271},                        // 2159 + t[128]
        {0, 0x1000000, 0, 720},
    };
    for (auto& c : cases) EXPECT_EQ(r::mathPitch(0, 0, 0, c.x, c.y, c.z), c.want) << c.x << "," << c.y << "," << c.z;
    // A start away from the origin gives the answer for the difference: (400, 100, 0) again yields
    // 112.
    EXPECT_EQ(r::mathPitch(10, 20, 30, 410, 120, 30), 112);
}

// mathSqrtLong returns a 16.16 root: 4 gives 131072 = 2.0 and 15625 gives 125.0, while negatives
// give 0. The root of INT_MAX lies above INT_MAX in this form, which is why want is unsigned.
TEST_F(R3dMath, SquareRootInBothRanges) {
    struct {
        int32_t v;
        uint32_t want;
    } cases[] = {
        {0, 0},
        {-5, 0},
        {1, 65536},
        {2, 92160},  // 90 / 64: six fraction bits below 0x40000
        {4, 131072},
        {15625, 125 << 16},
        {262143, 33553408},    // 32767 * 1024: the last value of the first range
        {262144, 33554432},    // second range with n = 1: 512.0
        {0x100000, 67108864},  // one division by 4: 1024.0
        {0x40000000, 0x80000000u},
        {INT_MAX, 3036938240u},
    };
    for (auto& c : cases) EXPECT_EQ(r::mathSqrtLong(c.v), c.want) << c.v;
}

// Both work in 16.16. mathFmul truncates toward zero, so the raw values -1 and 1 multiply to 0,
// and its 32-bit product may wrap. mathFdiv truncates toward zero in every sign combination: one
// third is 0x5555 with the sign of the operands. A zero divisor gives 0 for a positive dividend
// and 0x10000 for a negative one.
TEST_F(R3dMath, FixedMultiplyAndDivideRoundTowardZero) {
    struct {
        int32_t a, b, want;
    } mul[] = {
        {-65536, 65536, -65536},        {0x18000, 0x18000, 0x24000}, {-1, 1, 0},
        {-0x18000, 0x10001, -0x18001},   // -1.50002..: toward zero, not -0x18002
        {0x7FFF0000, 0x20000, -131072},  // the product wraps in 32 bits
        {INT_MIN, 0x10000, INT_MIN},
    };
    for (auto& c : mul) EXPECT_EQ(r::mathFmul(c.a, c.b), c.want) << c.a << "*" << c.b;
    struct {
        int32_t a, b, want;
    } div[] = {
        {0x20000, 0x10000, 0x20000},
        {0x7FFF0000, 2, 0},
        {-0x7FFF0000, 2, 0x10000},
        {1, 0, 0},
        {-1, 0, 0x10000},
        {0x10000, 0x30000, 0x5555},
        {-0x10000, 0x30000, -0x5555},
        {0x10000, -0x30000, -0x5555},
        {-0x10000, -0x30000, 0x5555},
        {0x18000, 0x10000, 0x18000},
        {INT_MIN, INT_MIN, 0x10000},
    };
    for (auto& c : div) EXPECT_EQ(r::mathFdiv(c.a, c.b), c.want) << c.a << "/" << c.b;
}

// Fills the matrix's elements in list order, each cut to 16 bits.
r::Mat3 mat(std::initializer_list<int> v) {
    r::Mat3 m;
    size_t i = 0;
    for (int x : v) m.e[i++] = int16_t(x);
    return m;
}

// 16384 acts as 1.0, since the identity times M leaves M. The second case shows the result stored
// in the first argument is the second matrix times the first. The last two show the sum shifted
// right by 14, then cut to 16 bits.
TEST_F(R3dMath, MatrixProducts) {
    r::Mat3 m = mat({16384, 0, 0, 0, 16384, 0, 0, 0, 16384});
    r::mathMatMul(m, mat({1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(m.e, mat({1, 2, 3, 4, 5, 6, 7, 8, 9}).e);

    // N * M, not M * N.
    r::Mat3 a = mat({0, 16384, 0, 0, 0, 0, 0, 0, 0});
    r::mathMatMul(a, mat({0, 0, 0, 16384, 0, 0, 0, 0, 0}));
    EXPECT_EQ(a.e, mat({0, 0, 0, 0, 16384, 0, 0, 0, 0}).e);

    r::Mat3 neg = mat({-1, -1, -1, -1, -1, -1, -1, -1, -1});
    r::mathMatMul(neg, mat({1, 1, 1, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(neg.e[0], -1);  // -3 >> 14 rounds toward minus infinity

    r::Mat3 big = mat({32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767, 32767});
    r::mathMatMul(big, big);
    EXPECT_EQ(big.e[0], -12);  // the 32-bit sum wraps, then 16 bits are kept
}

// Quarter turns of heading, pitch and roll each swap two axes with one sign flip. Angles of 1 put
// 36, the sine of one step, off the diagonal.
TEST_F(R3dMath, RotationMatrices) {
    EXPECT_EQ(r::mathRotMatrix(0, 0, 0).e, mat({16384, 0, 0, 0, 16384, 0, 0, 0, 16384}).e);
    EXPECT_EQ(r::mathRotMatrix(720, 0, 0).e, mat({0, 0, -16384, 0, 16384, 0, 16384, 0, 0}).e);
    EXPECT_EQ(r::mathRotMatrix(0, 720, 0).e, mat({16384, 0, 0, 0, 0, 16384, 0, -16384, 0}).e);
    EXPECT_EQ(r::mathRotMatrix(0, 0, 720).e, mat({0, 16384, 0, -16384, 0, 0, 0, 0, 16384}).e);
    EXPECT_EQ(r::mathRotMatrix(1, 1, 1).e, mat({16384, 36, -36, -36, 16384, 36, 36, -36, 16384}).e);
    EXPECT_EQ(r::mathRotMatrix(100, 200, 300).e, mat({11777, 10926, -3214, -9039, 11780, 6924, 6928, -3205, 14497}).e);
    EXPECT_EQ(r::mathRotMatrix(2000, 1500, 2500).e,
              mat({-2305, 5490, -15265, -11976, -10975, -2139, -10941, 10856, 5556}).e);
}

// mathMatVec uses only the integer part of each 16.16 component and returns 16.16. A row (1, 2, 3)
// against (1, 2, 3) sums to 14, and 14 / 16384 in 16.16 is 14 << 2 = 56. The row (-1, 0, 0) gives
// -4.
TEST_F(R3dMath, MatrixTimesPointUsesIntegerParts) {
    const r::Mat3 id = mat({16384, 0, 0, 0, 16384, 0, 0, 0, 16384});
    int32_t v[3] = {5 << 16, 3 << 16, 100 << 16};
    r::mathMatVec(v, id);
    EXPECT_EQ(v[0], 5 << 16);
    EXPECT_EQ(v[1], 3 << 16);
    EXPECT_EQ(v[2], 100 << 16);

    int32_t f[3] = {0x18000, -1, 0xFFFF};  // 1.5, -1/65536, 0.99998
    r::mathMatVec(f, id);
    EXPECT_EQ(f[0], 0x10000);
    EXPECT_EQ(f[1], -0x10000);  // the fraction goes toward minus infinity
    EXPECT_EQ(f[2], 0);

    int32_t s[3] = {1 << 16, 2 << 16, 3 << 16};
    r::mathMatVec(s, mat({1, 2, 3, 0, 0, 0, -1, 0, 0}));
    EXPECT_EQ(s[0], 14 << 2);
    EXPECT_EQ(s[1], 0);
    EXPECT_EQ(s[2], -4);
}

// Turns (x, z) about (cx, cz), and a quarter turn takes +x to +z. Results are rounded, as the two
// 480 rows show. An offset of 65535 from the centre comes back unchanged at angle 0, and the final
// pair shows -1 acts as 2879.
TEST_F(R3dMath, Rotate2dTurnsPlusXTowardsPlusZ) {
    struct {
        int16_t x, z;
        int cx, cz, angle;
        int16_t wx, wz;
    } cases[] = {
        {100, 0, 0, 0, 0, 100, 0},
        {100, 0, 0, 0, 720, 0, 100},
        {100, 0, 0, 0, 1440, -100, 0},
        {100, 0, 0, 0, 2160, 0, -100},
        {100, 0, 0, 0, 2880, 100, 0},
        {110, 20, 10, 20, 720, 10, 120},
        {1, 0, 0, 0, 480, 1, 1},    // 8192 / 16384 rounds up to 1
        {-1, 0, 0, 0, 480, 0, -1},  // -8192 / 16384: halves go upward, to 0
        {32767, 0, -32768, 0, 0, 32767, 0},
    };
    for (auto& c : cases) {
        int16_t x = c.x, z = c.z;
        r::mathRotate2d(x, z, c.cx, c.cz, c.angle);
        EXPECT_EQ(x, c.wx) << c.angle;
        EXPECT_EQ(z, c.wz) << c.angle;
    }
    int16_t ax = 70, az = -30, bx = 70, bz = -30;
    r::mathRotate2d(ax, az, 5, 5, -1);
    r::mathRotate2d(bx, bz, 5, 5, 2879);
    EXPECT_EQ(ax, bx);
    EXPECT_EQ(az, bz);
}

// With an empty image mathInit fails. Once tables are installed it succeeds, and it keeps
// succeeding with the same values after the image is emptied again.
TEST(R3dMathInit, MissingTablesAreReported) {
    fx::ScopedExe restore;
    mt::exe() = mt::ExeImage{};
    r::mathReset();
    EXPECT_FALSE(r::mathInit());
    fx::ExeBuilder exe;
    fx::putTrigTables(exe);
    exe.install();
    EXPECT_TRUE(r::mathInit());
    EXPECT_EQ(r::mathSin(720), 16384);
    mt::exe() = mt::ExeImage{};
    EXPECT_TRUE(r::mathInit());  // copied once: the image is no longer needed
    EXPECT_EQ(r::mathSin(720), 16384);
}

}  // namespace
