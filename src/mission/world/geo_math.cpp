// Angles, trigonometry and the square root of the mission's geometry.
#include <algorithm>

#include "mission/world/exedata.h"
#include "mission/world/geo.h"
#include "mission/world/geo_internal.h"

namespace mt::game::mission {

namespace {

constexpr int kQuarter = 720;

int sineAt(int i) { return gd().sine[size_t(i)]; }

// The quarter-wave folding of the sine table; angles outside the turn read entry 0.
int fold(int a) {
    if (a < kQuarter) return a < 0 ? sineAt(0) : sineAt(a);
    if (a < 2 * kQuarter) return sineAt(2 * kQuarter - a);
    if (a < 3 * kQuarter) return -sineAt(a - 2 * kQuarter);
    return a > geo::kTurn ? -sineAt(0) : -sineAt(geo::kTurn - a);
}

uint32_t isqrt(uint32_t n) {
    uint32_t root = 0;
    uint32_t bit = 1u << 30;
    while (bit > n) bit >>= 2;
    while (bit != 0) {
        if (n >= root + bit) {
            n -= root + bit;
            root = (root >> 1) + bit;
        } else {
            root >>= 1;
        }
        bit >>= 2;
    }
    return root;
}

// |x| of a 16-bit value as unsigned 16 bits: |-32768| is 32768.
uint32_t abs16(int16_t x) { return x < 0 ? uint32_t(-int32_t(x)) : uint32_t(x); }

// Differences outside -65536..65535 are shifted down 8 bits at a time.
bool outside17(int64_t v) { return v < -65536 || v > 65535; }

}  // namespace

int mathSin(int a) { return fold(a); }

int mathCos(int a) { return a >= 3 * kQuarter ? fold(a - 3 * kQuarter) : fold(a + kQuarter); }

int mathSinFx(int a) { return mathSin(a) * 4; }

int mathCosFx(int a) { return mathCos(a) * 4; }

int angleWrap(int a) {
    int v = int16_t(uint16_t(unsigned(a))) % geo::kTurn;
    return v < 0 ? v + geo::kTurn : v;
}

int mathAtan2(int u, int v) {
    const int16_t su = int16_t(uint16_t(unsigned(u)));
    const int16_t sv = int16_t(uint16_t(unsigned(v)));
    // |u| and |v| as unsigned 16-bit values: the original's signed absolute
    // value left -32768 negative, and the quotient indexed outside the table.
    const uint32_t U = abs16(su), V = abs16(sv);
    const auto& t = gd().atan;
    int e;
    if (U > V)
        e = t[std::min<uint32_t>(V * 512 / U, 512)];
    else
        e = kQuarter - t[V == 0 ? 0 : std::min<uint32_t>(U * 512 / V, 512)];
    if (su >= 0) return sv >= 0 ? e : geo::kTurn - 1 - e;  // KEPT: 2879, not 2880, so the result stays below a turn
    return sv >= 0 ? 2 * kQuarter - e : 2 * kQuarter + e;
}

int mathHeading(int x1, int z1, int x2, int z2) {
    int64_t dx = int64_t(x2) - x1, dz = int64_t(z2) - z1;
    while (outside17(dx) || outside17(dz)) dx >>= 8, dz >>= 8;
    const int e = mathAtan2(int(dx >> 2), int(dz >> 2));
    return e >= kQuarter ? e - kQuarter : e + 3 * kQuarter;
}

uint32_t mathSqrtLong(int v) {
    if (v <= 0) return 0;
    uint32_t x = uint32_t(v);
    if (x < 0x40000) return isqrt(x * 4096) << 10;
    int n = 0;
    while (x > 0xFFFFF) x /= 4, ++n;
    return isqrt(x * 1024) << (11 + n);
}

int mathPitch(const Vec3& from, const Vec3& to) {
    int64_t dx = int64_t(to.x) - from.x, dy = int64_t(to.y) - from.y, dz = int64_t(to.z) - from.z;
    while (outside17(dx) || outside17(dy) || outside17(dz)) dx >>= 8, dy >>= 8, dz >>= 8;
    const int64_t qx = dx >> 2, qz = dz >> 2;
    const uint32_t h = mathSqrtLong(int(qx * qx + qz * qz)) >> 16;
    return mathAtan2(int(h), int(dy >> 2));
}

int mathRotate2d(int16_t& p, int16_t& q, int16_t cp, int16_t cq, int a) {
    if (a < 0)
        a += geo::kTurn;
    else if (a >= geo::kTurn)
        a -= geo::kTurn;
    const int sn = mathSin(a), cs = mathCos(a);
    const int16_t dp = int16_t(p - cp), dq = int16_t(q - cq);
    p = int16_t(cp + geo::roundQ14(int64_t(dp) * cs) - geo::roundQ14(int64_t(dq) * sn));
    q = int16_t(cq + geo::roundQ14(int64_t(dp) * sn) + geo::roundQ14(int64_t(dq) * cs));
    return q;
}

}  // namespace mt::game::mission
