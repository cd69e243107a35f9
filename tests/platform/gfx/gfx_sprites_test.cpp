// Scaled RLE sprites, created bitmaps and the block copies, with the
// high-resolution layer following the copies.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fixtures/sprite_writer.h"
#include "gfx_canvas.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_prims.h"
#include "platform/gfx/hires_layer.h"
#include "platform/gfx/video_memory.h"

namespace {

using gfxtest::Canvas;
using gfxtest::Picture;

// A 2 x 2 frame of colours 1, 2 over 3, 4, with transparent colour 0, used by several tests.
const std::vector<uint8_t> k2x2 = fx::rleFrame(2, 2, 0, {1, 2, 3, 4});

// A frame drawn into the box at x, y that is w by h page pixels, and the page corner expected
// afterwards.
struct ScaleCase {
    const char* what;
    std::vector<uint8_t> frame;
    int x, y, w, h;
    Picture expect;
};

// Row codes as these cases use them: a byte with the high bit set is a run of its low 7 bits'
// count of the next byte, and any other byte is a literal count followed by that many colours;
// 0x82 5 gives 55, while 0x80 and 0x00 give nothing.
TEST(GfxSprite, ScalesByAccumulators) {
    // A source column and row are picked for each box pixel: shrinking 3 to 2 gives 1 3, growing 2
    // to 3 gives 1 1 2, and 4 to 2 keeps columns and rows 0 and 2 (1, 3 over 9, 11).
    const ScaleCase cases[] = {
        {"own size is a copy", k2x2, 1, 1, 2, 2, {"....", ".12.", ".34."}},
        {"twice the size is 2 x 2 blocks", k2x2, 0, 0, 4, 4, {"1122", "1122", "3344", "3344"}},
        {"3 to 2 columns keeps the first and the last", fx::rleFrame(3, 1, 0, {1, 2, 3}), 0, 0, 2, 1, {"13."}},
        {"2 to 3 doubles the first", k2x2, 0, 0, 3, 3, {"112", "112", "334"}},
        {"4 to 2 keeps even rows and columns",
         fx::rleFrame(4, 4, 0, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1}),
         0,
         0,
         2,
         2,
         {"13", "9B"}},
        {"runs scale like literals", fx::rleFrame(5, 1, 0, {6, 6, 6, 6, 7}), 0, 0, 10, 1, {"6666666677"}},
        {"run 0x80 and literal 0x00 draw nothing",
         fx::rleFrameRows(2, 1, 0, {{0x80, 9, 0x00, 0x82, 5}}),
         0,
         0,
         2,
         1,
         {"55."}},
        {"clipped at the left and top", k2x2, -1, -1, 4, 4, {"122", "344", "344"}},
    };
    for (const auto& c : cases) {
        Canvas cv;
        mt::spriteScaled(cv.g, c.x, c.y, c.w, c.h, c.frame);
        EXPECT_EQ(cv.pic(int(c.expect[0].size()), int(c.expect.size())), c.expect) << c.what;
        // The total count rules out anything landing outside the compared corner.
        int n = 0;
        for (const auto& row : c.expect)
            for (char ch : row) n += ch != '.';
        EXPECT_EQ(cv.count(), n) << c.what;
    }
}

TEST(GfxSprite, TransparentColourAfterRemap) {
    Canvas cv;
    // Row 0 is filled with 9 first, so transparent pixels show as 9.
    for (int x = 0; x < 4; ++x) cv.at(x, 0) = 9;
    const auto frame = fx::rleFrame(4, 1, 7, {1, 7, 3, 2});
    std::array<uint8_t, 256> remap{};
    for (int i = 0; i < 256; ++i) remap[size_t(i)] = uint8_t(i);
    remap[3] = 7;  // becomes the transparent colour
    remap[1] = 6;
    cv.g.remap = remap.data();
    // The remap is applied before the transparency test: source 3 becomes 7 and is skipped, source
    // 7 is skipped as well, and source 1 becomes 6, giving 6 9 9 2.
    mt::spriteScaled(cv.g, 0, 0, 4, 1, frame);
    EXPECT_EQ(cv.pic(4, 1), (Picture{"6992"}));

    cv.g.remap = nullptr;
    // Without the remap only source 7 is skipped: 1 9 3 2.
    mt::spriteScaled(cv.g, 0, 0, 4, 1, frame);
    EXPECT_EQ(cv.pic(4, 1), (Picture{"1932"}));
}

