// Palettes and background pictures named by the executable's texts.
#include <gtest/gtest.h>

#include "../screen_rig.h"
#include "platform/gfx/image.h"

namespace screentest {
namespace {

namespace g = mt::game;

// Reads all 256 entries back from video memory, three bytes each, so the result compares directly
// with the fixture palettes.
std::array<uint8_t, 768> shownPalette() {
    std::array<uint8_t, 768> p{};
    mt::videoMemory().getPalette(p.data(), 0, 256);
    return p;
}

using PaletteLoad = ScreenTest;

// 0 and 16 are the ends of the valid range; 17 and -1 are rejected below.
TEST_F(PaletteLoad, NamesComeFromTheTableAndReachTheFade) {
    for (int n : {0, 3, 16}) {
        SCOPED_TRACE(n);
        g::palLoad(n);
        EXPECT_EQ(mt::engine::paletteFade().base, fx::screenPalette(n));
        EXPECT_EQ(mt::engine::paletteFade().count, 256);
        EXPECT_EQ(shownPalette(), fx::screenPalette(n));  // level 0: shown as it is
    }
}

// Palette 2 is loaded first so that a failed load can be shown to leave the fade's base palette
// unchanged.
TEST_F(PaletteLoad, BadNumbersAndMissingPalettesStopTheProgram) {
    g::palLoad(2);
    EXPECT_EQ(fatalOf([] { g::palLoad(17); }), "bad palette number 17");
    EXPECT_EQ(fatalOf([] { g::palLoad(-1); }), "bad palette number -1");
    // Rebuilds the archive without PAL5.pal, so the table still names palette 5 but its file is
    // gone.
    addFiles({"PAL5.pal"});
    EXPECT_EQ(fatalOf([] { g::palLoad(5); }), "Couldn't load PAL5.pal");
    EXPECT_EQ(mt::engine::paletteFade().base, fx::screenPalette(2));  // nothing half-loaded
}

// Level 256 uploads all black and level 0 uploads the palette as loaded.
TEST_F(PaletteLoad, ApplyUploadsAtTheFadesLevel) {
    g::palLoad(4);
    mt::engine::paletteFade().level = 256;
    g::palApply();
    EXPECT_EQ(shownPalette(), kAllBlack);
    mt::engine::paletteFade().level = 0;
    g::palApply();
    EXPECT_EQ(shownPalette(), fx::screenPalette(4));
}

using PictureLoad = ScreenTest;

// A failed load returns false and leaves the last loaded picture in place, whether the number is
// out of the table (21, -1), has no picture (6, 8), or names a file the archive lacks.
TEST_F(PictureLoad, NumbersWithoutAPictureKeepThePreviousOne) {
    ASSERT_TRUE(g::picLoad(20));
    EXPECT_EQ(g::picture().width, fx::pictureWidth(20));
    EXPECT_EQ(g::picture().height, fx::pictureHeight(20));
    EXPECT_EQ(g::picture().pixels[3], fx::picturePixel(20, 3, 0));
    for (int n : {6, 8, 21, -1}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(g::picLoad(n));
        EXPECT_EQ(g::picture().width, fx::pictureWidth(20));
    }
    addFiles({"pc.pic"});
    EXPECT_FALSE(g::picLoad(2));  // named, but not in the archives
    EXPECT_EQ(g::picture().width, fx::pictureWidth(20));
    EXPECT_TRUE(g::picLoad(0));
    EXPECT_EQ(g::picture().width, fx::pictureWidth(0));
}

// Picture 1 is 25 pixels wide, so column 24 holds picture data and column 25 stays zero. The blit
// draws from (0, 0) even though the clip is set at (100, 100), and it leaves the clip at the full
// width.
TEST_F(PictureLoad, BlitIgnoresTheClipAndGrabTakesTheDrawPage) {
    ASSERT_TRUE(g::picLoad(1));
    mt::gfx().setClip(100, 100, 10, 10);
    g::picBlitToScreen();
    EXPECT_EQ(pixelAt(0, 0), fx::picturePixel(1, 0, 0));
    EXPECT_EQ(pixelAt(24, 10), fx::picturePixel(1, 24, 10));
    EXPECT_EQ(pixelAt(25, 0), 0);  // beyond the picture
    EXPECT_EQ(mt::gfx().clipW, 320);

    // Grabbing keeps the page in row order over 320×200, so the last pixel taken is (319, 199).
    pixelAt(319, 199) = 77;
    g::picGrabScreen();
    ASSERT_EQ(g::picture().width, 320);
    ASSERT_EQ(g::picture().height, 200);
    EXPECT_EQ(g::picture().pixels[0], fx::picturePixel(1, 0, 0));
    EXPECT_EQ(g::picture().pixels.back(), 77);
}

}  // namespace
}  // namespace screentest
