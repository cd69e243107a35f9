// Scaled RLE sprite drawing on arbitrary frame bytes: the first 8 bytes give
// the box (x, y, w, h as signed 16-bit values), the rest is the frame. The
// page must stay untouched outside the clip rectangle.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/files/byte_reader.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_prims.h"
#include "platform/gfx/video_memory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 8) return 0;
    static mt::VideoMemory vm;
    static mt::Gfx g(vm);
    g.init();
    g.setClip(16, 10, 200, 150);
    const auto i16 = [&](int k) { return int(int16_t(mt::loadLE16(data + 2 * k))); };
    mt::spriteScaled(g, i16(0), i16(1), i16(2), i16(3), std::span(data + 8, size - 8));
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool inside = x >= 16 && x < 216 && y >= 10 && y < 160;
            if (!inside && g.pages[0].row(y)[x] != 0) std::abort();
        }
    return 0;
}