TEST(GfxSprite, FarOffClipSkipsByArithmetic) {
    // Two source pixels stretched over two million columns: the first covers
    // box columns 0 .. 999,999, so page columns 0..9 with the box at -999,990.
    Canvas wide;
    // 2,000,000 / 2 = 1,000,000 box columns per source pixel; with the box starting at -999,990,
    // the first pixel ends after page column 9.
    mt::spriteScaled(wide.g, -999990, 0, 2000000, 1, fx::rleFrame(2, 1, 0, {1, 2}));
    for (int x = 0; x < 320; ++x) ASSERT_EQ(wide.at(x, 0), x < 10 ? 1 : 2) << x;

    Canvas tall;
    // The same split along rows: rows 0..9 take the first pixel.
    mt::spriteScaled(tall.g, 0, -999990, 1, 2000000, fx::rleFrame(1, 2, 0, {1, 2}));
    for (int y = 0; y < 200; ++y) ASSERT_EQ(tall.at(0, y), y < 10 ? 1 : 2) << y;

    Canvas gone;
    // A box starting at column 320, one ending above row 0, a zero width and a negative height
    // each draw nothing.
    mt::spriteScaled(gone.g, 320, 0, 4, 4, k2x2);
    mt::spriteScaled(gone.g, 0, -4, 4, 4, k2x2);
    mt::spriteScaled(gone.g, 0, 0, 0, 4, k2x2);
    mt::spriteScaled(gone.g, 0, 0, 4, -1, k2x2);
    EXPECT_EQ(gone.count(), 0);
}

// A centre 10000 away on either tested axis is refused, even though the 20002-wide box would reach
// the page; 9999 is drawn.
TEST(GfxSprite, CenteredWithinRange) {
    const struct {
        int cx, cy;
        bool drawn;
    } cases[] = {{10000, 0, false}, {-10000, 0, false}, {0, 10000, false}, {9999, 0, true}, {-9999, 0, true}};
    for (const auto& c : cases) {
        Canvas cv;
        // A box wide enough to reach the page from the centre.
        mt::spriteCentered(cv.g, k2x2, c.cx, c.cy, 20002, 20002);
        EXPECT_EQ(cv.count() > 0, c.drawn) << c.cx << "," << c.cy;
    }
    Canvas halves;
    mt::spriteCentered(halves.g, k2x2, 2, 2, 3, 3);  // top-left (1, 1): halves truncated
    // 3 x 3 from 2 x 2 repeats the first column and the first row, as in the scale test.
    EXPECT_EQ(halves.pic(4, 4), (Picture{"....", ".112", ".112", ".334"}));
}

TEST(GfxSprite, FramesOutsideTheirBytesAreNotDrawn) {
    // cut drops n bytes from the end; withHeight rewrites byte 2, the frame's height, so that it
    // claims more rows than are stored.
    auto cut = [](std::vector<uint8_t> f, size_t n) { return f.resize(f.size() - n), f; };
    auto withHeight = [](std::vector<uint8_t> f, uint8_t h) { return f[2] = h, f; };
    const struct {
        const char* what;
        std::vector<uint8_t> frame;
        bool valid;
    } cases[] = {
        {"whole", k2x2, true},
        {"last row cut by one byte", cut(k2x2, 1), false},
        {"last row length missing", cut(k2x2, 5), false},
        {"header only", cut(k2x2, k2x2.size() - 8), false},
        {"header cut", cut(k2x2, k2x2.size() - 7), false},
        {"height beyond the rows", withHeight(k2x2, 3), false},
        {"one row", fx::rleFrameRows(2, 1, 0, {{2, 1, 2}}), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mt::rleFrameValid(c.frame), c.valid) << c.what;
        Canvas cv;
        mt::spriteScaled(cv.g, 0, 0, 2, 2, c.frame);
        // The validity check and the drawing agree: a frame judged invalid draws no pixel at all,
        // not even its complete rows.
        EXPECT_EQ(cv.count() > 0, c.valid) << c.what;
    }
    // A well-formed one-row frame whose row length, at byte 8, is then raised above the codes
    // present.
    auto longRow = fx::rleFrameRows(2, 1, 0, {{2, 1, 2}});
    longRow[8] = 4;  // N says 4 code bytes, 3 are there
    EXPECT_FALSE(mt::rleFrameValid(longRow));

    // Codes running past their row's end stop at the end.
    Canvas cv;
    // The first row's literal of 3 has only two colours, and the second row's run of 3 has no
    // colour byte, so only 1 2 is drawn.
    mt::spriteScaled(cv.g, 0, 0, 3, 2, fx::rleFrameRows(3, 2, 0, {{3, 1, 2}, {0x83}}));
    EXPECT_EQ(cv.pic(3, 2), (Picture{"12.", "..."}));
}

