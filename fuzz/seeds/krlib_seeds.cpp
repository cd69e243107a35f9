// Seeds of fuzz_krlib for its name look-ups, beside the archive shapes the
// archive tests write: one name in two cases (the first answers), an empty
// name, and a damaged entry whose name is still found.
#include <gtest/gtest.h>

#include "fixtures/krlib_writer.h"
#include "platform/files/krlib.h"
#include "seeds/seed_dirs.h"

namespace {

TEST(KrlibLookupSeeds, CorpusMatchesTheFixtures) {
    fx::KrlibWriter twice;
    twice.add("TITLE.PIC", "upper").add("title.pic", "lower", 1).add("OTHER.PAL", std::string(40, 'p'), 3);
    fx::KrlibWriter odd;
    odd.add("", "nameless").addStored("CUT.BIN", 1, std::vector<uint8_t>{200, 0, 0, 0, 0xFF}).add("X", "x");
    const fx::Seeds seeds = {{"names_in_two_cases", twice.bytes()}, {"empty_and_damaged_names", odd.bytes()}};
    EXPECT_EQ(fz::staleSeeds("krlib", seeds), "") << "rerun with ZV_WRITE_CORPUS=1";
    // Each opens, or the fuzzer stops at its directory short of the look-ups
    // it was written for; the nameless entry is an entry like any other.
    for (const auto& [name, bytes] : seeds) {
        mt::KRLib lib;
        EXPECT_TRUE(lib.parse(name, bytes)) << name;
    }
    mt::KRLib lib;
    ASSERT_TRUE(lib.parse("odd", odd.bytes()));
    ASSERT_EQ(lib.entries().size(), 3u);
    EXPECT_EQ(lib.find("X"), 2);
    EXPECT_EQ(lib.unreadableNames(), "entry 0 (at offset 7) has no name");
}

}  // namespace
