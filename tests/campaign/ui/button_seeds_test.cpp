// The seed corpus of fuzz/fuzz_button_table.cpp, from the button table
// writer. Rewritten with ZV_WRITE_CORPUS=1; otherwise the committed files
// must match.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/byte_writer.h"
#include "fixtures/button_tables.h"
#include "fixtures/seed_corpus.h"

namespace {

// The entry point's input: segment, label table and offset, then the bytes
// the writer laid at segment:offset (the table and its end record).
std::vector<uint8_t> seed(uint16_t segment, uint16_t labels, uint16_t offset,
                          const std::vector<fx::ButtonRecord>& buttons, bool terminate = true) {
    fx::ExeBuilder exe;
    fx::putButtonTable(exe, 0x4000, 0, buttons, {}, terminate);
    const size_t at = fx::ExeBuilder::index(0x4000, 0);
    const size_t n = 16 * (buttons.size() + (terminate ? 1 : 0));
    std::vector<uint8_t> out;
    out.reserve(6 + n);
    for (uint16_t w : {segment, labels, offset}) fx::putLE16(out, w);
    out.insert(out.end(), exe.image().begin() + std::ptrdiff_t(at), exe.image().begin() + std::ptrdiff_t(at + n));
    return out;
}

TEST(ButtonTableSeeds, CorpusMatchesTheFixtures) {
    const fx::ButtonRecord b{10, 20, 40, 16, 'b', 0, 0x21, ""};
    const fx::Seeds seeds = {
        {"sample", seed(0x4000, fx::kSampleButtonLabels.table, 0, fx::sampleButtons())},
        {"empty", seed(0x4000, 0, 0, {})},
        {"to_segment_end", seed(0x4200, 0, 0xFFC0, {b, b, b, b}, false)},
        {"to_image_end", seed(0x66B0, 0, 0x0008, std::vector<fx::ButtonRecord>(15, b), false)},
        {"below_image", seed(0x0800, 0, 0, {b})},
        {"labels_past_segment", seed(0x4300, 0xFFFE, 0, {b, b})},
        {"every_look", seed(0x4400, 0x6200, 0x10,
                            {{0, 0, 60, 18, 's', 0, 0x01, ""},
                             {70, 0, 60, 18, 'd', 0xFF, 0x13, ""},
                             {-20, 190, 60, 18, 13, 0xFF, 0x23, ""},
                             {300, -5, 2, 1, 0x4400, 0, 0x41, ""}})},
    };
    const auto stale =
        fx::syncSeedCorpus(std::filesystem::path(ZV_SOURCE_DIR) / "fuzz" / "corpus" / "button_table", seeds);
    EXPECT_TRUE(stale.empty()) << stale.front() << " and others differ: rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
