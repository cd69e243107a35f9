// The thin loaders: archive entries through mt::resources(), fonts through
// mt::gameFS(), each failure with its log line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/font_writer.h"
#include "fixtures/game_folder.h"
#include "fixtures/krlib_writer.h"
#include "fixtures/picture_writer.h"
#include "platform/gfx/image.h"
#include "platform/files/krlib.h"

namespace {

// Builds one archive, RES.LIB, holding good and damaged entries, and makes it the only one in the
// global resources() list; TearDown empties the list again so no other test finds these entries.
class ImageLoaders : public testing::Test {
   protected:
    void SetUp() override {
        auto cut = fx::pxpk(fx::PxpkSpec(4, 3));
        // Dropping 5 bytes leaves 27 of the file's 32, so the rows run past the end, as the
        // CUT.PIC log line reports.
        cut.resize(cut.size() - 5);
        // Packed entries whose stream stops short: the archive cannot unpack them.
        auto brokenStream = [](const std::vector<uint8_t>& content) {
            // The packed stream loses its last 3 bytes and is stored as method 1, so the archive
            // itself fails to read the entry and logs its own line before the loader's warning.
            auto packed = fx::packMethod1(content);
            packed.resize(packed.size() - 3);
            return packed;
        };
        fx::KrlibWriter w;
        w.add("CUT.PIC", cut)
            .add("TITLE.PIC", fx::pxpk(fx::PxpkSpec(5, 2).stride(3)), 1)
            .add("BAD.PIC", fx::pxpk(fx::PxpkSpec(4, 3).length(11)))
            .add("NOTPXPK.PIC", std::vector<uint8_t>(40, 'x'))
            .addStored("PACKED.PIC", 1, brokenStream(fx::pxpk(fx::PxpkSpec(4, 3))))
            .add("MAIN.PAL", fx::palette(768))
            .add("SHORT.PAL", fx::palette(767))
            .add("SMALL.PAL", fx::palette(700), 1)
            .addStored("PACKED.PAL", 1, brokenStream(fx::palette(768)))
            .add("CURSOR.MSK", fx::maskBits({"########", "#......#"}));
        mt::KRLib lib;
        // An ASSERT in SetUp stops the test before any case runs on a missing archive.
        ASSERT_TRUE(lib.parse("RES.LIB", w.bytes()));
        mt::resources().clear();
        mt::resources().add(std::move(lib));
    }
    void TearDown() override { mt::resources().clear(); }
};

// What the log says of an entry that cannot be used.
struct LoaderCase {
    // Passed to the loader exactly as written, so lower-case names also check that lookup ignores
    // case.
    const char* name;
    // The whole of stderr expected from the failed load, compared byte for byte.
    std::string log;
};

// The archive's line for an entry it cannot read.
std::string archiveLine(const char* name) {
    std::vector<uint8_t> out;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mt::resources().read(name, out));
    const std::string line = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(line.starts_with(std::string("[error] RES.LIB/") + name + ": ")) << line;
    return line;
}

// A missing entry is not found; one that is there but damaged is told as
// damaged, with its archive, and what is wrong: in the archive's line when
// the archive cannot read it, else in the loader's.
TEST_F(ImageLoaders, PicturesAndTheirWarnings) {
    mt::Image img;
    EXPECT_TRUE(mt::loadPicture("title.pic", img));
    EXPECT_EQ(img.width, 5);
    // With width 5 and a stride of 3 words, pixels[5] is the first pixel of row 1, so this checks
    // that the row padding was skipped.
    EXPECT_EQ(img.pixels[5], fx::pxpkDefaultPixel(0, 1));
    const LoaderCase cases[] = {
        {"NONE.PIC", "[warn] picture NONE.PIC not found\n"},
        {"BAD.PIC",
         "[warn] picture BAD.PIC in RES.LIB is damaged: the data length at offset 16 (11 bytes) is short of the 3 "
         "rows of 4 bytes\n"},
        {"CUT.PIC",
         "[warn] picture CUT.PIC in RES.LIB is damaged: 12 bytes at offset 20 lie beyond its end (27 bytes)\n"},
        {"NOTPXPK.PIC", "[warn] picture NOTPXPK.PIC in RES.LIB is damaged: not a PXPK picture\n"},
        {"PACKED.PIC", archiveLine("PACKED.PIC") + "[warn] picture PACKED.PIC in RES.LIB is damaged\n"},
    };
    for (const LoaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mt::loadPicture(c.name, img));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        // The image still holds TITLE.PIC from the first load, so every failure must leave it
        // untouched.
        EXPECT_EQ(img.width, 5) << "a failed load leaves the picture";
    }
}

