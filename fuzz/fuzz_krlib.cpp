// Archive directory parsing on arbitrary bytes, then a read of every entry,
// which runs the LZSS decoder on whatever the packed entries hold. A read that
// succeeds must produce exactly the size the entry states.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/files/byte_reader.h"
#include "platform/files/krlib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mt::KRLib lib;
    if (!lib.parse("fuzz.lib", std::vector<uint8_t>(data, data + size))) return 0;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < lib.entries().size(); ++i) {
        const mt::KRLib::Entry& e = lib.entries()[i];
        if (!lib.read(int(i), out)) continue;
        if (uint64_t(e.offset) + e.length > size) std::abort();
        const uint8_t* at = data + e.offset;
        uint64_t expected = e.length;
        if (e.method == 1) expected = mt::loadLE32(at);
        if (e.method == 3) expected = 20 + uint64_t(mt::loadLE32(at + 16));
        if (out.size() != expected) std::abort();
    }
    return 0;
}
