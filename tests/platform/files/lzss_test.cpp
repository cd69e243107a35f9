#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fixtures/byte_writer.h"
#include "fixtures/lzss_encoder.h"
#include "platform/files/krlib.h"

namespace {

using Bytes = std::vector<uint8_t>;

struct Vector {
    const char* what;
    Bytes src;
    size_t dstLen;
    bool ok;
    Bytes expected;  // the bytes written (all of them when ok, the prefix produced otherwise)
};

std::vector<Vector> vectors() {
    // 18 literals a..r fill ring positions 4078..4095, so writing wraps to
    // 0; a reference to 4094 of length 4 reads 4094, 4095, then 0 and 1,
    // which it has just written itself.
    const Bytes wrap = {0xFF, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h',                   // flags: 8 literals
                        0xFF, 'i', 'j', 'k', 'l', 'm', 'n', 'o', 'p',                   // 8 literals
                        0x03, 'q', 'r', fx::lzssRefLo(4094), fx::lzssRefHi(4094, 4)};  // 2 literals, a reference
    const Bytes wrapOut = fx::bytesOf("abcdefghijklmnopqrqrqr");

    Bytes eight = {0xFF};
    for (char c : std::string("ABCDEFGH")) eight.push_back(uint8_t(c));
    Bytes eightPlusJunk = eight;
    eightPlusJunk.insert(eightPlusJunk.end(), {0x12, 0x34});

    return {
        {"eight literals", eight, 8, true, fx::bytesOf("ABCDEFGH")},
        {"reference into the blank ring", {0x00, 0x00, 0x00}, 3, true, fx::bytesOf("   ")},
        {"reference reading its own output", {0x01, 'A', 0xEE, 0xF2}, 6, true, fx::bytesOf("AAAAAA")},
        {"stop in the middle of a reference", {0x00, 0x00, 0x0F}, 5, true, fx::bytesOf("     ")},
        {"bytes after the output's end are ignored", eightPlusJunk, 3, true, fx::bytesOf("ABC")},
        {"nothing wanted, nothing read", {}, 0, true, {}},
        {"ring wraps around", wrap, 22, true, wrapOut},
        {"no flag byte", {}, 1, false, {}},
        {"literal missing", {0x01}, 1, false, {}},
        {"second byte of a reference missing", {0x00, 0x00}, 3, false, {}},
        {"next flag byte missing", eight, 9, false, fx::bytesOf("ABCDEFGH")},
    };
}

TEST(Lzss, DecoderVectors) {
    for (const Vector& v : vectors()) {
        SCOPED_TRACE(v.what);
        Bytes out(v.dstLen, 0xEE);
        EXPECT_EQ(mt::lzssDecode(v.src.data(), v.src.size(), out.data(), out.size()), v.ok);
        EXPECT_EQ(Bytes(out.begin(), out.begin() + std::ptrdiff_t(v.expected.size())), v.expected);
    }
}

struct RoundTrip {
    std::string what;
    Bytes data;
    size_t minRatio;  // packed at least this many times smaller; 0: no check
};

std::vector<RoundTrip> roundTripInputs() {
    std::mt19937 rng(12345);
    auto random = [&](size_t n, int alphabet) {
        Bytes b(n);
        for (auto& x : b) x = uint8_t(rng() % unsigned(alphabet));
        return b;
    };
    Bytes periodic17, longPeriod, text;
    for (size_t i = 0; i < 9000; ++i) periodic17.push_back(uint8_t(i % 17 * 13));
    const Bytes block = random(4100, 256);  // a period just longer than the ring
    for (int i = 0; i < 3; ++i) longPeriod.insert(longPeriod.end(), block.begin(), block.end());
    const std::string words[] = {"the ", "squad ", "moves ", "along ", "river ", "at ", "dawn. "};
    while (text.size() < 30000) {
        const std::string& w = words[rng() % 7];
        text.insert(text.end(), w.begin(), w.end());
    }
    return {
        {"empty", {}, 0},
        {"one byte", {42}, 0},
        {"blanks", Bytes(10000, ' '), 7},
        {"zeros", Bytes(5000, 0), 7},
        {"random", random(20000, 256), 0},
        {"four symbols", random(20000, 4), 1},
        {"period 17", periodic17, 7},
        {"period beyond the ring", longPeriod, 0},  // nothing repeats within 4096 bytes
        {"text", text, 3},
    };
}

TEST(Lzss, EncoderRoundTrip) {
    for (const auto& [what, data, minRatio] : roundTripInputs()) {
        SCOPED_TRACE(what);
        const Bytes packed = fx::lzssEncode(data);
        Bytes out(data.size());
        ASSERT_TRUE(mt::lzssDecode(packed.data(), packed.size(), out.data(), out.size()));
        EXPECT_EQ(out, data);
        // The packed size never exceeds what the archive reader accepts.
        EXPECT_LE(data.size(), packed.size() * 9 + 18);
        if (minRatio) {
            EXPECT_LT(packed.size() * minRatio, data.size()) << "too few references";
        }
    }
}

TEST(Lzss, EncoderUsesTheBlankRing) {
    // Blanks at the start come straight from the primed ring: one reference.
    const Bytes packed = fx::lzssEncode(Bytes(18, ' '));
    EXPECT_EQ(packed.size(), 3u);
    EXPECT_EQ(packed[0] & 1, 0);
}

}  // namespace