TEST_F(ImageLoaders, Palettes) {
    mt::Palette pal{};
    EXPECT_TRUE(mt::loadPalette("MAIN.PAL", pal));
    // Byte 32 is the third byte of colour 10, which the fixture palette sets to 63 minus the
    // colour index.
    EXPECT_EQ(pal[3 * 10 + 2], 63 - 10);
    const mt::Palette loaded = pal;
    const LoaderCase cases[] = {
        {"NONE.PAL", "[warn] palette NONE.PAL not found\n"},
        {"SHORT.PAL", "[warn] palette SHORT.PAL in RES.LIB is damaged: 767 bytes, not 768\n"},
        {"small.pal", "[warn] palette small.pal in RES.LIB is damaged: 700 bytes, not 768\n"},
        {"PACKED.PAL", archiveLine("PACKED.PAL") + "[warn] palette PACKED.PAL in RES.LIB is damaged\n"},
    };
    for (const LoaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mt::loadPalette(c.name, pal));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        EXPECT_TRUE(pal == loaded) << "a failed load leaves the palette";
    }
}

TEST_F(ImageLoaders, Masks) {
    mt::Mask m;
    // In row 1, "#......#", x 7 is the closing '#' and x 6 is a '.'.
    EXPECT_TRUE(mt::loadMask("CURSOR.MSK", 8, 2, m));
    EXPECT_TRUE(m.bit(7, 1));
    EXPECT_FALSE(m.bit(6, 1));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(mt::loadMask("NONE.MSK", 8, 2, m));
    // Pictures and palettes warn when an entry is missing, but masks do not.
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "a missing mask is a quiet probe";
    testing::internal::CaptureStderr();
    // CURSOR.MSK holds one byte for each 8-wide row, 2 bytes in all. A 16 x 2 mask needs 2 bytes
    // per row, 4 in all.
    EXPECT_FALSE(mt::loadMask("CURSOR.MSK", 16, 2, m));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[warn] mask CURSOR.MSK in RES.LIB is damaged: 2 bytes, too short for 16 x 2\n");
    EXPECT_EQ(m.width, 8);
}

TEST(FontLoad, ReadsFromTheGameFolder) {
    fx::GameFolder game;
    // Fonts are read from the mounted game folder, not from the archive. The "small.fnt" lookup
    // below finds SMALL.FNT.
    game.put("SMALL.FNT", fx::vantelFont(fx::fontFromGlyphs(2, {{'A', {"#.", ".#"}}})));
    game.put("JUNK.FNT", std::string(600, 'x'));
    // The mount lasts only as long as this object, so it is kept for the whole test.
    auto mounted = game.mount();
    mt::Font f;
    EXPECT_TRUE(f.load("small.fnt"));
    EXPECT_EQ(f.glyphWidth('A'), 2);
    EXPECT_TRUE(f.pixel('A', 1, 1));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(f.load("JUNK.FNT"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "[error] JUNK.FNT: not a VantelFont v2 file\n");
    mt::Font none;
    // A missing font only fails; its log is not checked.
    EXPECT_FALSE(none.load("NONE.FNT"));
}

}  // namespace
