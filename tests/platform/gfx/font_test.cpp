/*
 * Builds VantelFont file images from glyph pictures with the fixture writer, parses them with
 * mt::Font under the name TEST.FNT, and checks what the parsed font reports. A glyph's width comes
 * from two consecutive entries of the offset table, and text width is the sum of the glyph widths.
 * Pixel lookups stay inside one glyph's width and the font height. Malformed images are refused
 * with exactly one error line on stderr, and the refused font draws nothing.
 */
#include "platform/gfx/font.h"

#include <gtest/gtest.h>

#include "fixtures/font_writer.h"

namespace {

// The three glyphs take 3 + 2 + 4 = 9 bit columns, which fit in the 2 bytes (16 columns) per row
// that the parsed font reports below.
fx::FontSpec sampleFont() {
    // 'A' 3 wide, 'B' 2 wide, 0xE9 4 wide; all 3 rows.
    return fx::fontFromGlyphs(
        3, {{'A', {"#.#", ".#.", "#.#"}}, {'B', {"##", "#.", "##"}}, {0xE9, {"#..#", "....", "####"}}});
}

// The file name passed here is the one the parser puts in its error lines.
bool parse(mt::Font& f, const std::vector<uint8_t>& bytes) { return f.parse(bytes, "TEST.FNT"); }

TEST(Font, GlyphWidthsAndTextWidth) {
    mt::Font f;
    ASSERT_TRUE(parse(f, fx::vantelFont(sampleFont())));
    EXPECT_EQ(f.height, 3);
    EXPECT_EQ(f.bytesPerRow, 2);
    EXPECT_EQ(f.headerA, 0x1234);
    EXPECT_EQ(f.headerB, 0x5678);
    EXPECT_EQ(f.glyphWidth('A'), 3);
    EXPECT_EQ(f.glyphWidth('B'), 2);
    EXPECT_EQ(f.glyphWidth(0xE9), 4);
    // 'C' has no picture, so it measures 0.
    EXPECT_EQ(f.glyphWidth('C'), 0);
    EXPECT_EQ(f.textWidth(""), 0);
    EXPECT_EQ(f.textWidth("AB"), 5);
    EXPECT_EQ(f.textWidth("ACB"), 5) << "a zero-width glyph adds nothing";
    // \xE9 in a char string may be a negative char; the expected 3 + 4 = 7 shows it is looked up
    // as glyph 233.
    EXPECT_EQ(f.textWidth("A\xE9"), 7) << "bytes above 0x7F index the font as unsigned";
}

TEST(Font, PixelsStayInsideTheirGlyph) {
    mt::Font f;
    ASSERT_TRUE(parse(f, fx::vantelFont(sampleFont())));
    EXPECT_TRUE(f.pixel('A', 0, 0));
    EXPECT_FALSE(f.pixel('A', 1, 0));
    EXPECT_TRUE(f.pixel('A', 1, 1));
    EXPECT_TRUE(f.pixel('B', 0, 0));
    EXPECT_TRUE(f.pixel(0xE9, 3, 0));
    // 'B' sits right after 'A': column 3 of 'A' is column 0 of 'B' (set), yet
    // it lies beyond A's width.
    EXPECT_FALSE(f.pixel('A', 3, 0));
    // Negative columns, negative rows and row 3 (equal to the height) lie outside every glyph.
    EXPECT_FALSE(f.pixel('A', -1, 0));
    EXPECT_FALSE(f.pixel('A', 0, -1));
    EXPECT_FALSE(f.pixel('A', 0, 3));
    EXPECT_FALSE(f.pixel('C', 0, 0));
}

TEST(Font, HeaderOnlyFontWithNoRowsLoads) {
    fx::FontSpec spec;
    spec.bytesPerRow = 4;
    spec.height = 0;
    const auto bytes = fx::vantelFont(spec);
    // 556 bytes is the image with no bit rows; the 555-byte case below is one byte short of it and
    // is refused.
    ASSERT_EQ(bytes.size(), 556u);
    mt::Font f;
    EXPECT_TRUE(parse(f, bytes));
    EXPECT_TRUE(f.bits.empty());
}

struct BrokenCase {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* logLine;
};

TEST(Font, BrokenFilesAreRefusedWithALogLine) {
    auto good = fx::vantelFont(sampleFont());
    auto magic = sampleFont();
    magic.magic = "[VantelFonT]";
    auto version = sampleFont();
    version.version = 1;
    // Dropping the last byte leaves 5 of the 2 x 3 = 6 row bytes, the numbers in the expected log
    // line.
    auto shortRows = good;
    shortRows.resize(shortRows.size() - 1);
    auto tooShort = good;
    tooShort.resize(555);
    auto beyond = sampleFont();
    // offsets[256] is where glyph 255 ends; 2 x 8 + 1 = 17 is one column past the 16 that the rows
    // hold.
    beyond.offsets[256] = uint16_t(beyond.bytesPerRow * 8 + 1);
    auto beyondMiddle = sampleFont();
    beyondMiddle.offsets['B' + 1] = 0xFFF0;  // 'B' now reaches far past the rows

    const BrokenCase cases[] = {
        {"magic", fx::vantelFont(magic), "[error] TEST.FNT: not a VantelFont v2 file\n"},
        {"version", fx::vantelFont(version), "[error] TEST.FNT: not a VantelFont v2 file\n"},
        {"555 bytes", tooShort, "[error] TEST.FNT: not a VantelFont v2 file\n"},
        {"empty", {}, "[error] TEST.FNT: not a VantelFont v2 file\n"},
        {"rows cut short", shortRows, "[error] TEST.FNT: bit rows cut short (5 of 6 bytes)\n"},
        {"last glyph beyond the rows", fx::vantelFont(beyond),
         "[error] TEST.FNT: glyph 255 ends at bit column 17, beyond the 16 columns of the bit rows\n"},
        {"glyph beyond the rows", fx::vantelFont(beyondMiddle),
         "[error] TEST.FNT: glyph 66 ends at bit column 65520, beyond the 16 columns of the bit rows\n"},
    };
    for (const auto& c : cases) {
        mt::Font f;
        // Stderr is captured around each parse alone, so the comparison sees only that case's
        // line.
        testing::internal::CaptureStderr();
        EXPECT_FALSE(parse(f, c.bytes)) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.logLine) << c.what;
        EXPECT_FALSE(f.pixel('A', 0, 0)) << c.what << ": a refused font draws nothing";
    }
}

TEST(Font, DecreasingOffsetsGiveNoPixels) {
    auto spec = sampleFont();
    // Swapping the two offsets makes 'A' end before it starts; the file still loads, but 'A' gets
    // a negative width and no pixels.
    std::swap(spec.offsets['A'], spec.offsets['A' + 1]);  // negative width for 'A'
    mt::Font f;
    ASSERT_TRUE(parse(f, fx::vantelFont(spec)));
    EXPECT_LT(f.glyphWidth('A'), 0);
    EXPECT_FALSE(f.pixel('A', 0, 0));
}

}  // namespace
