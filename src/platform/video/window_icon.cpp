// The window icon: an olive disc with a khaki sight ring and cross hair, drawn
// at compile time.
#include <array>
#include <cstdint>

#include "platform/video/video.h"

namespace mt {
namespace {

constexpr std::array<uint8_t, 64 * 64 * 4> makeIcon() {
    std::array<uint8_t, 64 * 64 * 4> icon{};
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            int dx = 2 * x - 63, dy = 2 * y - 63;  // doubled, centred on 31.5
            int d2 = dx * dx + dy * dy;
            uint8_t r = 0, g = 0, b = 0, a = 0;
            if (d2 <= 62 * 62) {
                r = 72, g = 84, b = 40, a = 255;  // olive drab
                bool ring = d2 >= 40 * 40 && d2 <= 46 * 46;
                bool cross =
                    (dx >= -3 && dx <= 3 && (dy < -12 || dy > 12)) || (dy >= -3 && dy <= 3 && (dx < -12 || dx > 12));
                if (ring || cross) r = 214, g = 200, b = 150;
            }
            size_t i = size_t(y * 64 + x) * 4;
            icon[i] = r, icon[i + 1] = g, icon[i + 2] = b, icon[i + 3] = a;
        }
    }
    return icon;
}

}  // namespace

const std::array<uint8_t, 64 * 64 * 4> kWindowIconRgba = makeIcon();

}  // namespace mt
