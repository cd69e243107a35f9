// Scaled RLE sprite drawing on arbitrary frame bytes: the first 8 bytes give
// the box (x, y, w, h as signed 16-bit values), the rest is the frame. The
// page must stay untouched outside the clip rectangle.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/files/byte_reader.h"
#include "platform/gfx/gfx_prims.h"
#include "support/draw_page.h"
#include "support/page_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    mt::Gfx& g = fz::drawPage();
    fz::clearPage(g);
    g.setClip(16, 10, 200, 150);
    const auto i16 = [&](int k) { return int(int16_t(mt::loadLE16(data + 2 * k))); };
    mt::spriteScaled(g, i16(0), i16(1), i16(2), i16(3), std::span(data + 8, size - 8));
    if (!fz::onlyInside(g, 16, 10, 215, 159)) std::abort();
    return 0;
}
