// Positions: polar moves, distances, bearings and fields of view.
#include <algorithm>
#include <cstdlib>

#include "mission/world/geo.h"
#include "mission/world/geo_internal.h"

namespace mt::game::mission {

namespace {

constexpr int kFullPrecision = 16384;  // longer moves lose their low 8 bits

}  // namespace

void posMovePolar(int dist, int pitch, int heading, Vec3& pos) {
    if (dist <= 0) return;
    int shift = 0;
    int c = dist;
    // For example, a dist of 20000 becomes c = 78 with shift 8, so the move actually covers 78 ×
    // 256 = 19968 units.
    if (dist > kFullPrecision) c = dist >> 8, shift = 8;
    if (pitch != 0) {
        int16_t p = int16_t(c), q = 0;
        // Rotating (c, 0) by the pitch leaves the vertical part in q and the horizontal part in p.
        mathRotate2d(p, q, 0, 0, pitch);
        pos.y = geo::wrap32(int64_t(pos.y) + int64_t(q) * (1 << shift));
        c = p;
    }
    // A single adjustment brings only headings within one turn on either side into 0..2879.
    if (heading < 0)
        heading += geo::kTurn;
    else if (heading >= geo::kTurn)
        heading -= geo::kTurn;
    const int sn = mathSin(heading), cs = mathCos(heading);
    // At heading 0 the sine is 0 and the move goes along +z; a positive sine moves toward -x.
    pos.x = geo::wrap32(int64_t(pos.x) - int64_t(geo::roundQ14(int64_t(c) * sn)) * (1 << shift));
    pos.z = geo::wrap32(int64_t(pos.z) + int64_t(geo::roundQ14(int64_t(c) * cs)) * (1 << shift));
}

int geoBearing(const Vec3* from, const Vec3* to) {
    // The same pointer for both points answers 0 without calling mathHeading.
    if (from == to || !from || !to) return 0;
    return mathHeading(from->x, from->z, to->x, to->z) >> 3;
}

int geoPitch(const Vec3& from, const Vec3& to) { return mathPitch(from, to) >> 3; }

int geoRelativeBearing(int heading, int bearing) {
    // Each value is taken as a signed 16-bit number and then turned from eighths of a degree into
    // degrees.
    const int h = int16_t(uint16_t(unsigned(heading))) >> 3;
    const int b = int16_t(uint16_t(unsigned(bearing))) >> 3;
    // For example, a heading of 720 (90°) and a bearing of 90° give 90 + 90 = 180, straight ahead.
    // For headings above 180° the 540 adds a turn, which the check below takes off again when
    // needed.
    int r = b + (h > 180 ? 540 - h : 180 - h);
    if (r > 359) r -= 360;
    return r;
}

bool geoInFov(const Vec3* pos, int halfAngle, int heading, const Vec3* target) {
    if (!pos || !target) return false;
    int b = pos == target ? 0 : geoBearing(pos, target);
    // The heading is moved to 180 so the window is symmetric; for example, heading 10 and bearing
    // 20 give b = 190.
    b = b + 180 - heading;
    if (b >= 360)
        b %= 360;
    else if (b < 0)
        b += 360;
    const int h = int16_t(uint16_t(unsigned(halfAngle)));
    const int w = std::min(h < 0 ? -h : h, 180);
    return 180 - w <= b && b <= 180 + w;
}

int geoMidpoint(const Vec3& a, const Vec3& b, Vec3& out) {
    // Adding half the difference, taken in 64 bits, avoids overflowing the sum of two 32-bit
    // coordinates.
    auto mid = [](int32_t p, int32_t q) { return geo::wrap32(p + ((int64_t(q) - p) >> 1)); };
    out = {mid(a.x, b.x), mid(a.y, b.y), mid(a.z, b.z)};
    return geoDistance(a, b);
}

void geoOffsetXz(const Vec3& p, int n, Vec3& out) {
    // n distance units are turned into world units, at 256 each.
    const int64_t d = int64_t(int16_t(uint16_t(unsigned(n)))) * 256;
    out.x = geo::wrap32(p.x + d);
    out.z = geo::wrap32(p.z + d);
}

}  // namespace mt::game::mission
