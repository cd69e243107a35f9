/*
 * Tests for hi-res layers held by VideoMemory. They cover fitting the 320 x 200 page into an
 * output size, activation and layout tables, reactivation and resizing, copying and dropping
 * layers, and which layer the display start selects. They also check page/layer coordinate mapping
 * and the 6-bit palette. The Compose fixture checks how composeRow and composeIndexed merge page
 * pixels with layer cells through coverage, shake offset, rowShown and the fill rectangle.
 */
#include "platform/gfx/hires_layer.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/gfx/video_memory.h"

namespace {

TEST(PageArea, ShapesInTheOutput) {
    struct Case {
        int W, H;
        bool aspect;
        mt::IntRect want;
    };
    // With aspect set the page fills a centred 4:3 box, e.g. 1920 x 1080 gives 1440 wide at x
    // (1920 - 1440) / 2 = 240; without it the box is 16:10, so 1728 at x 96, and 960 x 720 gives
    // 960 x 600 at y 60.
    const Case cases[] = {
        {1920, 1080, true, {240, 0, 1440, 1080}}, {1920, 1080, false, {96, 0, 1728, 1080}},
        {960, 720, false, {0, 60, 960, 600}},     {960, 720, true, {0, 0, 960, 720}},
        {320, 200, false, {0, 0, 320, 200}},      {1000, 1000, true, {0, 125, 1000, 750}},
    };
    for (const auto& c : cases) {
        const mt::IntRect r = mt::pageAreaIn(c.W, c.H, c.aspect);
        EXPECT_EQ(r, c.want) << c.W << "x" << c.H << " aspect " << c.aspect << " got " << r.x << "," << r.y << " "
                             << r.w << "x" << r.h;
    }
}

TEST(HiResLayer, FixedScaleLayout) {
    mt::VideoMemory vm;
    vm.dirty = false;
    // Scale 2 gives 640 x 400 at the origin and marks memory dirty. columnMap[i] is the layer
    // column where page column i starts, so entry 320 is the end, 640. invColumn maps back (5 to
    // 2), and fillX1 -1 marks an empty fill rectangle.
    mt::HiResLayer* l = vm.activateLayer(1, 2, true, 0, 0, true);
    ASSERT_EQ(l, &vm.layers[1]);
    EXPECT_TRUE(vm.dirty);
    EXPECT_EQ(l->width, 640);
    EXPECT_EQ(l->height, 400);
    EXPECT_EQ(l->area, (mt::IntRect{0, 0, 640, 400}));
    EXPECT_FALSE(l->fill) << "fixed-scale layers have no margins";
    EXPECT_EQ(l->columnMap[1], 2);
    EXPECT_EQ(l->columnMap[320], 640);
    EXPECT_EQ(l->rowMap[200], 400);
    EXPECT_EQ(l->invColumn[5], 2);
    EXPECT_EQ(l->invRow[399], 199);
    EXPECT_EQ(l->fillX1, -1);
    EXPECT_EQ(vm.layer(1), l);
    EXPECT_EQ(vm.layer(0), nullptr);
}

TEST(HiResLayer, ReactivationKeepsContentUnlessTheLayoutChanges) {
    mt::VideoMemory vm;
    // Scale 0 lays the page into the given output size; a second call at the same size keeps
    // pixels, coverage and rowShown but takes the new fill flag. A new size clears them, and sizes
    // below 320 x 200 are raised to it.
    mt::HiResLayer* l = vm.activateLayer(0, 0, true, 1920, 1080, true);
    EXPECT_EQ(l->area, (mt::IntRect{240, 0, 1440, 1080}));
    EXPECT_TRUE(l->fill);
    l->pixels[1000] = 7;
    l->coverage[10] = 1;
    l->rowShown[3] = 1;
    vm.activateLayer(0, 0, false, 1920, 1080, true);
    EXPECT_EQ(l->pixels[1000], 7);
    EXPECT_EQ(l->coverage[10], 1);
    EXPECT_FALSE(l->fill);
    vm.activateLayer(0, 0, false, 1280, 720, true);
    EXPECT_EQ(l->width, 1280);
    EXPECT_EQ(l->pixels[1000], 0);
    EXPECT_EQ(l->coverage[10], 0);
    EXPECT_EQ(l->rowShown[3], 0);
    vm.activateLayer(0, 0, false, 100, 50, true);
    EXPECT_EQ(l->width, 320) << "at least 320 x 200";
    EXPECT_EQ(l->height, 200);
}

TEST(HiResLayer, CopyAndDrop) {
    mt::VideoMemory vm;
    mt::HiResLayer* a = vm.activateLayer(0, 1, false, 0, 0, true);
    a->pixels[5] = 9;
    a->coverage[5] = 1;
    a->rowShown[0] = 1;
    // Copying a layer onto itself changes nothing.
    vm.copyLayer(0, 0);
    EXPECT_EQ(a->pixels[5], 9);
    // Copying into an inactive layer activates it with the source's size and content.
    vm.copyLayer(0, 1);
    ASSERT_NE(vm.layer(1), nullptr);
    EXPECT_EQ(vm.layers[1].pixels[5], 9);
    EXPECT_EQ(vm.layers[1].coverage[5], 1);
    EXPECT_EQ(vm.layers[1].width, 320);
    vm.layers[0].drop();
    vm.copyLayer(0, 1);  // from an inactive layer: the destination is hidden, not freed
    ASSERT_NE(vm.layer(1), nullptr);
    EXPECT_EQ(vm.layers[1].pixels[5], 9);
    EXPECT_EQ(vm.layers[1].coverage[5], 0);
    EXPECT_EQ(vm.layers[1].rowShown[0], 0);
    vm.dirty = false;
    // dropLayers frees the pixels, resets fillX1 to -1 and marks memory dirty.
    vm.dropLayers();
    EXPECT_TRUE(vm.dirty);
    EXPECT_EQ(vm.layer(1), nullptr);
    EXPECT_TRUE(vm.layers[1].pixels.empty());
    EXPECT_EQ(vm.layers[1].fillX1, -1);
}

TEST(HiResLayer, DisplayedLayerFollowsTheDisplayStart) {
    mt::VideoMemory vm;
    vm.activateLayer(1, 1, false, 0, 0, true);
    struct Case {
        uint32_t start;
        const mt::HiResLayer* want;
    };
    // 0x10000 selects page 1's layer; 0 selects page 0, which has no active layer; 0x20000 selects
    // none.
    for (const Case c : {Case{0x10000, &vm.layers[1]}, Case{0, nullptr}, Case{0x20000, nullptr}}) {
        vm.displayStart = c.start;
        EXPECT_EQ(vm.displayedLayer(), c.want) << c.start;
    }
}

TEST(HiResLayer, RectOfAndPageCoordinates) {
    mt::VideoMemory vm;
    // Columns are 4.5 pixels and rows 5.4: column 1 starts at 240 + 4, column 2 ends before 240 +
    // 13 (3 * 4.5 = 13.5), and row 2 ends at 16 - 1 = 15 (3 * 5.4 = 16.2).
    mt::HiResLayer* l = vm.activateLayer(0, 0, true, 1920, 1080, true);  // area x 240, 1440 wide: 4.5 per column
    int x0, y0, x1, y1;
    l->rectOf(1, 1, 2, 2, false, x0, y0, x1, y1);
    EXPECT_EQ(x0, 244);
    EXPECT_EQ(x1, 240 + 13 - 1);
    EXPECT_EQ(y0, 5);
    EXPECT_EQ(y1, 15);
    l->rectOf(0, 0, 319, 199, false, x0, y0, x1, y1);
    EXPECT_EQ(x0, 240);
    EXPECT_EQ(x1, 1679);
    // With the last argument true, out-of-range columns and the last row reach the output edges.
    l->rectOf(-4, 0, 400, 199, true, x0, y0, x1, y1);
    EXPECT_EQ(x0, 0);
    EXPECT_EQ(x1, 1919);
    EXPECT_EQ(y1, 1079);
    // pageX clamps margin pixels to columns 0 and 319.
    EXPECT_EQ(l->pageX(10), 0);
    EXPECT_EQ(l->pageX(243), 0);
    EXPECT_EQ(l->pageX(244), 1);
    EXPECT_EQ(l->pageX(1700), 319);
    EXPECT_EQ(l->pageY(1079), 199);
}

TEST(Palette6Bit, SetGetAndExpand) {
    mt::VideoMemory vm;
    const uint8_t rgb[6] = {0xFF, 63, 32, 1, 2, 3};
    vm.dirty = false;
    // Entry 255 takes 0xFF as 63 and 32 stays 32; the second colour falls past the table and is
    // dropped.
    vm.setPalette(rgb, 255, 2);  // only entry 255 fits
    EXPECT_TRUE(vm.dirty);
    EXPECT_EQ(vm.palette[765], 63);
    EXPECT_EQ(vm.palette[767], 32);
    vm.dirty = false;
    vm.setPalette(rgb, 0, 0);
    EXPECT_TRUE(vm.dirty) << "even an empty upload";
    uint8_t out[3] = {};
    // Asking for 5 entries from 255 returns only the one that exists.
    vm.getPalette(out, 255, 5);
    EXPECT_EQ(out[1], 63);
    // 6-bit values widen to 8 bits: 63 to 255, 32 to 130, 0 to 0.
    EXPECT_EQ(mt::VideoMemory::expand6to8(63), 255);
    EXPECT_EQ(mt::VideoMemory::expand6to8(32), 130);
    EXPECT_EQ(mt::VideoMemory::expand6to8(0), 0);
}

class Compose : public testing::Test {
   protected:
    void SetUp() override {
        // Page 0 pixels are 1 + (x + y) % 100, so they never equal 0 or the layer values 140..250
        // used below.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) vm.mem[y * 320 + x] = uint8_t(1 + (x + y) % 100);
    }
    std::vector<uint8_t> row(const mt::HiResLayer& l, int a) {
        // Pre-filled with 0xCD so any byte composeRow skips would show.
        std::vector<uint8_t> out(size_t(l.width), 0xCD);
        vm.composeRow(l, a, out.data());
        return out;
    }
    mt::VideoMemory vm;
};

TEST_F(Compose, UncoveredPageIsScaledUpAndCoveredCellsShowTheLayer) {
    mt::HiResLayer* l = vm.activateLayer(0, 2, false, 0, 0, true);
    std::fill(l->pixels.begin(), l->pixels.end(), 200);
    l->coverage[3 * 320 + 5] = 1;
    // At scale 2 output columns 2x and 2x + 1 show page column x; covered cell (5, 3) shows the
    // layer's 200 at columns 10 and 11.
    auto r = row(*l, 7);  // page row 3
    EXPECT_EQ(r[0], vm.mem[3 * 320]);
    EXPECT_EQ(r[1], vm.mem[3 * 320]);
    EXPECT_EQ(r[9], vm.mem[3 * 320 + 4]);
    EXPECT_EQ(r[10], 200);
    EXPECT_EQ(r[11], 200);
    EXPECT_EQ(r[12], vm.mem[3 * 320 + 6]);
    vm.displayStart = 0x10000;  // the page 1 address range is not this layer's: page pixels show
    r = row(*l, 7);
    EXPECT_EQ(r[10], vm.mem[0x10000 + 3 * 320 + 5]);
}

TEST_F(Compose, ShakeMovesPageAndLayerTogether) {
    mt::HiResLayer* l = vm.activateLayer(0, 2, false, 0, 0, true);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) l->row(y)[x] = uint8_t(x / 2 == 6 ? 150 + (y & 1) : 140);
    l->coverage[4 * 320 + 6] = 1;
    // 321 = one 320-byte row plus one column, so page row 4, column 6 appears at row 3, column 5.
    vm.shakeOffset = 320 + 1;  // one row down, one column right
    // Layer row 6 shows page row 3 shaken to row 4, column 5 shaken to 6.
    auto r = row(*l, 6);
    EXPECT_EQ(r[10], 150);
    EXPECT_EQ(r[11], 150);
    r = row(*l, 7);
    EXPECT_EQ(r[10], 151) << "the second layer row of the cell";
    EXPECT_EQ(r[0], vm.mem[4 * 320 + 1]);
}

