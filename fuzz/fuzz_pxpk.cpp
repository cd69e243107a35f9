// PXPK picture decoding on arbitrary bytes; a decoded picture must hold
// exactly width x height pixels.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/gfx/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mt::Image img;
    if (mt::decodePxpk(std::span(data, size), img)) {
        if (img.width <= 0 || img.height <= 0 || img.pixels.size() != size_t(img.width) * size_t(img.height))
            std::abort();
    }
    return 0;
}
