// The thin loaders: archive entries through mt::resources(), fonts through
// mt::gameFS(), each failure with its log line.
#include <gtest/gtest.h>

#include "fixtures/font_writer.h"
#include "fixtures/game_folder.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/picture_writer.h"
#include "platform/gfx/image.h"
#include "platform/files/krlib.h"

namespace {

class ImageLoaders : public testing::Test {
   protected:
    void SetUp() override {
        auto cut = fx::pxpk(fx::PxpkSpec(4, 3));
        cut.resize(cut.size() - 5);
        fx::KrlibWriter w;
        w.add("CUT.PIC", cut)
            .add("TITLE.PIC", fx::pxpk(fx::PxpkSpec(5, 2).stride(3)), 1)
            .add("BAD.PIC", fx::pxpk(fx::PxpkSpec(4, 3).length(11)))
            .add("MAIN.PAL", fx::palette(768))
            .add("SHORT.PAL", fx::palette(767))
            .add("CURSOR.MSK", fx::maskBits({"########", "#......#"}));
        mt::KRLib lib;
        ASSERT_TRUE(lib.parse("RES.LIB", w.bytes()));
        mt::resources().clear();
        mt::resources().add(std::move(lib));
    }
    void TearDown() override { mt::resources().clear(); }
};

TEST_F(ImageLoaders, PicturesAndTheirWarnings) {
    mt::Image img;
    EXPECT_TRUE(mt::loadPicture("title.pic", img));
    EXPECT_EQ(img.width, 5);
    EXPECT_EQ(img.pixels[5], fx::pxpkDefaultPixel(0, 1));
    struct Case {
        const char* name;
        const char* log;
    };
    for (const Case c : {Case{"NONE.PIC", "[warn] picture NONE.PIC not found\n"},
                         Case{"BAD.PIC",
                              "[warn] picture BAD.PIC: the data length at offset 16 (11 bytes) is short of the 3 "
                              "rows of 4 bytes\n"},
                         Case{"CUT.PIC", "[warn] picture CUT.PIC: 12 bytes at offset 20 lie beyond its end (27 bytes)\n"}}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mt::loadPicture(c.name, img));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        EXPECT_EQ(img.width, 5) << "a failed load leaves the picture";
    }
}

TEST_F(ImageLoaders, Palettes) {
    mt::Palette pal{};
    EXPECT_TRUE(mt::loadPalette("MAIN.PAL", pal));
    EXPECT_EQ(pal[3 * 10 + 2], 63 - 10);
    for (const char* name : {"SHORT.PAL", "NONE.PAL"}) {
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mt::loadPalette(name, pal));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), std::string("[warn] palette ") + name + " not found\n");
    }
}

TEST_F(ImageLoaders, Masks) {
    mt::Mask m;
    EXPECT_TRUE(mt::loadMask("CURSOR.MSK", 8, 2, m));
    EXPECT_TRUE(m.bit(7, 1));
    EXPECT_FALSE(m.bit(6, 1));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mt::loadMask("NONE.MSK", 8, 2, m));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing mask is a quiet probe";
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mt::loadMask("CURSOR.MSK", 16, 2, m));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[warn] mask CURSOR.MSK: 2 bytes, too short for 16 x 2\n");
    EXPECT_EQ(m.width, 8);
}

TEST(FontLoad, ReadsFromTheGameFolder) {
    fx::GameFolder game;
    game.put("SMALL.FNT", fx::vantelFont(fx::fontFromGlyphs(2, {{'A', {"#.", ".#"}}})));
    game.put("JUNK.FNT", std::string(600, 'x'));
    auto mounted = game.mount();
    mt::Font f;
    EXPECT_TRUE(f.load("small.fnt"));
    EXPECT_EQ(f.glyphWidth('A'), 2);
    EXPECT_TRUE(f.pixel('A', 1, 1));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(f.load("JUNK.FNT"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] JUNK.FNT: not a VantelFont v2 file\n");
    mt::Font none;
    EXPECT_FALSE(none.load("NONE.FNT"));
}

}  // namespace
