// The seed corpus of fuzz/fuzz_area_file.cpp, from the area file writer.
// Rewritten with ZV_WRITE_CORPUS=1; otherwise the committed files must match.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "fixtures/area_files.h"
#include "fixtures/seed_corpus.h"

namespace {

TEST(AreaFileSeeds, CorpusMatchesTheFixtures) {
    const auto list = fx::areas();
    const fx::Seeds seeds = {
        {"named", fx::wdFile("Area 0")},
        {"no_nul", *list[23].wd},
        {"one_byte", *list[24].wd},
        {"one_letter", *list[27].wd},
        {"long_name", fx::wdFile(std::string(300, 'x'), 0xFF)},
        {"empty_name", fx::wdFile("")},
        {"far_area", fx::wdFile("Area far", 0x80)},  // the first two bytes pick area 0x4180
    };
    const auto stale =
        fx::syncSeedCorpus(std::filesystem::path(ZV_SOURCE_DIR) / "fuzz" / "corpus" / "area_file", seeds);
    EXPECT_TRUE(stale.empty()) << stale.front() << " and others differ: rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
