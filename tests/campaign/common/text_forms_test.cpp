// Numbers, the 4x6 font and centred and embossed text.
#include <gtest/gtest.h>

#include <climits>
#include <map>

#include "../screen_rig.h"
#include "campaign/common/common.h"
#include "platform/gfx/font.h"

namespace screentest {
namespace {

namespace f = mt::game::front;
namespace g = mt::game;

// Each case pads the digits alone to `width` with zeros and puts the sign in front outside that
// width, so -5 at width 3 gives "-005", four characters; a width at or below the digit count, zero
// or negative, leaves the number as it is.
TEST(PadNumber, DigitsAreZeroFilledAndTheSignComesInFront) {
    struct Case {
        int n, width;
        const char* text;
    } cases[] = {
        {-5, 3, "-005"},  {1234, 2, "1234"}, {0, 0, "0"},   {0, 3, "000"},
        {7, -2, "7"},     {-1, 1, "-1"},     {42, 5, "00042"}, {INT_MIN, 1, "-2147483648"},
        {INT_MAX, 12, "002147483647"},       {INT_MIN, 12, "-002147483648"},
    };
    for (const Case& c : cases) EXPECT_EQ(f::padNumber(c.n, c.width), c.text) << c.n << "," << c.width;
}

class TextForms : public ScreenTest {
   protected:
    // Fonts loaded and the page cleared to 0 before each test, so any pixel that is not 0 comes
    // from the draw under test.
    void SetUp() override {
        ScreenTest::SetUp();
        g::loadFonts();
        mt::gfx().clear(0);
    }
    // The columns in which the draw page has colour `c` on row y.
    static std::vector<int> columns(int y, uint8_t c) {
        std::vector<int> out;
        for (int x = 0; x < 320; ++x)
            if (pixelAt(x, y) == c) out.push_back(x);
        return out;
    }
};

TEST_F(TextForms, SmallTextStartsOnAMultipleOfFourWithoutBackground) {
    const mt::Font small = fixtureFont(3);
    mt::gfx().textBg = true;
    mt::gfx().textBgColor = 44;
    // Drawn at x 7, the text lands at column 4: x rounds down to a multiple of four.
    f::text4x6(20, 7, "A", 9);
    EXPECT_TRUE(mt::gfx().textBg);  // as it was
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(pixelAt(4 + x, 20 + y), small.pixel('A', x, y) ? 9 : 0) << x << "," << y;
    // Colour 44 is nowhere on the page: text4x6 lays no background although textBg was on.
    for (int y = 0; y < 200; ++y) EXPECT_TRUE(columns(y, 44).empty());

    mt::gfx().clear(0);
    mt::gfx().setClip(0, 0, 320, 200);  // centre 159
    // Three 4-column glyphs are 12 wide; 154 rounded down to a multiple of four is 152.
    f::text4x6Centered(50, "ABC", 9);  // (159 - 6 + 1) & ~3
    EXPECT_EQ(columns(50, 9).front(), 152 + (small.pixel('A', 0, 0) ? 0 : 1));
}

TEST_F(TextForms, CentredTextTakesTheClipsCentre) {
    const mt::Font bold = fixtureFont(1);
    // A clip from x 100, 101 wide, has its centre at 100 + 101 / 2 = 150 in integer division.
    mt::gfx().setClip(100, 0, 101, 200);  // centre 150
    f::drawTextCentered(30, "Wide", 9);
    // The text starts half its width left of the clip's centre.
    const int x0 = 150 - bold.textWidth("Wide") / 2;
    int first = 320;
    for (int y = 30; y < 30 + bold.height; ++y)
        for (int x : columns(y, 9)) first = std::min(first, x);
    EXPECT_EQ(first, x0);  // every fixture glyph has its first column set
}

TEST_F(TextForms, EmbossLaysThreeCopies) {
    const mt::Font bold = fixtureFont(1);
    f::drawTextEmboss(60, 40, "Mx", 9, 5, 3);
    // The copies sit 2 pixels down and right in colour 3, 1 pixel in colour 5, then unshifted in
    // colour 9, built in that drawing order so later entries overwrite.
    std::map<std::pair<int, int>, int> expected;  // later layers cover earlier ones
    for (auto [shift, colour] : {std::pair{2, 3}, {1, 5}, {0, 9}}) {
        int x = 60;
        for (char ch : std::string("Mx")) {
            for (int y = 0; y < bold.height; ++y)
                for (int gx = 0; gx < bold.glyphWidth(uint8_t(ch)); ++gx)
                    if (bold.pixel(uint8_t(ch), gx, y)) expected[{x + gx + shift, 40 + y + shift}] = colour;
            x += bold.glyphWidth(uint8_t(ch));
        }
    }
    // The window holds the text with its shifts plus a margin, so a stray pixel around the copies
    // fails too.
    for (int y = 35; y < 60; ++y)
        for (int x = 55; x < 90; ++x) {
            auto it = expected.find({x, y});
            EXPECT_EQ(pixelAt(x, y), it == expected.end() ? 0 : it->second) << x << "," << y;
        }
}

}  // namespace
}  // namespace screentest
