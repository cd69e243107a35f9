#include <algorithm>
#include <array>
#include <cstring>

#include "platform/files/byte_reader.h"
#include "platform/files/krlib.h"

namespace mt {

// The classic LZSS of the archive packer: a 4096-byte ring primed with blanks,
// writing from 4078 (4096 - 18), one flag bit per item taken from the least
// significant bit up (1 = literal byte, 0 = two-byte reference of 12-bit ring
// position and 4-bit length - 3).
void lzssDecode(ByteReader& in, uint8_t* dst, size_t dstLen) {
    constexpr unsigned kRingSize = 4096;
    constexpr unsigned kRingMask = kRingSize - 1;
    std::array<uint8_t, kRingSize> ring;
    ring.fill(0x20);
    unsigned write = kRingSize - 18;

    size_t out = 0;
    unsigned flags = 0;  // bit 8 set while bits of the current flag byte remain
    while (out < dstLen) {
        if ((flags & 0x100) == 0) flags = in.u8() | 0xFF00u;
        if (flags & 1) {
            const uint8_t c = in.u8();
            dst[out++] = c;
            ring[write] = c;
            write = (write + 1) & kRingMask;
        } else {
            const auto ref = in.bytes(2);
            const unsigned pos = ref[0] | ((ref[1] & 0xF0u) << 4);
            const size_t count = std::min<size_t>((ref[1] & 0x0Fu) + 3, dstLen - out);
            // Byte by byte: a reference may read what it has just written.
            for (size_t k = 0; k < count; ++k) {
                const uint8_t c = ring[(pos + k) & kRingMask];
                dst[out++] = c;
                ring[write] = c;
                write = (write + 1) & kRingMask;
            }
        }
        flags >>= 1;
    }
}

bool lzssDecode(const uint8_t* src, size_t srcLen, uint8_t* dst, size_t dstLen) {
    ByteReader in(src, srcLen, "LZSS stream");
    try {
        lzssDecode(in, dst, dstLen);
        return true;
    } catch (const ReadError&) {
        return false;
    }
}

}  // namespace mt
