// The mission's geometry on the fixture's trigonometry tables (sine
// round(16384 sin), arctangent with t[0] = 0, t[12] = 11, t[256] = 213,
// t[512] = 360), against values worked out by hand.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>

#include "game_data_support.h"
#include "mission/world/geo.h"

namespace m = mt::game::mission;
using mt::game::Vec3;

namespace {

// The scoped game data supplies the sine and arctangent tables that the functions read, for the
// length of each test.
class Geo : public testing::Test {
   protected:
    test::ScopedGameData data;
};

// Results are widened to int64_t so that square roots above 2^31 fit beside the small angles.
struct Case {
    const char* what;
    std::function<int64_t()> f;
    int64_t want;
};

// Ground distance from the origin, in distance units of 256 world units; y is 9999 to show that
// height is ignored. For example, 100 by 80 units gives 100 plus 3/8 of 80 (30), which is 130.
int distanceTo(int x, int z) { return m::geoDistance({}, {x, 9999, z}); }
int xDistance(int x1, int x2) { return m::geoDistance({x1, 0, 0}, {x2, 0, 0}); }

// Bearing in degrees from the origin to (x, 0, z); -25600 on x, which is 100 distance units toward
// -x, gives 90.
int bearingTo(int x, int z) {
    const Vec3 from{}, to{x, 0, z};
    return m::geoBearing(&from, &to);
}

// The walk starts from (1000, 2000, 3000) so that the change on each axis, and the axes left
// alone, can be read off.
Vec3 moved(int dist, int pitch, int heading) {
    Vec3 p{1000, 2000, 3000};
    m::posMovePolar(dist, pitch, heading, p);
    return p;
}

// Each case carries its call as a label and the value worked out by hand. The 16-bit cases show
// inputs cut before use: atan2(0x10005, 0) reads 5, and angleWrap(65541) gives 5.
TEST_F(Geo, WorkedExamples) {
    const Vec3 o{};
    // Angles count 2880 to a turn and 720 to a quarter. Sines are scaled by 16384 and sinFx by
    // 65536, and square roots are 16.16, so sqrt(1) is 65536.
    const Case cases[] = {
        // Quadrants of the arctangent; the arguments are 16-bit values.
        {"atan2(0, 0)", [] { return m::mathAtan2(0, 0); }, 720},
        {"atan2(5, 0)", [] { return m::mathAtan2(5, 0); }, 0},
        {"atan2(5, 5)", [] { return m::mathAtan2(5, 5); }, 360},
        {"atan2(10, 5)", [] { return m::mathAtan2(10, 5); }, 213},
        {"atan2(-5, 0)", [] { return m::mathAtan2(-5, 0); }, 1440},
        {"atan2(-5, 5)", [] { return m::mathAtan2(-5, 5); }, 1080},
        {"atan2(-10, -5)", [] { return m::mathAtan2(-10, -5); }, 1653},
        {"atan2(5, -5)", [] { return m::mathAtan2(5, -5); }, 2519},
        {"atan2(10, -5)", [] { return m::mathAtan2(10, -5); }, 2666},
        {"atan2(40, -1)", [] { return m::mathAtan2(40, -1); }, 2868},
        {"atan2(1000, -1) is 2879 - t[0], not 0", [] { return m::mathAtan2(1000, -1); }, 2879},
        {"atan2(0x10005, 0) reads u = 5", [] { return m::mathAtan2(0x10005, 0); }, 0},
        {"atan2(-32768, 1): |u| is 32768", [] { return m::mathAtan2(-32768, 1); }, 1440},
        {"atan2(-32768, -32768)", [] { return m::mathAtan2(-32768, -32768); }, 1800},
        // Headings: 0 along +z, 720 along -x; straight along -z lands one short.
        {"heading to -x", [] { return m::mathHeading(0, 0, -100, 0); }, 720},
        {"heading to +x", [] { return m::mathHeading(0, 0, 100, 0); }, 2160},
        {"heading to +z", [] { return m::mathHeading(0, 0, 0, 100); }, 0},
        {"heading to -z", [] { return m::mathHeading(0, 0, 0, -100); }, 1439},
        {"heading to the same point", [] { return m::mathHeading(7, 7, 7, 7); }, 0},
        {"heading across the whole range", [] { return m::mathHeading(INT_MIN, 0, INT_MAX, 0); }, 2160},
        // Angles wrap as 16-bit values.
        {"angleWrap(-32768)", [] { return m::angleWrap(-32768); }, 1792},
        {"angleWrap(32767)", [] { return m::angleWrap(32767); }, 1087},
        {"angleWrap(-1)", [] { return m::angleWrap(-1); }, 2879},
        {"angleWrap(2880)", [] { return m::angleWrap(2880); }, 0},
        {"angleWrap(65541)", [] { return m::angleWrap(65541); }, 5},
        // Sine folding; angles outside a turn read entry 0.
        {"sin(720)", [] { return m::mathSin(720); }, 16384},
        {"sin(1441)", [] { return m::mathSin(1441); }, -36},
        {"sin(-1)", [] { return m::mathSin(-1); }, 0},
        {"cos(0)", [] { return m::mathCos(0); }, 16384},
        {"cos(2160)", [] { return m::mathCos(2160); }, 0},
        {"cos(1440)", [] { return m::mathCos(1440); }, -16384},
        {"sinFx(720)", [] { return m::mathSinFx(720); }, 65536},
        // Square roots in 16.16; from 2^30 on they need the 32nd bit.
        {"sqrt(1)", [] { return m::mathSqrtLong(1); }, 65536},
        {"sqrt(0x40000)", [] { return m::mathSqrtLong(0x40000); }, 512 * 65536},
        {"sqrt(2^30)", [] { return m::mathSqrtLong(1 << 30); }, int64_t(1) << 31},
        {"sqrt(2^31 - 1)", [] { return m::mathSqrtLong(INT_MAX); }, 3036938240},
        {"sqrt(-5)", [] { return m::mathSqrtLong(-5); }, 0},
        // Polar moves: full precision up to 16384, then the low 8 bits go.
        {"move 16384 along +z", [] { return moved(16384, 0, 0).z; }, 3000 + 16384},
        {"move 16385 along +z", [] { return moved(16385, 0, 0).z; }, 3000 + 16384},
        {"move 16385 leaves x", [] { return moved(16385, 0, 0).x; }, 1000},
        {"move along heading 720 is -x", [] { return moved(256, 0, 720).x; }, 1000 - 256},
        {"move straight up", [] { return moved(256, 720, 0).y; }, 2000 + 256},
        {"move straight up leaves z", [] { return moved(256, 720, 0).z; }, 3000},
        {"move 0 is none", [] { return moved(0, 0, 0).z; }, 3000},
        {"move -5 is none", [] { return moved(-5, 0, 0).z; }, 3000},
        // Ground distances: max + 3/8 min, capped at 32767 beyond the 16-bit edge.
        {"distance 100 x 80", [] { return distanceTo(256 * 100, 256 * 80); }, 130},
        {"distance 32767", [] { return distanceTo(256 * 32767, 0); }, 32767},
        {"distance 40000", [] { return distanceTo(256 * 40000, 0); }, 32767},
        {"distance 65541 does not wrap to 5", [] { return distanceTo(256 * 65541, 0); }, 32767},
        {"distance across the int32 range", [] { return xDistance(INT_MIN, INT_MAX); }, 32767},
        // Bearings in degrees.
        {"bearing to -x", [] { return bearingTo(-25600, 0); }, 90},
        {"bearing of one point", [o] { return m::geoBearing(&o, &o); }, 0},
        {"bearing from null", [o] { return m::geoBearing(nullptr, &o); }, 0},
        {"relative bearing straight ahead", [] { return m::geoRelativeBearing(0, 0); }, 180},
        {"relative bearing straight behind", [] { return m::geoRelativeBearing(1440, 0); }, 0},
        {"relative bearing heading 270", [] { return m::geoRelativeBearing(2160, 0); }, 270},
    };
    // The label is printed with any mismatch, and EXPECT lets the loop go on, so one wrong case
    // does not hide the rest.
    for (const Case& c : cases) EXPECT_EQ(c.f(), c.want) << c.what;
}

// The target lies at bearing 0. With half-angle 10, headings 350 through 10 see it and 349 and 11
// do not; a half-angle of 0 sees it only at heading 0.
TEST_F(Geo, FieldOfViewLimits) {
    const Vec3 o{}, ahead{0, 0, 25600};  // bearing 0
    struct Fov {
        int half, heading;
        bool want;
    };
    // The sign of the half-angle is ignored; at most 180, everything is in
    // view; |-32768| counts as more than 180.
    const Fov cases[] = {
        {10, 10, true},   {10, 11, false},  {10, 350, true}, {10, 349, false}, {-10, 10, true},     {-10, 11, false},
        {500, 180, true}, {180, 180, true}, {0, 0, true},    {0, 1, false},    {-32768, 180, true},
    };
    for (const Fov& c : cases)
        EXPECT_EQ(m::geoInFov(&o, c.half, c.heading, &ahead), c.want) << c.half << " " << c.heading;
    // A null viewer or a null target is never in view, even with a half-angle of 180.
    EXPECT_FALSE(m::geoInFov(nullptr, 180, 0, &ahead));
    EXPECT_FALSE(m::geoInFov(&o, 180, 0, nullptr));
    EXPECT_TRUE(m::geoInFov(&o, 0, 0, &o)) << "the same point has bearing 0";
}

TEST_F(Geo, RotationMidpointAndOffsets) {
    // A quarter turn (720) of (100, 0) about the origin leaves p at 0 and returns 100. The second
    // call, about (10, 10) by 720 - 2880, gives the same result shifted by the centre.
    int16_t p = 100, q = 0;
    EXPECT_EQ(m::mathRotate2d(p, q, 0, 0, 720), 100);
    EXPECT_EQ(p, 0);
    p = 110, q = 10;
    EXPECT_EQ(m::mathRotate2d(p, q, 10, 10, 720 - 2880), 110) << "one turn is added to a negative angle";
    EXPECT_EQ(p, 10);

    // Each coordinate is halved toward minus infinity: -2561 gives -1281, 10 gives 5 and 2560
    // gives 1280. The call returns 13 for this pair.
    Vec3 mid;
    EXPECT_EQ(m::geoMidpoint({0, 0, 0}, {-2561, 10, 2560}, mid), 13);
    EXPECT_EQ(mid, (Vec3{-1281, 5, 1280})) << "halves round toward minus infinity";

    // With n = -1, the base's x and z each move by -256, and out keeps its own y of 77 rather than
    // the base's 5.
    Vec3 out{0, 77, 0};
    m::geoOffsetXz({100, 5, 200}, -1, out);
    EXPECT_EQ(out, (Vec3{100 - 256, 77, 200 - 256})) << "y is left alone";
    m::geoOffsetXz({0, 0, 0}, 65535, out);
    EXPECT_EQ(out.x, -256) << "n is a 16-bit value";

    // A point 100 distance units straight up pitches 720 in turn units and 90 in degrees.
    EXPECT_EQ(m::mathPitch({0, 0, 0}, {0, 25600, 0}), 720);
    EXPECT_EQ(m::geoPitch({0, 0, 0}, {0, 25600, 0}), 90);
}

}  // namespace
