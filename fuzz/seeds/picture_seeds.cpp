// Seeds written by the picture, mask and font writers for fuzz_pxpk,
// fuzz_mask and fuzz_font: pictures that fit the page and that reach past it,
// masks in the sizes the game's pieces have, and fonts with glyphs to draw
// (a 4x6 one among them) and with offsets running backwards.
#include <gtest/gtest.h>

#include "fixtures/font_writer.h"
#include "fixtures/picture_writer.h"
#include "platform/files/byte_reader.h"
#include "seeds/seed_dirs.h"

namespace {

std::vector<uint8_t> maskInput(int w, int h, const std::vector<uint8_t>& bits) {
    std::vector<uint8_t> out(4);
    out.reserve(4 + bits.size());  // reserved first: GCC 12 misreads the insert into a short vector
    mt::storeLE16(&out[0], uint16_t(w));
    mt::storeLE16(&out[2], uint16_t(h));
    out.insert(out.end(), bits.begin(), bits.end());
    return out;
}

// Glyphs of `w` x `h` for the printable codes, each a frame with its code's bits inside.
fx::FontSpec boxFont(int w, int h) {
    std::vector<std::pair<uint8_t, std::vector<std::string>>> glyphs;
    for (int c = 32; c < 128; ++c) {
        std::vector<std::string> rows;
        for (int y = 0; y < h; ++y) {
            std::string row(size_t(w), '.');
            for (int x = 0; x < w; ++x)
                if (y == 0 || y == h - 1 || x == 0 || ((c >> (x + y)) & 1)) row[size_t(x)] = '#';
            rows.push_back(row);
        }
        glyphs.emplace_back(uint8_t(c), rows);
    }
    return fx::fontFromGlyphs(h, glyphs);
}

TEST(PictureSeeds, CorpusMatchesTheFixtures) {
    const fx::Seeds pictures = {
        {"fx_small", fx::pxpk(fx::PxpkSpec(13, 7))},
        {"fx_page_wide", fx::pxpk(fx::PxpkSpec(320, 4))},
        {"fx_wider_than_page", fx::pxpk(fx::PxpkSpec(400, 3).stride(201))},
    };
    EXPECT_EQ(fz::staleSeeds("pxpk", pictures), "") << "rerun with ZV_WRITE_CORPUS=1";

    std::vector<const char*> cursor = {"#.......", "##......", "###.....", "####....", "#####...", "##.##...",
                                       "#...##..", "....##.."};
    const fx::Seeds masks = {
        {"fx_cursor", maskInput(8, 8, fx::maskBits(cursor))},
        {"fx_wide", maskInput(100, 3, std::vector<uint8_t>(13 * 3, 0x5A))},
        {"fx_tall", maskInput(3, 150, std::vector<uint8_t>(150, 0xE0))},
    };
    EXPECT_EQ(fz::staleSeeds("mask", masks), "") << "rerun with ZV_WRITE_CORPUS=1";

    fx::FontSpec backwards = boxFont(5, 7);
    std::swap(backwards.offsets[65], backwards.offsets[66]);
    const fx::Seeds fonts = {
        {"fx_box_5x7", fx::vantelFont(boxFont(5, 7))},
        {"fx_small_4x6", fx::vantelFont(boxFont(4, 6))},
        {"fx_backwards", fx::vantelFont(backwards)},
    };
    EXPECT_EQ(fz::staleSeeds("font", fonts), "") << "rerun with ZV_WRITE_CORPUS=1";
}

}  // namespace
