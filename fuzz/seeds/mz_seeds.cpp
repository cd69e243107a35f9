// Seeds of fuzz_mz: the synthetic mt.exe as it stands, and patches to its
// header, its version texts and the end of its data segment that take the
// loader down each of its paths.
#include <gtest/gtest.h>

#include "fixtures/exe_builder.h"
#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"
#include "seeds/seed_dirs.h"
#include "support/patch_input.h"

namespace {

constexpr uint8_t kFile = 0, kDataGroup = 1, kCut = 2;

// The header words at 2 (bytes in the last page), 4 (pages) and 8 (header paragraphs).
std::vector<uint8_t> header(uint16_t lastPage, uint16_t pages, uint16_t headerParagraphs) {
    std::vector<uint8_t> h(10, 0);
    h[0] = 'M';
    h[1] = 'Z';
    mt::storeLE16(&h[2], lastPage);
    mt::storeLE16(&h[4], pages);
    mt::storeLE16(&h[8], headerParagraphs);
    return h;
}

std::vector<uint8_t> text(std::string_view s) { return {s.begin(), s.end()}; }

fx::Seeds mzSeeds() {
    const uint32_t image = fx::ExeBuilder::kImageSize + fx::ExeBuilder::kHeaderParagraphs * 16;
    const auto pages = uint16_t((image + 511) / 512), lastPage = uint16_t(image % 512);
    return {
        {"valid", {}},
        {"partial_last_page", fz::patchRecord(kFile, 0, header(0x10, 3, 2))},
        {"pages_beyond_file", fz::joinRecords({fz::patchRecord(kFile, 0, header(0, 10, 2)),
                                               fz::patchRecord(kCut, 700 / 8, {})})},
        {"header_beyond_module", fz::patchRecord(kFile, 0, header(0, 1, 0x40))},
        {"wrapping_end", fz::joinRecords({fz::patchRecord(kFile, 0, header(5, 0, 2)), fz::patchRecord(kCut, 40, {})})},
        {"short_header", fz::patchRecord(kCut, 3, {})},
        {"not_mz", fz::patchRecord(kFile, 0, {'Z', 'M'})},
        {"linker_header", fz::patchRecord(kFile, 0, header(lastPage, pages, 4))},
        {"module_short", fz::patchRecord(kFile, 0, header(0, 256, 2))},
        {"other_version", fz::patchRecord(kDataGroup, fx::ExeBuilder::kVersionOffset, text("MORV Team  V1.1"))},
        {"other_runtime", fz::patchRecord(kDataGroup, fx::ExeBuilder::kRuntimeOffset, text("MS Run-Time Lib"))},
        {"segment_end", fz::patchRecord(kDataGroup, 0xFFF8, std::vector<uint8_t>(8, 0xFF))},
    };
}

TEST(MzSeeds, TheBaseIsAZuveRideExecutable) {
    mt::ExeImage exe;
    ASSERT_TRUE(exe.parse("mt.exe", fx::ExeBuilder().bytes()));
    EXPECT_TRUE(exe.looksLikeZuveRide());
}

TEST(MzSeeds, CorpusMatchesTheFixtures) {
    EXPECT_EQ(fz::staleSeeds("mz", mzSeeds()), "") << "rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
