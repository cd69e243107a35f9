// Mask decoding on arbitrary bytes with a size taken from the first four
// bytes, then every bit of the decoded mask read once, and the mask used as
// the game uses masks: a picture of its size drawn through it, whole and
// across the page's edges, and a bitmap of its size block-copied through it.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/files/byte_reader.h"
#include "platform/gfx/image.h"
#include "support/draw_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    const int w = int16_t(mt::loadLE16(data));
    const int h = int16_t(mt::loadLE16(data + 2));
    mt::Mask m;
    if (!mt::decodeMask(std::span(data + 4, size - 4), w, h, m)) return 0;
    unsigned ones = 0;
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) ones += m.bit(x, y);
    if (ones > size_t(m.width) * size_t(m.height)) std::abort();
    if (m.width <= 0 || m.height <= 0) return 0;

    mt::Image picture;
    picture.width = m.width;
    picture.height = m.height;
    picture.pixels.resize(size_t(m.width) * size_t(m.height));
    for (size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = uint8_t(i * 7 + 1);
    mt::Gfx& g = fz::drawPage();
    const int at[][2] = {{0, 0}, {-m.width / 2, -m.height / 2}, {319, 199}, {160 - m.width, 3}};
    for (const auto& p : at) g.drawImageMasked(picture, m, p[0], p[1]);
    picture.width += 1;  // a mask smaller than the picture is refused
    g.drawImageMasked(picture, m, 0, 0);

    mt::Bitmap bm;
    g.createBitmap(bm, m.width, m.height);
    for (int y = 0; y < bm.height; ++y)
        for (int x = 0; x < bm.width; ++x) bm.row(y)[x] = uint8_t(x ^ y);
    for (const auto& p : at) g.blitMasked(bm, 0, 0, g.pages[0], p[0], p[1], m.width, m.height, m.bits.data());
    return 0;
}