TEST(GfxSprite, RandomFramesStayInsideTheClip) {
    std::mt19937 rng(5);
    // Frames of random bytes with width 0..15 and height 0..7 forced into the header, drawn into
    // random boxes around a clip of columns 10..39 and rows 12..36.
    std::uniform_int_distribution<int> byte(0, 255), len(0, 64), pos(-40, 60), size(1, 90);
    Canvas cv;
    cv.g.setClip(10, 12, 30, 25);
    for (int i = 0; i < 4000; ++i) {
        std::vector<uint8_t> f(size_t(len(rng)) + 8);
        for (auto& b : f) b = uint8_t(byte(rng));
        f[0] = uint8_t(byte(rng) & 15);
        f[1] = 0;
        f[2] = uint8_t(byte(rng) & 7);
        f[3] = 0;
        // Odd iterations rewrite each row's two-byte length so it never runs past the buffer; even
        // iterations keep the random lengths.
        if (i % 2) {  // well-formed row lengths, random codes
            size_t p = 8;
            // Stops when fewer than two bytes remain for a length field.
            for (int r = 0; r < f[2] && p + 2 <= f.size(); ++r) {
                // The length is capped at the bytes left after its field.
                const size_t n = std::min<size_t>(f.size() - p - 2, size_t(byte(rng) & 7));
                f[p] = uint8_t(n);
                f[p + 1] = 0;
                p += 2 + n;
            }
        }
        mt::spriteScaled(cv.g, pos(rng), pos(rng), size(rng), size(rng), f);
    }
    // Only the area outside the clip is checked; random frames may draw anything or nothing inside
    // it.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (x < 10 || x >= 40 || y < 12 || y >= 37) {
                ASSERT_EQ(cv.at(x, y), 0) << x << "," << y;
            }
}

TEST(GfxSprite, UncoversTheVisibleBoxRowsOnlyOnPages) {
    Canvas cv;
    mt::HiResLayer* l = cv.coveredLayer(0);
    const auto frame = fx::rleFrame(3, 1, 0, {0, 5, 0});  // transparent at both ends
    // Each source pixel spans 2 box columns; from -3, the 5 lands on page column 0 and the
    // transparent last pixel on columns 1 and 2.
    mt::spriteScaled(cv.g, -3, 2, 6, 2, frame);
    // Coverage is cleared over the visible part of the box, columns 0..2 of rows 2 and 3,
    // including its transparent pixels.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(l->coverageRow(y)[x], (y == 2 || y == 3) && x < 3 ? 0 : 1) << x << "," << y;
    EXPECT_EQ(cv.pic(3, 4), (Picture{"...", "...", "5..", "5.."}));

    // Only a box covering the whole of row 5 clears that row's flag; row 2 was only partly covered
    // and keeps its flag.
    mt::spriteScaled(cv.g, -10, 5, 400, 1, frame);  // a whole row
    EXPECT_EQ(l->rowShown[5], 0);
    EXPECT_EQ(l->rowShown[2], 1);

    mt::Bitmap bm;
    cv.g.createBitmap(bm, 16, 8);
    cv.g.target = &bm;
    cv.g.setClip(0, 0, 16, 8);
    mt::spriteScaled(cv.g, 0, 6, 6, 2, frame);
    // Drawing into a created bitmap leaves the page layer's coverage at 1.
    EXPECT_EQ(l->coverageRow(6)[0], 1);
    EXPECT_EQ(bm.row(6)[2], 5);
}

