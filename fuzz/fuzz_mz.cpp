// MZ load-module extraction on arbitrary bytes, then every reader of the
// image at offsets taken from the input. A loaded image is never smaller than
// the whole data segment, and no reader may touch a byte outside it.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mt::ExeImage exe;
    if (!exe.parse("mt.exe", std::span<const uint8_t>(data, size))) {
        if (!exe.empty()) std::abort();
        return 0;
    }
    if (exe.image().size() < mt::ExeImage::kMinSize) std::abort();

    // Offsets from the input's own header bytes, so the fuzzer steers them.
    const uint16_t a = size >= 2 ? mt::loadLE16(data) : 0;
    const uint16_t b = size >= 4 ? mt::loadLE16(data + 2) : 0xFFFF;
    const uint16_t probes[] = {0, 8, 0x1360, 0xFFFC, 0xFFFD, 0xFFFE, 0xFFFF, a, b};
    unsigned sum = 0;
    for (uint16_t o : probes) {
        sum += exe.dgByte(o) + exe.dgWord(o) + exe.dgDword(o) + unsigned(exe.dgString(o).size());
        if (const uint8_t* p = exe.at(uint16_t(0x1000 + (a & 0x7FFF)), o)) sum += *p;
        auto t = exe.table(uint16_t(0x1000 + (b & 0x7FFF)), o, size_t(a) * 4);
        if (!t.empty()) sum += t.front() + t.back();
        auto d = exe.dgTable(o, b);
        if (!d.empty()) sum += d.front() + d.back();
    }
    sum += exe.looksLikeZuveRide();
    return sum == 0xFFFFFFFFu;  // keeps the reads from being optimised away
}
