// Polygon fill, lines and circles on arbitrary vertex lists: the input is read
// as signed 16-bit values (a clip rectangle, then vertex pairs). Nothing may
// be written outside the clip rectangle.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/files/byte_reader.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/video_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    static mt::VideoMemory vm;
    static mt::Gfx g(vm);
    g.init();
    std::vector<int16_t> v(size / 2);
    for (size_t i = 0; i < v.size(); ++i) v[i] = int16_t(mt::loadLE16(data + 2 * i));
    g.setClip(v[0] & 255, v[1] & 127, v[2] & 511, v[3] & 255);
    const int x0 = g.clipX0, y0 = g.clipY0, x1 = g.clipX1, y1 = g.clipY1;
    const int n = int(v.size() - 4) / 2;
    g.fillPolygon(v.data() + 4, n, 0xFF01);
    if (n >= 2) g.line(v[4], v[5], v[6], v[7], 0xA502);
    if (n >= 2) g.fillCircle(v[4], v[5], v[6] & 1023, 0xFF03);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            if (!inside && g.pages[0].row(y)[x] != 0) std::abort();
        }
    return 0;
}