TEST(GfxBitmap, CreatedLayout) {
    Canvas cv;
    mt::Bitmap bm;
    EXPECT_TRUE(cv.g.createBitmap(bm, 7, 3));
    EXPECT_FALSE(bm.page);
    EXPECT_EQ(bm.width, 7);
    EXPECT_EQ(bm.height, 3);
    EXPECT_EQ(bm.stride, 2);
    // Stride 2 means rows of 8 bytes, so 7 x 3 needs at least 24.
    ASSERT_GE(bm.storage.size(), 24u);
    bm.storage[5] = 9;
    const uint8_t* before = bm.pixels;
    EXPECT_TRUE(cv.g.createBitmap(bm, 9, 1));  // 16 bytes: the storage is reused and cleared
    // The unchanged pixel pointer shows the storage was not reallocated.
    EXPECT_EQ(bm.pixels, before);
    EXPECT_EQ(bm.stride, 4);
    EXPECT_EQ(bm.storage[5], 0);
    // A created bitmap has no high-resolution layer.
    EXPECT_EQ(cv.g.layerOf(bm), nullptr);
}

TEST(GfxBitmap, BlitCopiesWholeFoursFromAlignedColumns) {
    Canvas cv;
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) cv.at(x, y) = uint8_t(1 + x);
    mt::Bitmap bm;
    cv.g.createBitmap(bm, 16, 4);
    cv.g.blit(cv.g.pages[0], 2, 1, bm, 5, 0, 7, 2);  // 4 bytes a row, columns 0 and 4 after rounding
    const std::vector<uint8_t> row0(bm.row(0), bm.row(0) + 16), row1(bm.row(1), bm.row(1) + 16);
    // Values 1..4 come from page columns 0..3 and land at bitmap columns 4..7; every other column
    // stays 0.
    EXPECT_EQ(row0, (std::vector<uint8_t>{0, 0, 0, 0, 1, 2, 3, 4, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Page rows 1 and 2 hold the same values, so both bitmap rows match.
    EXPECT_EQ(row1, row0);
    EXPECT_EQ(bm.row(2)[4], 0);

    // Rectangles reaching outside either bitmap copy only their inside part.
    mt::Bitmap small;
    cv.g.createBitmap(small, 8, 2);
    // Negative destinations, a source corner near the page's end and a huge size are each cut to
    // what lies inside both bitmaps.
    cv.g.blit(cv.g.pages[0], 316, 198, small, -4, -1, 16, 5);
    cv.g.blit(small, 0, 0, cv.g.pages[0], 316, 199, 64, 64);
    cv.g.blit(cv.g.pages[0], 0, 0, small, 0, 0, 1 << 30, 1 << 30);
    // The last copy still writes the overlapping corner, column 0 of row 0.
    EXPECT_EQ(small.row(0)[0], 1);
}

TEST(GfxBitmap, BlitMaskedGroupsAndNibbleOrder) {
    Canvas cv;
    mt::Bitmap src;
    cv.g.createBitmap(src, 16, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 16; ++x) src.row(y)[x] = uint8_t(1 + x + 16 * y);
    // Row i of the mask starts at byte i * stride / 2 = 2i. Bits 4..7 select
    // pixels 0..3 of a group, bits 0..3 pixels 4..7.
    const uint8_t mask[] = {0x81, 0xFF, 0x10, 0x08};
    // Row 0's byte 0x81 has bits 7 and 0 set, selecting pixels 3 and 4 (values 4 and 5); row 1
    // reads byte 2, 0x10, selecting pixel 0 (value 17). A width of 15 yields one group of 8, so
    // mask byte 1 goes unused here.
    cv.g.blitMasked(src, 0, 0, cv.g.pages[0], 1, 0, 15, 2, mask);  // one group a row, to column 0
    std::vector<uint8_t> row0, row1;
    for (int x = 0; x < 16; ++x) row0.push_back(cv.at(x, 0)), row1.push_back(cv.at(x, 1));
    EXPECT_EQ(row0, (std::vector<uint8_t>{0, 0, 0, 4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(row1, (std::vector<uint8_t>{17, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    Canvas narrow;
    // A width of 7 is less than one group of 8, so nothing is copied.
    narrow.g.blitMasked(src, 0, 0, narrow.g.pages[0], 0, 0, 7, 2, mask);
    EXPECT_EQ(narrow.count(), 0);

    // The second group's mask byte, and a source rectangle starting at 8.
    Canvas second;
    // From source column 8, row 0 uses mask byte 1, 0xFF, so all 8 pixels, values 9..16, are
    // copied.
    second.g.blitMasked(src, 8, 0, second.g.pages[0], 8, 0, 8, 1, mask);
    for (int x = 8; x < 16; ++x) EXPECT_EQ(second.at(x, 0), x + 1) << x;
}

TEST(GfxBitmap, BlitMaskedUncoversItsRectangle) {
    Canvas cv;
    mt::HiResLayer* l = cv.coveredLayer(0);
    mt::Bitmap src;
    cv.g.createBitmap(src, 320, 4);
    const std::vector<uint8_t> mask(size_t(4 * 40), 0);
    // An all-zero mask copies no pixel, yet coverage is cleared from column 6 rounded down to 4
    // for one group of 8: columns 4..11 of rows 1 and 2.
    cv.g.blitMasked(src, 0, 0, cv.g.pages[0], 6, 1, 10, 2, mask.data());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 20; ++x)
            EXPECT_EQ(l->coverageRow(y)[x], (y == 1 || y == 2) && x >= 4 && x < 12 ? 0 : 1) << x << "," << y;
    // An edge of 317 or more reaches 320; from column < 4 that is a whole row.
    cv.g.blitMasked(src, 0, 0, cv.g.pages[0], 3, 3, 320, 1, mask.data());
    EXPECT_EQ(l->rowShown[3], 0);
    EXPECT_EQ(l->coverageRow(3)[319], 0);
    EXPECT_EQ(l->rowShown[1], 1);
}

TEST(GfxBitmap, LayerTravelsWithPageToPageCopies) {
    Canvas cv;
    mt::HiResLayer* l0 = cv.coveredLayer(0);
    mt::HiResLayer* l1 = cv.vm.activateLayer(1, 1, false, 320, 200, false);
    // Page 1's layer gets checkerboard coverage, pixels of 44, row flags of 2 and a fillX1 of 77,
    // so values that travel can be told apart from page 0's.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) l1->coverageRow(y)[x] = uint8_t((x + y) & 1);
    std::fill(l1->pixels.begin(), l1->pixels.end(), uint8_t(44));
    l1->rowShown.fill(2);
    l1->fillX1 = 77;

    // In step (same column group and rows): coverage and layer pixels travel.
    cv.g.blit(cv.g.pages[1], 9, 10, cv.g.pages[0], 10, 10, 8, 1);
    for (int x = 8; x < 16; ++x) EXPECT_EQ(l0->coverageRow(10)[x], (x + 10) & 1) << x;
    EXPECT_EQ(l0->coverageRow(10)[7], 1);
    EXPECT_EQ(l0->row(10)[8], 44);
    EXPECT_EQ(l0->row(10)[7], 0);
    EXPECT_EQ(l0->rowShown[10], 1) << "not a whole row";

    cv.g.blit(cv.g.pages[1], 0, 20, cv.g.pages[0], 0, 20, 320, 1);
    EXPECT_EQ(l0->rowShown[20], 2);
    // A whole in-step row also brings along the row flag and l1's fillX1, which page 0's layer was
    // never given.
    EXPECT_EQ(l0->fillX1, 77);

    // Out of step: the page content covers the layer.
    cv.g.blit(cv.g.pages[1], 0, 30, cv.g.pages[0], 0, 31, 320, 1);
    // Row 30 copied to row 31 is out of step: the whole destination row is uncovered and its flag
    // cleared.
    EXPECT_EQ(l0->rowShown[31], 0);
    for (int x = 0; x < 320; ++x) ASSERT_EQ(l0->coverageRow(31)[x], 0);
    mt::Bitmap bm;
    cv.g.createBitmap(bm, 16, 2);
    // A created bitmap used as the source uncovers just its destination, columns 4..11 of row 40.
    cv.g.blit(bm, 0, 0, cv.g.pages[0], 4, 40, 8, 1);
    for (int x = 0; x < 16; ++x) EXPECT_EQ(l0->coverageRow(40)[x], x >= 4 && x < 12 ? 0 : 1) << x;
}

}  // namespace
