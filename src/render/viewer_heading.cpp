// --test-heading: the renderer's heading and pitch functions against the
// floating-point arctangent over a grid of offsets.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "platform/base/devtools.h"
#include "render/r3dmath.h"

namespace mt::render {

namespace {

// Values sit on either side of 128 and 256, with a large 70000. Every pair is tried with all four
// sign pairs: 17 × 17 × 4 = 1156 offsets, giving 2312 checks.
constexpr int kOffsets[] = {1, 7, 50, 100, 127, 128, 129, 150, 200, 255, 256, 257, 300, 500, 1000, 5000, 70000};
constexpr int kPitchHeight = 200;  // distance units above the eye
constexpr int kTolerance = 2;      // degrees
constexpr int kHeadingLines = 10, kPitchLines = 20;

// Radians to the nearest whole degree.
int degreesOf(double radians) { return int(std::lround(radians * 180.0 / std::numbers::pi)); }

// |a - b| folded over half a turn.
int angleError(int a, int b) {
    // For example, 359 and 1 give an error of 2 rather than 358.
    const int e = std::abs(a - b);
    return e > 180 ? 360 - e : e;
}

constexpr const char* kTestHeadingName = "--test-heading";

int testHeading(const std::vector<std::string>& args) {
    if (!args.empty()) return game::refuseWords(game::noWords(kTestHeadingName, args), game::kUsageExit);
    if (!mathInit()) return 1;
    int checks = 0, worst = 0, over = 0;
    for (int a : kOffsets)
        for (int b : kOffsets)
            for (int sx : {1, -1})
                for (int sz : {1, -1}) {
                    const int dx = sx * a, dz = sz * b;
                    // Offsets are scaled by 256 into world units, and `>> 3` turns renderer angles
                    // (8 a degree) into whole degrees.
                    const int heading = mathHeading(0, 0, dx * 256, dz * 256) >> 3;
                    // `atan2(-dx, dz)` makes +z heading 0. Its result of -180..180 is folded into
                    // 0..359 to match the renderer's range.
                    const int headingRef = (degreesOf(std::atan2(-double(dx), double(dz))) % 360 + 360) % 360;
                    // Pitch from an eye at the origin to a point `kPitchHeight` above the offset;
                    // the reference is the same angle from the height and the ground distance.
                    const int pitch = mathPitch(0, 0, 0, dx * 256, kPitchHeight * 256, dz * 256) >> 3;
                    const int pitchRef = degreesOf(std::atan2(double(kPitchHeight), std::hypot(dx, dz)));
                    checks += 2;
                    const int he = angleError(heading, headingRef), pe = angleError(pitch, pitchRef);
                    worst = std::max({worst, he, pe});
                    // Both kinds share the `over` counter, so the print caps of 10 and 20 apply to
                    // the combined count. The tally and the result still count every failure.
                    if (he > kTolerance && ++over <= kHeadingLines)
                        std::printf("  offset (%d, %d): heading %d, atan2 %d\n", dx, dz, heading, headingRef);
                    if (pe > kTolerance && ++over <= kPitchLines)
                        std::printf("  offset (%d, %d, %d): pitch %d, atan2 %d\n", dx, kPitchHeight, dz, pitch,
                                    pitchRef);
                }
    std::printf("test-heading: %d headings and pitches, worst error %d deg, %d over 2 deg: %s\n", checks, worst, over,
                over == 0 ? "ok" : "FAIL");
    std::fflush(stdout);
    // The exit status is 1 when any heading or pitch is off by more than 2 degrees.
    return over == 0 ? 0 : 1;
}

}  // namespace

const game::DevCommand kTestHeading(kTestHeadingName, "check math_heading against atan2 over a grid of offsets",
                                    testHeading, {}, [](const std::vector<std::string>& args) {
                                        return game::noWords(kTestHeadingName, args);
                                    },
                                    game::kUsageExit);

}  // namespace mt::render
