// The three sprite drawers: one image scaled around a screen point.
#include <algorithm>
#include <cmath>

#include "platform/files/byte_reader.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_prims.h"
#include "render/frame.h"
#include "render/project.h"
#include "render/sprites.h"

namespace mt::render {

namespace {

struct Size {
    int w = 0, h = 0;
};

// The image's size scaled by s. KEPT: the original's registers held 16
// bits; the product is worked out wide (no overflow at layer scales) and
// then cut to 16 bits as they cut it.
Size scaled(std::span<const uint8_t> image, int s) {
    if (image.size() < 4) return {};
    const int width = int16_t(loadLE16(image.data())), height = int16_t(loadLE16(image.data() + 2));
    return {spriteScaledSize(width, s), spriteScaledSize(height, s)};
}

}  // namespace

int16_t spriteScaledSize(int size, int s) { return int16_t((int64_t(size) * s) >> 8); }

void sprDrawCentered(int x, int y, int s, std::span<const uint8_t> image) {
    if (image.empty()) return;
    Size z = scaled(image, s);
    z.w = std::max(z.w, 1);
    z.h = std::max(z.h, 1);
    spriteScaled(gfx(), x - (z.w >> 1), y - (z.h >> 1), z.w, z.h, image);
}

void sprDrawBottomCentered(int x, int y, int s, std::span<const uint8_t> image) {
    if (renderContext().detail <= 0 || image.empty()) return;
    const Size z = scaled(image, s);
    spriteScaled(gfx(), x - (z.w >> 1), y - z.h, z.w, z.h, image);
}

void sprDrawClippedBottom(int x, int y, int s, std::span<const uint8_t> image) {
    if (renderContext().detail <= 3 || image.empty() || image.size() < 4) return;
    Size z = scaled(image, s);
    // Never larger than the image's own pixels on this target.
    const double nativeW = std::floor(loadLE16(image.data()) * frameScaleX());
    const double nativeH = std::floor(loadLE16(image.data() + 2) * frameScaleY());
    z.w = int(std::min<double>(z.w, nativeW));
    z.h = int(std::min<double>(z.h, nativeH));
    // KEPT: the original snapped the jungle's x to a multiple of 8 before centring.
    spriteScaled(gfx(), (x & ~7) - (z.w >> 1), y - z.h, z.w, z.h, image);
}

}  // namespace mt::render
