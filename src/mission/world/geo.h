#pragma once
// The mission's fixed-point geometry, on the game data's sine and arctangent
// tables (mission/world/exedata.h): every result the rules compare against a
// threshold comes from here, so rounding and overflow follow the original's
// integer arithmetic. mt::render has functions of the same names with other
// rules: never `using namespace` either namespace.
//
// Angles: 2880 to a turn (eighths of a degree); heading 0 along +z, 720
// along -x. Bearings and fields of view: whole degrees. Positions: world
// units, 256 of them to a distance unit. Sines: 16384 is 1.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "mission/world/records.h"

namespace mt::game::mission {

int mathSin(int a);
int mathCos(int a);
int mathSinFx(int a);  // 65536 is 1
int mathCosFx(int a);
// a taken as a signed 16-bit value, brought into 0..2879.
int angleWrap(int a);
// Angle 0..2879 of (u, v) from +u toward +v; u and v are taken as signed 16-bit values.
int mathAtan2(int u, int v);
int mathHeading(int x1, int z1, int x2, int z2);
// The square root of v in 16.16; roots of 32768 and more need all 32 bits,
// so the result is unsigned. A negative v counts as 0.
uint32_t mathSqrtLong(int v);
// Elevation: 0..720 upward, 2159..2879 downward.
int mathPitch(const Vec3& from, const Vec3& to);
// Rotates (p, q) about (cp, cq) by a (within -2880..5759); returns the new q.
int mathRotate2d(int16_t& p, int16_t& q, int16_t cp, int16_t cq, int a);

// A 32-bit sum of coordinates that wraps as the original's registers did
// instead of overflowing.
inline int32_t wrapAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

// Moves pos by dist world units along heading and pitch (720 straight up,
// 2160 straight down); beyond 16384 units the move loses its low 8 bits.
void posMovePolar(int dist, int pitch, int heading, Vec3& pos);
// Ground distance in distance units, height ignored, 0..32767. Inline: the
// formations and the support craft ask it for every member every frame.
inline int geoDistance(const Vec3& a, const Vec3& b) {
    // The differences in 64 bits and the answer capped at 32767: the
    // original's 16-bit result read 32767 only up to 65535 and wrapped
    // beyond, so far points looked near.
    const int64_t dx = std::llabs(int64_t(b.x) - a.x), dz = std::llabs(int64_t(b.z) - a.z);
    const int64_t d = (std::max(dx, dz) + ((3 * std::min(dx, dz)) >> 3)) >> 8;
    return int(std::min<int64_t>(d, 32767));
}
// Bearing in degrees 0..359; 0 for the same point or a null one.
int geoBearing(const Vec3* from, const Vec3* to);
int geoPitch(const Vec3& from, const Vec3& to);  // degrees
// Degrees 0..359 with 180 straight ahead; both arguments in eighths of a degree.
int geoRelativeBearing(int heading, int bearing);
// The bearing to target lies within halfAngle (sign ignored, at most 180) of
// heading (degrees); false when either pointer is null.
bool geoInFov(const Vec3* pos, int halfAngle, int heading, const Vec3* target);
// Writes the midpoint and answers geoDistance(a, b).
int geoMidpoint(const Vec3& a, const Vec3& b, Vec3& out);
// out.x and out.z are p's moved by n distance units (n a signed 16-bit value); out.y is left alone.
void geoOffsetXz(const Vec3& p, int n, Vec3& out);

}  // namespace mt::game::mission
