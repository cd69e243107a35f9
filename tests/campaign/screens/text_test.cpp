// The front-end fonts and text drawing.
#include <gtest/gtest.h>

#include <filesystem>

#include "../screen_rig.h"
#include "platform/gfx/font.h"

namespace screentest {
namespace {

namespace g = mt::game;

using Fonts = ScreenTest;

// textWidth is 0 before loadFonts, even after fontSelect. After loading, fixture font 1 is
// current; Memo selects fixture font 0, and the small font is 6 rows high.
TEST_F(Fonts, WidthIsZeroUntilTheFontsAreLoaded) {
    EXPECT_EQ(g::textWidth("Hello"), 0);
    g::fontSelect(mt::game::FontId::Prop);  // nothing loaded yet: still a font of no glyphs
    EXPECT_EQ(g::textWidth("Hello"), 0);
    g::loadFonts();
    EXPECT_EQ(g::textWidth("Hello"), fixtureFont(1).textWidth("Hello"));  // propbold is current
    EXPECT_EQ(mt::gfx().font->height, fixtureFont(1).height);
    g::fontSelect(mt::game::FontId::Memo);
    EXPECT_EQ(g::textWidth("Hello"), fixtureFont(0).textWidth("Hello"));
    EXPECT_EQ(mt::gfx().font->height, fixtureFont(0).height);
    EXPECT_EQ(g::font4x6().height, 6);
}

// screensReset lets each pass try the load again. Each font is renamed back so that later passes
// and later tests find it.
TEST_F(Fonts, AMissingFontStopsTheProgramNamingIt) {
    for (const char* name : fx::kFontFiles) {
        SCOPED_TRACE(name);
        g::screensReset();
        std::filesystem::rename(dir_.path() / name, dir_.path() / "gone");
        EXPECT_EQ(fatalOf([] { g::loadFonts(); }), std::string("Couldn't load ") + name);
        std::filesystem::rename(dir_.path() / "gone", dir_.path() / name);
    }
}

// Draws one glyph with its shadow so that it ends in the clip's last column
// or row, and reports which of the two shows.
struct ShadowCase {
    // dx and dy are the gaps from the clip's last column and row to the glyph's last column and
    // row.
    const char* name;
    int dx, dy;  // from the clip's last column and row to the glyph's end
    bool glyph, shadow;
};

// The clip covers columns 50 to 149 and rows 40 to 99. The shadow lies one column right of the
// glyph, so a glyph ending in column 149 loses its shadow, while one ending in row 99 keeps it.
TEST_F(Fonts, ShadowMovesDownWithTheClip) {
    g::loadFonts();
    const mt::Font f = fixtureFont(1);
    const uint8_t c = 'A';
    const int w = f.glyphWidth(c), h = f.height;
    const ShadowCase cases[] = {
        {"inside", -1, -1, true, true},
        {"last row", -1, 0, true, true},  // the clip moves down with the shadow
        {"last column", 0, -1, true, false},
        {"a row below", -1, 1, false, false},  // neither: the shadow's clip moved only one row
    };
    for (const ShadowCase& k : cases) {
        SCOPED_TRACE(k.name);
        mt::gfx().clear(0);
        mt::gfx().setClip(50, 40, 100, 60);  // columns 50..149, rows 40..99
        // Puts the glyph's last column at 149 + dx and its last row at 99 + dy. Example: with dx
        // -1 it ends in column 148, and the shadow in column 149 stays inside the clip.
        const int x = 149 + k.dx - (w - 1), y = 99 + k.dy - (h - 1);
        // The return value is the pen position after the glyph, x + w.
        EXPECT_EQ(g::drawTextShadow(x, y, "A", 3, 9), x + w);
        bool glyph = false, shadow = false;
        for (int yy = 0; yy < 200; ++yy)
            for (int xx = 0; xx < 320; ++xx) {
                glyph |= pixelAt(xx, yy) == 9;
                shadow |= pixelAt(xx, yy) == 3;
            }
        EXPECT_EQ(glyph, k.glyph);
        EXPECT_EQ(shadow, k.shadow);
        // After drawing, the clip must be back to exactly what setClip made it.
        EXPECT_EQ(mt::gfx().clipX0, 50);
        EXPECT_EQ(mt::gfx().clipY0, 40);
        EXPECT_EQ(mt::gfx().clipX1, 149);
        EXPECT_EQ(mt::gfx().clipY1, 99);
        EXPECT_EQ(mt::gfx().clipCX, 99);
    }
}

// Every glyph pixel has the text colour. A pixel outside the glyph whose up-left neighbour is in
// the glyph has the shadow colour; where the two overlap, the glyph wins.
TEST_F(Fonts, ShadowSitsOneRightAndOneDown) {
    g::loadFonts();
    const mt::Font f = fixtureFont(1);
    g::drawTextShadow(10, 10, "K", 3, 9);
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.glyphWidth('K'); ++x) {
            if (f.pixel('K', x, y)) {
                EXPECT_EQ(pixelAt(10 + x, 10 + y), 9) << x << "," << y;
            } else if (x > 0 && y > 0 && f.pixel('K', x - 1, y - 1)) {
                EXPECT_EQ(pixelAt(10 + x, 10 + y), 3) << x << "," << y;
            }
        }
}

using TextResources = ScreenTest;

// The text is 100 letters cycling from a to z, with a NUL at 45. Offset 40 holds 'o', so width 10
// stops after "opqrs" at the NUL; offset 99 holds the single letter 'v'. Offsets at or past the
// end, and width 0, give an empty line.
TEST_F(TextResources, LinesAreCutAtTheWidthTheEndAndTheFirstNul) {
    std::vector<uint8_t> text(100);
    for (size_t i = 0; i < text.size(); ++i) text[i] = uint8_t('a' + i % 26);
    text[45] = 0;
    struct Case {
        size_t offset, width;
        std::string line;
    } cases[] = {
        {80, 80, std::string(text.begin() + 80, text.end())},  // 20 characters
        {40, 10, "opqrs"},                                      // cut at the NUL
        {46, 3, "uvw"},
        {99, 5, "v"},
        {100, 5, ""},
        {1000, 5, ""},
        {0, 0, ""},
    };
    for (const Case& c : cases) EXPECT_EQ(g::textLine(text, c.offset, c.width), c.line) << c.offset;
}

// loadText adds the suffix itself, so "intro" finds intro.s and "intro.s" does not. A failed load
// leaves the byte buffer empty. Offset 4 skips "one" and its NUL.
TEST_F(TextResources, NamesGetTheirSuffix) {
    fx::KrlibWriter lib;
    lib.add("intro.s", std::string_view("one\0two", 7));
    fx::installArchive("TEXTS.LIB", lib);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(g::loadText("intro", bytes));
    EXPECT_EQ(g::textLine(bytes, 4, 10), "two");
    EXPECT_FALSE(g::loadText("intro.s", bytes));
    EXPECT_TRUE(bytes.empty());
}

}  // namespace
}  // namespace screentest
