// Bitmaps whose rows are not whole 4-byte units (a layer 1366 pixels wide):
// every primitive and copy addresses rows by the row length in bytes.
#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/gfx.h"
#include "platform/gfx/video_memory.h"

namespace {

TEST(BitmapRows, RowLengthInBytes) {
    mt::Bitmap page;
    page.stride = 80;
    EXPECT_EQ(page.rowLength(), 320);  // pages and created bitmaps: stride x 4
    page.rowBytes = 320;
    EXPECT_EQ(page.rowLength(), 320);

    mt::VideoMemory vm;
    mt::Gfx g{vm};
    g.init();
    EXPECT_EQ(g.pages[0].rowLength(), 320);
    mt::Bitmap created;
    g.createBitmap(created, 13, 2);
    EXPECT_EQ(created.rowLength(), created.stride * 4);
}

TEST(BitmapRows, TargetOfOddWidthKeepsColumnsStraight) {
    mt::VideoMemory vm;
    mt::Gfx g{vm};
    g.init();
    constexpr int kW = 7, kH = 5;
    std::vector<uint8_t> pixels(kW * kH, 0);
    mt::Bitmap bm;
    bm.width = kW;
    bm.height = kH;
    bm.stride = kW / 4;  // 1: rows of 4 bytes would shear
    bm.rowBytes = kW;
    bm.pixels = pixels.data();
    g.target = &bm;
    g.setClip(0, 0, kW, kH);

    g.fillRect(6, 0, 1, kH, 0xFF03);  // the last column
    g.line(2, 0, 2, kH - 1, 0xFF04);  // a vertical line
    g.pixel(0, 4, 0xFF05);
    for (int y = 0; y < kH; ++y) {
        EXPECT_EQ(pixels[size_t(y * kW + 6)], 3) << y;
        EXPECT_EQ(pixels[size_t(y * kW + 2)], 4) << y;
    }
    EXPECT_EQ(pixels[size_t(4 * kW)], 5);
    int drawn = 0;
    for (uint8_t p : pixels) drawn += p != 0;
    EXPECT_EQ(drawn, 2 * kH + 1);
    g.target = nullptr;
}

}  // namespace
