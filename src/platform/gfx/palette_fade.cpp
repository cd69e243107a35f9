/*
 * Keeps one shared fade state that turns a stored base palette into the palette shown. setPalette,
 * setLevel, tick and resume change the state and push the result through upload, while request
 * only moves target. Positive levels darken each colour, negative ones pull it toward red, and
 * upload sends the first count colours to videoMemory.
 */
#include "platform/gfx/palette_fade.h"

#include <algorithm>

#include "platform/gfx/video_memory.h"

namespace mt::engine {

PaletteFade& paletteFade() {
    static PaletteFade fade;
    return fade;
}

void PaletteFade::setPalette(const std::array<uint8_t, 768>& pal, int n) {
    base = pal;
    count = n;
    upload();
}

void PaletteFade::setLevel(int v) {
    level = target = v;
    upload();
}

void PaletteFade::tick() {
    if (level == target) return;
    // Steps of 5 and then a snap onto the target: a level of 12 heading for 0 goes 7, 2, then 0.
    if (level > target) level = level - target > 4 ? level - 5 : target;
    else level = target - level > 4 ? level + 5 : target;
    upload();
}

void PaletteFade::request(int mode, int dt) {
    if (mode >= 1536) {
        // With a dt of 100 the accumulator reads 100, 200, then 300, so target turns 256 on the
        // third call.
        if (blackAccum <= 255) blackAccum += dt;
        target = blackAccum > 255 ? 256 : 0;
    } else if (mode <= -1024) {
        if (redAccum > 255) {
            target = -256;
        } else {
            redAccum += dt;
            target = redAccum > 255 ? -256 : 0;
        }
    } else {
        blackAccum = redAccum = 0;
        target = 0;
    }
}

void PaletteFade::suspend() {
    savedLevel = level;
    savedTarget = target;
    level = target = 0;
}

void PaletteFade::resume() {
    level = savedLevel;
    target = savedTarget;
    upload();
}

void PaletteFade::upload() const {
    std::array<uint8_t, 768> work = base;
    // A count outside 0..256 from a caller never reaches past the palette.
    const int n = std::clamp(count, 0, 256);
    const int L = level;
    for (int c = 0; c < n; ++c) {
        uint8_t* rgb = &work[size_t(c) * 3];
        if (L >= 0) {
            for (int k = 0; k < 3; ++k) rgb[k] = uint8_t((rgb[k] * (256 - L)) >> 8);
        } else {
            const int m = -L;
            // At m = 256, red reaches 63 and green and blue reach 0.
            rgb[0] = uint8_t(rgb[0] + (((63 - rgb[0]) * m) >> 8));
            rgb[1] = uint8_t(rgb[1] - ((rgb[1] * m) >> 8));
            rgb[2] = uint8_t(rgb[2] - ((rgb[2] * m) >> 8));
        }
    }
    videoMemory().setPalette(work.data(), 0, n);
}

}  // namespace mt::engine
