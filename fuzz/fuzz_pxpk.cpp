// PXPK picture decoding on arbitrary bytes; a decoded picture must hold
// exactly width x height pixels. It is then drawn as the game draws pictures:
// onto the page, whole and across every edge, into a plain page buffer, and
// through an off-screen bitmap block-copied onto the page, plainly and
// through a mask that lets every pixel through.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/gfx/image.h"
#include "support/draw_page.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mt::Image img;
    if (!mt::decodePxpk(std::span(data, size), img)) return 0;
    if (img.width <= 0 || img.height <= 0 || img.pixels.size() != size_t(img.width) * size_t(img.height))
        std::abort();

    mt::Gfx& g = fz::drawPage();
    const int at[][2] = {{0, 0}, {-img.width / 2, -img.height / 2}, {319, 199}, {160 - img.width, 3}, {-400, 10}};
    static std::vector<uint8_t> page(320 * 200);
    for (const auto& p : at) {
        g.drawImage(img, p[0], p[1]);
        mt::blitToPage(page.data(), img, p[0], p[1]);
    }
    // Bitmaps are for pieces of the screen; a picture larger than a page is not copied.
    if (int64_t(img.width) * img.height > 320 * 200) return 0;
    mt::Bitmap bm;
    g.createBitmap(bm, img.width, img.height);
    for (int y = 0; y < img.height; ++y)
        std::copy_n(img.pixels.begin() + ptrdiff_t(y) * img.width, img.width, bm.row(y));
    const std::vector<uint8_t> through(size_t((img.width + 7) / 8) * size_t(img.height), 0xFF);
    for (const auto& p : at) {
        g.blit(bm, 0, 0, g.pages[1], p[0], p[1], img.width, img.height);
        g.blitMasked(bm, 0, 0, g.pages[0], p[0], p[1], img.width, img.height, through.data());
    }
    return 0;
}