TEST_F(Compose, ShakePastTheEndWrapsAround) {
    vm.displayStart = 0x10000;
    vm.shakeOffset = 0x30000;
    vm.mem[5] = 77;
    // 0x10000 + 0x30000 + 5 runs past the memory end and wraps round to address 5.
    EXPECT_EQ(vm.shownPixel(5, 0), 77);
}

TEST_F(Compose, MarginsShowOnlyInsideTheFillRectangle) {
    // 500 * 4 / 3 = 666 wide, at x (1000 - 666) / 2 = 167.
    mt::HiResLayer* l = vm.activateLayer(0, 0, true, 1000, 500, true);  // area 666 x 500 at x 167
    ASSERT_EQ(l->area, (mt::IntRect{167, 0, 666, 500}));
    std::fill(l->pixels.begin(), l->pixels.end(), 222);
    auto r = row(*l, 10);
    // Margins stay 0 until rowShown is set for the page row and the pixel lies inside the fill
    // rectangle.
    EXPECT_EQ(r[0], 0);
    EXPECT_EQ(r[999], 0);
    l->rowShown[l->invRow[10]] = 1;
    l->fillX0 = 100;
    l->fillX1 = 900;
    l->fillY0 = 0;
    l->fillY1 = 20;
    r = row(*l, 10);
    EXPECT_EQ(r[99], 0);
    EXPECT_EQ(r[100], 222);
    EXPECT_EQ(r[166], 222);
    EXPECT_EQ(r[167], vm.mem[l->invRow[10] * 320]) << "page part uncovered";
    EXPECT_EQ(r[900], 222);
    EXPECT_EQ(r[901], 0);
    r = row(*l, 21);
    EXPECT_EQ(r[100], 0) << "below the fill rectangle";
}

