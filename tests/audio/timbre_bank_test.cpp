/*
 * Parses timbre libraries built in memory and looks timbres up by bank and patch. A library starts
 * with a directory of six-byte entries (patch, bank, then a little-endian 32-bit offset), ended by
 * an entry whose bank byte is 0xFF. Each offset leads to a timbre whose first two bytes give its
 * size. Damaged timbres are logged to standard error and left out of the lookup, but the parse
 * still succeeds.
 */
#include "audio/timbre_bank.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures/timbre_writer.h"
#include "platform/files/byte_reader.h"

using mt::audio::TimbreBank;

namespace {

std::vector<uint8_t> piano() { return fx::OplTimbre{}.bytes(); }

TEST(TimbreBank, FindsTimbresByBankAndPatch) {
    auto drum = fx::OplTimbre{36}.bytes();
    // Entries are given as {patch, bank, bytes}, while find takes the bank first, then the patch.
    auto lib = fx::timbreLibrary({{0, 0, piano()}, {36, 127, drum}, {5, 1, fx::rawTimbre(26, 0xAA)}});
    TimbreBank bank;
    ASSERT_TRUE(bank.parse(lib));
    ASSERT_EQ(bank.entries().size(), 3u);

    uint64_t size = 0;
    const uint8_t* t = bank.find(127, 36, size);
    ASSERT_NE(t, nullptr);
    // The drum timbre is 14 bytes, and size covers the whole timbre including its own size field.
    EXPECT_EQ(size, 14u);
    EXPECT_EQ(std::vector<uint8_t>(t, t + size), drum);
    t = bank.find(1, 5, size);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(size, 26u);
    EXPECT_EQ(bank.find(36, 127, size), nullptr);  // bank and patch are not interchangeable
    EXPECT_EQ(bank.find(0, 1, size), nullptr);
}

TEST(TimbreBank, DirectoryEndsAtTheEndMarkOrTheLastWholeEntry) {
    auto lib = fx::timbreLibrary({{1, 0, piano()}, {2, 0, piano()}});
    lib[6 + 1] = 0xFF;  // second entry's bank byte: the directory ends before it
    TimbreBank bank;
    ASSERT_TRUE(bank.parse(lib));
    EXPECT_EQ(bank.entries().size(), 1u);

    // Without an end mark the directory runs until fewer than 6 bytes remain.
    std::vector<uint8_t> bare{3, 0, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 9, 9, 9};
    // Two whole entries take 12 bytes; the last three bytes are too few for a third.
    ASSERT_TRUE(bank.parse(bare));
    EXPECT_EQ(bank.entries().size(), 2u);

    EXPECT_FALSE(bank.parse({}));
    EXPECT_FALSE(bank.parse({0xFF, 0xFF}));
    // A failed parse leaves none of the entries from the earlier successful one.
    EXPECT_TRUE(bank.entries().empty());
}

TEST(TimbreBank, SizeFieldZeroReadsAsTwo) {
    auto lib = fx::timbreLibrary({{7, 0, {0, 0}}});
    TimbreBank bank;
    ASSERT_TRUE(bank.parse(lib));
    uint64_t size = 99;
    EXPECT_NE(bank.find(0, 7, size), nullptr);
    EXPECT_EQ(size, 2u);
}

TEST(TimbreBank, RefusesTruncatedAndOversizedTimbresWithALogLine) {
    // With one entry and its end mark the directory is 8 bytes, so the offset sits at bytes 2 to 5
    // and the timbre's size field at bytes 8 and 9.
    const struct {
        const char* what;
        void (*damage)(std::vector<uint8_t>&);
        const char* logged;
    } cases[] = {
        {"offset past the end", [](std::vector<uint8_t>& b) { mt::storeLE32(&b[2], 0xFFFFFFF0u); }, "is truncated"},
        {"one byte left", [](std::vector<uint8_t>& b) { mt::storeLE32(&b[2], uint32_t(b.size() - 1)); },
         "is truncated"},
        {"size past the end", [](std::vector<uint8_t>& b) { mt::storeLE16(&b[8], 15); }, "runs past the end"},
        {"huge size", [](std::vector<uint8_t>& b) { mt::storeLE16(&b[8], 0xFFFF); }, "runs past the end"},
    };
    for (const auto& c : cases) {
        auto lib = fx::timbreLibrary({{3, 2, piano()}});
        c.damage(lib);
        TimbreBank bank;
        testing::internal::CaptureStderr();
        // Damage to a timbre does not fail the parse; it only drops that entry from lookup.
        EXPECT_TRUE(bank.parse(lib, "SAMPLE.OPL")) << c.what;
        std::string log = testing::internal::GetCapturedStderr();
        EXPECT_NE(log.find("audio: SAMPLE.OPL is damaged: timbre bank 2 patch 3"), std::string::npos) << c.what << ": " << log;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
        uint64_t size = 0;
        EXPECT_EQ(bank.find(2, 3, size), nullptr) << c.what;
    }
}

TEST(TimbreBank, OnlyTheFirstEntryOfABankAndPatchCounts) {
    auto lib = fx::timbreLibrary({{3, 2, piano()}, {3, 2, piano()}});
    // Two entries and the end mark make a 14-byte directory, so byte 14 is the first timbre's size
    // field; the second, whole entry for the same bank and patch is not used in its place.
    mt::storeLE16(&lib[14], 200);  // first entry's timbre claims more than the file holds
    TimbreBank bank;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(bank.parse(lib));
    testing::internal::GetCapturedStderr();
    uint64_t size = 0;
    EXPECT_EQ(bank.find(2, 3, size), nullptr);
}

}  // namespace
