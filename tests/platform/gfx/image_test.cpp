/*
 * Tests the in-memory decoders without any archive. They cover the PXPK picture checks on magic,
 * dimensions, stride and data length, dropping row padding, mask bit rows, and clipping of a
 * picture blitted onto a 320 x 200 byte page. Inputs come from the picture_writer fixtures, and
 * results are compared with the layouts those fixtures produce. Every failing decode is expected
 * to leave its output object as it was.
 */
#include "platform/gfx/image.h"

#include <gtest/gtest.h>

#include <array>

#include "fixtures/picture_writer.h"

namespace {

// One decoder case: the fixture builds a file from spec, then cut bytes are removed from its end.
struct PxpkCase {
    const char* what;
    fx::PxpkSpec spec;
    size_t cut = 0;  // bytes removed from the end of the file
    bool valid;
};

// "zero width" sets stride 2 so that only the zero width can cause the refusal. "beyond the file"
// claims 13 data bytes where 12 are present. A length of 0xFFFFFFFF must be refused even though an
// offset plus that length would wrap in 32 bits. The last case passes because 12 row bytes plus 8
// extra bytes fill the 20 claimed.
TEST(Pxpk, ValidityRules) {
    const PxpkCase cases[] = {
        {"plain", fx::PxpkSpec(4, 3), 0, true},
        {"odd width padded", fx::PxpkSpec(5, 2), 0, true},
        {"wide stride", fx::PxpkSpec(5, 2).stride(8), 0, true},
        {"bad magic", fx::PxpkSpec(4, 3).withMagic("PXPQ"), 0, false},
        {"zero width", fx::PxpkSpec(0, 3).stride(2), 0, false},
        {"zero height", fx::PxpkSpec(4, 0), 0, false},
        {"stride shorter than width", fx::PxpkSpec(5, 2).stride(2), 0, false},
        {"data length below the rows", fx::PxpkSpec(4, 3).length(4 * 3 - 1), 0, false},
        {"data length beyond the file", fx::PxpkSpec(4, 3).length(13), 0, false},
        {"data length near 4 GiB", fx::PxpkSpec(4, 3).length(0xFFFFFFFF), 0, false},
        {"rows cut short", fx::PxpkSpec(4, 3), 1, false},
        {"longer data length with bytes present", fx::PxpkSpec(4, 3).length(20).extra(8), 0, true},
    };
    for (const auto& c : cases) {
        auto bytes = fx::pxpk(c.spec);
        // Cutting 1 byte from a 4 x 3 file leaves the last row one byte short.
        bytes.resize(bytes.size() - c.cut);
        mt::Image img;
        EXPECT_EQ(mt::decodePxpk(bytes, img), c.valid) << c.what;
    }
}

TEST(Pxpk, ShortHeadersAreRefused) {
    auto bytes = fx::pxpk(fx::PxpkSpec(2, 1));
    // Every prefix of 0 to 19 bytes of a valid 2 x 1 file must be refused, whatever part of the
    // header it holds.
    for (size_t n = 0; n < 20; ++n) {
        mt::Image img;
        EXPECT_FALSE(mt::decodePxpk(std::span(bytes.data(), n), img)) << n;
    }
}

TEST(Pxpk, RowsSkipTheirPadding) {
    // Width 5 with a stride of 3 words: each row is 6 bytes, the sixth padding.
    auto bytes = fx::pxpk(fx::PxpkSpec(5, 3).stride(3));
    mt::Image img;
    ASSERT_TRUE(mt::decodePxpk(bytes, img));
    EXPECT_EQ(img.width, 5);
    EXPECT_EQ(img.height, 3);
    // 15 bytes is 5 x 3: the output rows are packed with no padding.
    ASSERT_EQ(img.pixels.size(), 15u);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) EXPECT_EQ(img.pixels[y * 5 + x], fx::pxpkDefaultPixel(x, y)) << x << "," << y;
}

