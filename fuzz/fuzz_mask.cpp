// Mask decoding on arbitrary bytes with a size taken from the first four
// bytes, then every bit of the decoded mask read once.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/files/byte_reader.h"
#include "platform/gfx/image.h"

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
    return 0;
}
