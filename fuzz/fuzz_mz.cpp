// Fuzz entry point for the MZ loader and the image readers, structure-aware:
// the input is patches (support/patch_input.h) over the fixtures' valid
// synthetic mt.exe, so the header, the version texts and the end of the data
// segment all see fuzzed bytes while the rest still loads. Places:
//   0  the file from its first byte (the MZ header and the module's start)
//   1  the data group, where the base file holds it
//   2  a cut: the file ends after offset x 8 bytes (the record's bytes are unused)
// A loaded image is never smaller than the whole data segment, and no reader
// may touch a byte outside it.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fixtures/exe_builder.h"
#include "platform/files/exeimage.h"
#include "support/patch_input.h"

namespace {

constexpr int kPlaces = 3;
constexpr size_t kHeaderBytes = fx::ExeBuilder::kHeaderParagraphs * 16;

fz::PatchedBuffer& baseFile() {
    static fz::PatchedBuffer file(fx::ExeBuilder().bytes());
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fz::PatchedBuffer& file = baseFile();
    file.restore();
    const std::vector<fz::Patch> patches = fz::patches(std::span(data, size));
    size_t length = file.size();
    for (const fz::Patch& p : patches) {
        switch (p.place % kPlaces) {
            case 0: file.write(p.offset, p.bytes); break;
            case 1: file.write(kHeaderBytes + mt::ExeImage::kDataGroup + p.offset, p.bytes); break;
            default: length = std::min(length, size_t(p.offset) * 8); break;
        }
    }

    mt::ExeImage exe;
    if (!exe.parse("mt.exe", file.bytes().first(length))) {
        if (!exe.empty()) std::abort();
        return 0;
    }
    if (exe.image().size() < mt::ExeImage::kMinSize) std::abort();

    // Every reader at the edges and wherever the input wrote.
    std::vector<uint16_t> offsets = {0, 8, 0x1360, 0xFFFC, 0xFFFD, 0xFFFE, 0xFFFF};
    for (const fz::Patch& p : patches) offsets.push_back(p.offset);
    const uint16_t segments[] = {0x0FFF, 0x1000, 0x56BF, 0x66BE, 0x66BF, 0xFFFF};
    unsigned sum = exe.looksLikeZuveRide();
    for (size_t i = 0; i < offsets.size(); ++i) {
        const uint16_t o = offsets[i];
        const size_t length = i < 7 ? 4 : patches[i - 7].length;
        sum += exe.dgByte(o) + exe.dgWord(o) + exe.dgDword(o) + unsigned(exe.dgString(o).size());
        if (auto d = exe.dgTable(o, length); !d.empty()) sum += d.front() + d.back();
        for (uint16_t seg : segments) {
            if (const uint8_t* b = exe.at(seg, o)) sum += *b;
            if (auto t = exe.table(seg, o, length); !t.empty()) sum += t.front() + t.back();
        }
    }
    return sum == 0xFFFFFFFFu;  // keeps the reads from being optimised away
}
