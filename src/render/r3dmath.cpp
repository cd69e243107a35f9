// Trigonometry of the original renderer: its two tables and the angle
// functions built on them.
#include "render/r3dmath.h"

#include <cstdlib>

#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"
#include "platform/base/log.h"
#include "render/fixed16.h"

namespace mt::render {

namespace {

struct Tables {
    bool ready = false;
    uint16_t sine[kSineEntries] = {};
    uint16_t atan[kAtanEntries] = {};
};

Tables& tables() {
    static Tables t;
    return t;
}

int atanAt(uint32_t index) { return int(tables().atan[index]); }

// t[512 * small / large] with small <= large: the index stays in 0..512.
int atanRatio(uint32_t small, uint32_t large) { return atanAt(large == 0 ? 0 : (small * 512u) / large); }

// Brings a 32-bit difference into -65536..65535 by whole bytes, then into
// -16384..16383, as the original scaled its vectors before the table look-up.
void scaleDiffs(std::span<int32_t> d) {
    auto outside = [](int32_t v) { return v < -65536 || v > 65535; };
    for (;;) {
        bool any = false;
        for (int32_t v : d) any = any || outside(v);
        if (!any) break;
        for (int32_t& v : d) v = sar(v, 8);
    }
    for (int32_t& v : d) v = sar(v, 2);
}

}  // namespace

bool mathInit() {
    Tables& t = tables();
    if (t.ready) return true;
    auto sine = exe().table(kSineSeg, kSineOff, kSineEntries * 2);
    auto atan = exe().table(kAtanSeg, kAtanOff, kAtanEntries * 2);
    if (sine.empty() || atan.empty()) {
        logError("r3d: trigonometry tables missing from mt.exe");
        return false;
    }
    for (int i = 0; i < kSineEntries; ++i) t.sine[i] = loadLE16(&sine[size_t(2 * i)]);
    for (int i = 0; i < kAtanEntries; ++i) t.atan[i] = loadLE16(&atan[size_t(2 * i)]);
    t.ready = true;
    return true;
}

void mathReset() { tables() = Tables{}; }

int angleWrap(int angle) {
    int r = angle % kAngleTurn;
    return r < 0 ? r + kAngleTurn : r;
}

int mathSin(int angle) {
    const uint16_t* s = tables().sine;
    int a = angleWrap(angle);
    if (a < 720) return s[a];
    if (a < 1440) return s[1440 - a];
    if (a < 2160) return -int(s[a - 1440]);
    return -int(s[2880 - a]);
}

int mathCos(int angle) { return mathSin(angleWrap(angle) + 720); }

int mathAtan2(int xIn, int yIn) {
    // The magnitude of -32768 is taken as 32768 (the original's 16-bit NEG
    // left it negative and could index far past the table).
    const int x = s16(xIn), y = s16(yIn);
    const uint32_t ax = uint32_t(std::abs(x)), ay = uint32_t(std::abs(y));
    if (x >= 0 && y >= 0) {
        if (x > y) return atanRatio(ay, ax);
        return 720 - atanRatio(ax, ay);  // x = y = 0 gives 720 - t[0]
    }
    if (x < 0 && y >= 0) {
        if (ay < ax) return 1440 - atanRatio(ay, ax);
        return 720 + atanRatio(ax, ay);
    }
    if (x < 0) {
        if (ax > ay) return 1440 + atanRatio(ay, ax);
        return 2160 - atanRatio(ax, ay);
    }
    // The original's fourth quadrant is one unit short: straight down is 2159.
    if (ax <= ay) return 2159 + atanRatio(ax, ay);
    return 2879 - atanRatio(ay, ax);
}

int mathHeading(int32_t x0, int32_t z0, int32_t x1, int32_t z1) {
    int32_t d[2] = {sub32(x1, x0), sub32(z1, z0)};
    scaleDiffs(d);
    const int32_t dx = d[0], dz = d[1];
    const uint32_t ax = mag32(dx), az = mag32(dz);
    if (dx >= 0 && dz >= 0) {
        if (ax > az) return 2160 + atanRatio(az, ax);
        int h = -atanRatio(ax, az);  // straight along +z (and no offset) wraps to 0
        return h < 0 ? h + kAngleTurn : h;
    }
    if (dx >= 0) {
        if (ax > az) return 2159 - atanRatio(az, ax);
        return 1439 + atanRatio(ax, az);  // straight along -z is 1439
    }
    if (dz >= 0) {
        if (ax > az) return 720 - atanRatio(az, ax);
        return atanRatio(ax, az);
    }
    if (ax > az) return 720 + atanRatio(az, ax);
    return 1440 - atanRatio(ax, az);
}

int mathPitch(int32_t x0, int32_t y0, int32_t z0, int32_t x1, int32_t y1, int32_t z1) {
    int32_t d[3] = {sub32(x1, x0), sub32(y1, y0), sub32(z1, z0)};
    scaleDiffs(d);
    const int32_t dx = d[0], dy = d[1], dz = d[2];
    // |dx|, |dz| <= 16384 here, so the sum of squares fits in 31 bits.
    const uint32_t flat = uint32_t(mathSqrtLong(dx * dx + dz * dz)) >> 16;
    const uint32_t ay = mag32(dy);
    if (dy >= 0) {
        if (flat > ay) return atanRatio(ay, flat);
        return 720 - atanRatio(flat, ay);
    }
    if (flat > ay) return 2879 - atanRatio(ay, flat);
    return 2159 + atanRatio(flat, ay);
}

}  // namespace mt::render
