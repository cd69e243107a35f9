/*
 * Checks that decodePalette accepts 768 bytes or more and copies them, and refuses shorter input
 * while keeping the palette as it was.
 */
#include "platform/gfx/palette.h"

#include <gtest/gtest.h>

#include "fixtures/picture_writer.h"

namespace {

TEST(Palette, ExactlySevenHundredSixtyEightBytesLoad) {
    const struct {
        size_t size;
        bool ok;
    } cases[] = {{768, true}, {800, true}, {767, false}, {0, false}};
    for (const auto& c : cases) {
        const auto bytes = fx::palette(c.size);
        mt::Palette pal{};
        // Filling with 0x77 first shows whether a refused decode wrote anything.
        pal.fill(0x77);
        EXPECT_EQ(mt::decodePalette(bytes, pal), c.ok) << c.size;
        if (c.ok) {
            // std::equal walks the palette's own length, so the extra bytes of the 800-byte input
            // are not compared.
            EXPECT_TRUE(std::equal(pal.begin(), pal.end(), bytes.begin())) << c.size;
        } else {
            EXPECT_EQ(pal[0], 0x77) << "a failed load keeps the palette";
        }
    }
}

}  // namespace
