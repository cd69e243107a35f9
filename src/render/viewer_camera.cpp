// Where a world view starts: the mission's ".mci" fields and the camera
// chosen from them and the options.
#include <cstdio>

#include "platform/files/byte_reader.h"
#include "render/fixed16.h"
#include "render/r3dmath.h"
#include "render/viewer.h"

namespace mt::render::viewer {

namespace {

// Offsets in the ".mci" file.
constexpr size_t kMciHour = 0, kMciMinute = 2, kMciWorld = 4;
constexpr size_t kMciStartX = 10, kMciStartZ = 18;
constexpr size_t kMciObjectiveX = 120, kMciObjectiveZ = 128;  // objective 1's position

constexpr int32_t kEyeHeight = 6144;  // 24 distance units above the ground
constexpr int kChaseDistance = 12;    // eighths of a unit vector: 1.5 x 16384 world units behind

// Degrees (any 32-bit value) as renderer angles 0..2879.
int16_t degrees(int32_t d) {
    const int64_t a = (int64_t(d) * 8) % kAngleTurn;
    return int16_t(a < 0 ? a + kAngleTurn : a);
}

}  // namespace

std::string mciName(int mission) {
    char name[32];
    std::snprintf(name, sizeof name, "c%dm%02d.mci", (mission - 1) / 20 + 1, (mission - 1) % 20 + 1);
    return name;
}

std::optional<MciView> readMciView(std::span<const uint8_t> file) {
    if (file.size() < kMciViewSize) return std::nullopt;
    const ByteReader r(file, "mci");
    MciView m;
    m.hour = int16_t(r.u16At(kMciHour));
    m.minute = int16_t(r.u16At(kMciMinute));
    m.world = int16_t(r.u16At(kMciWorld));
    m.startX = int32_t(r.u32At(kMciStartX));
    m.startZ = int32_t(r.u32At(kMciStartZ));
    m.objectiveX = int32_t(r.u32At(kMciObjectiveX));
    m.objectiveZ = int32_t(r.u32At(kMciObjectiveZ));
    return m;
}

game::Camera worldCamera(const MciView& mci, const ViewOpts& opts, const std::optional<CameraWords>& words) {
    game::Camera c;
    const int16_t* rect = opts.small ? kSmallRect : kViewRect;
    c.x = c.y = c.z = 0;
    c.heading = c.pitch = c.roll = 0;
    c.viewX = rect[0];
    c.viewY = rect[1];
    c.viewW = rect[2];
    c.viewH = rect[3];
    c.zoom = kViewZoom;
    if (opts.cameraGiven) {
        c.x = opts.camera[0];
        c.y = opts.camera[1];
        c.z = opts.camera[2];
        // Any 32-bit angle is taken modulo a turn rather than cut to 16 bits.
        c.heading = int16_t(angleWrap(opts.camera[3]));
        c.pitch = int16_t(angleWrap(opts.camera[4]));
    } else if (opts.chase) {
        const int h = opts.chaseHeading == -1
                          ? mathHeading(mci.startX, mci.startZ, mci.objectiveX, mci.objectiveZ) + kAngleTurn / 2
                          : opts.chaseHeading;
        c.x = sub32(mci.startX, (mathSin(h) * kChaseDistance) >> 3);
        c.z = add32(mci.startZ, (mathCos(h) * kChaseDistance) >> 3);
        c.y = kEyeHeight;
        c.heading = int16_t(mathHeading(c.x, c.z, mci.startX, mci.startZ) & ~7);
    } else if (words) {
        c.x = words->x * 256;  // positionNumber keeps these inside 32 bits
        c.y = words->y * 256;
        c.z = words->z * 256;
        c.heading = degrees(words->heading);
        c.pitch = degrees(words->pitch);
    } else {
        c.x = mci.startX;
        c.y = kEyeHeight;
        c.z = mci.startZ;
        c.heading = int16_t(mathHeading(mci.startX, mci.startZ, mci.objectiveX, mci.objectiveZ));
    }
    return c;
}

}  // namespace mt::render::viewer
