// Polygon fill, lines and circles on arbitrary vertex lists: the input is read
// as signed 16-bit values (a clip rectangle, then vertex pairs). Nothing may
// be written outside the clip rectangle.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/files/byte_reader.h"
#include "support/draw_page.h"
#include "support/page_check.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    mt::Gfx& g = fz::drawPage();
    fz::clearPage(g);
    std::vector<int16_t> v(size / 2);
    for (size_t i = 0; i < v.size(); ++i) v[i] = int16_t(mt::loadLE16(data + 2 * i));
    g.setClip(v[0] & 255, v[1] & 127, v[2] & 511, v[3] & 255);
    const int x0 = g.clipX0, y0 = g.clipY0, x1 = g.clipX1, y1 = g.clipY1;
    const int n = int(v.size() - 4) / 2;
    g.fillPolygon(v.data() + 4, n, 0xFF01);
    if (n >= 2) g.line(v[4], v[5], v[6], v[7], 0xA502);
    if (n >= 2) g.fillCircle(v[4], v[5], v[6] & 1023, 0xFF03);
    if (!fz::onlyInside(g, x0, y0, x1, y1)) std::abort();
    return 0;
}
