// Archive directory parsing on arbitrary bytes, then a read of every entry,
// which runs the LZSS decoder on whatever the packed entries hold. A read that
// succeeds must produce exactly the size the entry states. Names are then
// looked up as the game looks them up: in the archive (any case; the first
// entry of a name answers) and through the resources holding it, for a few
// entries and for names no archive has.
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files/byte_reader.h"
#include "platform/files/krlib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mt::KRLib lib;
    if (!lib.parse("fuzz.lib", std::vector<uint8_t>(data, data + size))) return 0;
    std::vector<uint8_t> out;
    for (size_t i = 0; i < lib.entries().size(); ++i) {
        const mt::KRLib::Entry& e = lib.entries()[i];
        const int found = lib.find(e.name);
        if (found < 0 || size_t(found) > i) std::abort();
        std::string lower = e.name;
        for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (lib.find(lower) != found) std::abort();
        if (!lib.read(int(i), out)) continue;
        if (uint64_t(e.offset) + e.length > size) std::abort();
        const uint8_t* at = data + e.offset;
        uint64_t expected = e.length;
        if (e.method == 1) expected = mt::loadLE32(at);
        if (e.method == 3) expected = 20 + uint64_t(mt::loadLE32(at + 16));
        if (out.size() != expected) std::abort();
    }

    mt::Resources res;
    const std::vector<mt::KRLib::Entry> entries = lib.entries();
    res.add(std::move(lib));
    if (!res.findLib("FUZZ.LIB")) std::abort();
    std::vector<uint8_t> again;
    for (size_t i = 0; i < entries.size() && i < 4; ++i) {
        if (!res.exists(entries[i].name)) std::abort();
        const bool ok = res.read(entries[i].name, again);
        if (ok && !res.libs().front().read(res.libs().front().find(entries[i].name), out)) std::abort();
        if (ok && again != out) std::abort();
    }
    for (const char* name : {"", "NOT.THERE", "A_NAME_TOO_LONG.LIB"})
        if (res.read(name, again) && !res.exists(name)) std::abort();
    return 0;
}