TEST_F(Compose, RowsAboveAndBelowTheAreaNeedTheEdgeRowShown) {
    // Output rows above the area follow rowShown of page row 0, rows below it follow page row 199.
    mt::HiResLayer* l = vm.activateLayer(0, 0, true, 960, 720, false);  // area 960 x 600 at y 60
    std::fill(l->pixels.begin(), l->pixels.end(), 5);
    l->fillX0 = 10;
    l->fillX1 = 20;
    l->fillY0 = 0;
    l->fillY1 = 719;
    EXPECT_EQ(row(*l, 30)[15], 0);
    l->rowShown[0] = 1;
    auto r = row(*l, 30);
    EXPECT_EQ(r[15], 5);
    EXPECT_EQ(r[21], 0);
    EXPECT_EQ(row(*l, 700)[15], 0);
    l->rowShown[199] = 1;
    EXPECT_EQ(row(*l, 700)[15], 5);
}

// Widths that are not a multiple of 4 keep every row at the same columns.
TEST_F(Compose, OddWidthsDoNotShear) {
    for (int w : {1001, 1002, 1003, 1279}) {
        mt::HiResLayer* l = vm.activateLayer(0, 0, false, w, 601, false);
        // Stride equals width even when width is not a multiple of 4.
        EXPECT_EQ(l->stride, l->width);
        int lx0, ly0, lx1, ly1;
        l->rectOf(100, 0, 100, 199, false, lx0, ly0, lx1, ly1);
        for (int y = 0; y < l->height; ++y) l->row(y)[lx0] = 250;
        for (int y = 0; y < 200; ++y) l->coverage[y * 320 + 100] = 1;
        std::vector<uint8_t> all(size_t(l->width) * l->height);
        vm.composeIndexed(*l, all.data());
        for (int y = l->area.y; y < l->area.y + l->area.h; ++y) {
            const uint8_t* r = all.data() + size_t(y) * l->width;
            // The layer column of page column 100 must stay at lx0 on every output row, with its
            // left neighbour showing the page.
            ASSERT_EQ(r[lx0], 250) << "width " << w << " row " << y;
            ASSERT_NE(r[lx0 - 1], 250) << "width " << w << " row " << y;
        }
    }
}

}  // namespace
