/*
 * ByteReader is a bounds-checked reader over a byte buffer that carries a file name. Plain reads
 * are little-endian and advance; the "be" form is big-endian, and the At forms read at a given
 * offset without moving. sub yields a part that remembers its base in the file, so error text
 * gives offsets in the whole file. A read that would pass the end throws ReadError naming the
 * file, byte count, offset and extent, and leaves the position where it was.
 */
#include "platform/files/byte_reader.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(ByteReader, ReadsLittleAndBigEndian) {
    // Layout: 01; 34 12 as 0x1234; 78 56 34 12 as 0x12345678; AB CD read big-endian as 0xABCD;
    // then 'h', 'i', 0, 'x'.
    const uint8_t bytes[] = {0x01, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAB, 0xCD, 'h', 'i', 0, 'x'};
    mt::ByteReader r(bytes, sizeof bytes, "f.bin");
    EXPECT_EQ(r.u8(), 0x01);
    EXPECT_EQ(r.u16(), 0x1234);
    EXPECT_EQ(r.u32(), 0x12345678u);
    EXPECT_EQ(r.u16be(), 0xABCD);
    // text(4) consumes four bytes but stops at the NUL, giving "hi"; that uses the last of the 13
    // bytes.
    EXPECT_EQ(r.text(4), "hi");
    EXPECT_TRUE(r.atEnd());
    // At reads use absolute offsets, so they still work once the reader is at its end.
    EXPECT_EQ(r.u16At(1), 0x1234);
    EXPECT_EQ(r.sub(3, 4).u32(), 0x12345678u);
}

TEST(ByteReader, FailsAtTheFirstBadReadNamingFileAndOffset) {
    const uint8_t bytes[] = {1, 2, 3};
    mt::ByteReader r(bytes, sizeof bytes, "pic.pxp");
    // Takes bytes 0 and 1, leaving one byte at position 2, too few for the next u16.
    r.u16();
    try {
        r.u16();
        FAIL();
    } catch (const mt::ReadError& e) {
        EXPECT_STREQ(e.what(), "pic.pxp: 2 bytes at offset 2 lie beyond its end (3 bytes)");
    }
    EXPECT_EQ(r.pos(), 2u);  // a failed read does not move
    EXPECT_THROW(r.skip(2), mt::ReadError);
    // Offset UINT64_MAX - 1 plus 4 bytes would wrap around; it must still be refused.
    EXPECT_THROW(r.u32At(UINT64_MAX - 1), mt::ReadError);
    EXPECT_THROW(r.sub(1, UINT64_MAX), mt::ReadError);
    EXPECT_THROW(r.seek(4), mt::ReadError);
    // Seeking exactly to the end is allowed; one past it is not.
    EXPECT_NO_THROW(r.seek(3));
}

TEST(ByteReader, PartsNameOffsetsInTheFile) {
    const uint8_t bytes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    const mt::ByteReader file(bytes, sizeof bytes, "sfx.voc");
    // The part covers file bytes 4..7: base 4, its offset 3 is file offset 7, and u8At(0) reads
    // byte 4.
    mt::ByteReader part = file.sub(4, 4);
    EXPECT_EQ(part.base(), 4u);
    EXPECT_EQ(part.fileOffset(3), 7u);
    EXPECT_EQ(part.u8At(0), 4);
    const mt::ByteReader inner = part.sub(2, 2);
    // inner covers file offsets 6..7, read little-endian as 0x0706.
    EXPECT_EQ(inner.u16At(0), 0x0706);
    const struct {
        const char* what;
        std::function<void()> read;
        const char* message;
    } cases[] = {
        {"past a part", [&] { part.u32At(2); },
         "sfx.voc: 4 bytes at offset 6 lie beyond the end of the 4 bytes from offset 4"},
        {"past a part of a part", [&] { inner.u8At(2); },
         "sfx.voc: 1 byte at offset 8 lies beyond the end of the 2 bytes from offset 6"},
        {"a part from offset 0", [&] { file.sub(0, 2).u8At(2); },
         "sfx.voc: 1 byte at offset 2 lies beyond the end of the 2 bytes from offset 0"},
        {"a part beyond the end", [&] { file.sub(11, 0); }, "sfx.voc: offset 11 lies beyond its end (10 bytes)"},
        {"past a part of one byte", [&] { file.sub(9, 1).u16At(0); },
         "sfx.voc: 2 bytes at offset 9 lie beyond the end of the 1 byte from offset 9"},
        {"past a file of one byte", [&] { mt::ByteReader(bytes, 1, "one.bin").u16(); },
         "one.bin: 2 bytes at offset 0 lie beyond its end (1 byte)"},
        {"a check of the data",
         [&] { inner.error("block type %d at offset %llu", 9, (unsigned long long)inner.fileOffset(1)); },
         "sfx.voc: block type 9 at offset 7"},
    };
    // Messages use "1 byte lies" or "N bytes lie" and give offsets in the whole file, never within
    // the part.
    for (const auto& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << c.what << ": no error";
        } catch (const mt::ReadError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.what;
        }
    }
}

// Read as offset, length, total: an empty range right at the end fits, one past it does not, and
// sums that would wrap past UINT64_MAX are refused.
TEST(ByteReader, RangeInsideNeverOverflows) {
    EXPECT_TRUE(mt::rangeInside(0, 0, 0));
    EXPECT_TRUE(mt::rangeInside(10, 0, 10));
    EXPECT_FALSE(mt::rangeInside(11, 0, 10));
    EXPECT_FALSE(mt::rangeInside(1, UINT64_MAX, 10));
    EXPECT_FALSE(mt::rangeInside(UINT64_MAX, 2, 10));
}

}  // namespace