TEST(Pxpk, FailedDecodeLeavesTheImage) {
    mt::Image img{2, 1, {7, 8}};
    // The bad magic is refused, and the 2 x 1 image with pixels 7 and 8 must survive unchanged.
    EXPECT_FALSE(mt::decodePxpk(fx::pxpk(fx::PxpkSpec(4, 3).withMagic("XXXX")), img));
    EXPECT_EQ(img.width, 2);
    EXPECT_EQ(img.pixels, (std::vector<uint8_t>{7, 8}));
}

TEST(Mask, DecodeTakesExactlyTheRows) {
    // Each 9-wide row takes 2 bytes, so 3 rows need 6.
    auto bits = fx::maskBits({"#.#.#.#.#", "........#", "#........"});
    bits.push_back(0xAA);  // extra bytes are ignored
    mt::Mask m;
    ASSERT_TRUE(mt::decodeMask(bits, 9, 3, m));
    EXPECT_EQ(m.width, 9);
    EXPECT_EQ(m.height, 3);
    EXPECT_EQ(m.bits.size(), 6u);
    EXPECT_TRUE(m.bit(0, 0));
    EXPECT_FALSE(m.bit(1, 0));
    // x 8 is the ninth column, the first bit of the second byte of row 0.
    EXPECT_TRUE(m.bit(8, 0));
    EXPECT_TRUE(m.bit(8, 1));
    EXPECT_FALSE(m.bit(7, 1));
    EXPECT_TRUE(m.bit(0, 2));
}

TEST(Mask, ShortOrNegativeSizesKeepThePreviousMask) {
    const auto bits = fx::maskBits({"########", "########"});
    mt::Mask m{8, 1, {0x0F}};
    // With 2 bytes per row, 9 x 2 needs 4 bytes and 8 x 3 needs 3, but only 2 are present.
    EXPECT_FALSE(mt::decodeMask(bits, 9, 2, m));  // needs 4 bytes
    EXPECT_FALSE(mt::decodeMask(bits, 8, 3, m));  // needs 3 bytes
    EXPECT_FALSE(mt::decodeMask(bits, -8, 1, m));
    EXPECT_FALSE(mt::decodeMask(bits, 8, -1, m));
    // None of the four refusals replaced the single 0x0F byte.
    EXPECT_EQ(m.bits, std::vector<uint8_t>{0x0F});
    // 16 x 1 needs exactly the 2 bytes present, so it decodes.
    EXPECT_TRUE(mt::decodeMask(bits, 16, 1, m));
}

// The page is one byte per pixel, 320 x 200. The 4 x 3 image is placed partly off the top-left,
// partly off the bottom-right, fully inside, fully off the left edge and fully off the right edge.
// Every page byte must hold either the image pixel over it or 0.
TEST(BlitToPage, ClipsToThePlainBuffer) {
    std::vector<uint8_t> page(320 * 200, 0);
    mt::Image img;
    img.width = 4;
    img.height = 3;
    for (int i = 0; i < 12; ++i) img.pixels.push_back(uint8_t(i + 1));
    struct Case {
        int x, y;
    };
    for (Case c : {Case{-2, -1}, Case{318, 198}, Case{100, 50}, Case{-10, 0}, Case{320, 0}}) {
        // Cleared for each case so stray writes from an earlier case cannot pass as correct.
        std::fill(page.begin(), page.end(), 0);
        mt::blitToPage(page.data(), img, c.x, c.y);
        int written = 0;
        for (int py = 0; py < 200; ++py)
            for (int px = 0; px < 320; ++px) {
                // Maps the page pixel into image coordinates; it lies inside the image only when
                // both fall within 4 x 3.
                const int ix = px - c.x, iy = py - c.y;
                const bool inside = ix >= 0 && ix < 4 && iy >= 0 && iy < 3;
                EXPECT_EQ(page[py * 320 + px], inside ? img.pixels[iy * 4 + ix] : 0) << px << "," << py;
                written += inside;
            }
        (void)written;
    }
}

}  // namespace
