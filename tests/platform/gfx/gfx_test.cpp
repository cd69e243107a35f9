/*
 * Tests for the Gfx drawing front end over a VideoMemory. The fixture gives each test a fresh
 * memory with an initialised Gfx bound to it, and reads page bytes back through the linear page
 * offsets. It can also activate a fully covered hi-res layer, so tests can see which cells each
 * drawing call uncovers. Tests cover start state, colour-word patterning, fills, clipping, flips,
 * page copies, split rows, image and masked blits, and text. A seeded random test checks that
 * every operation writes only inside the clip and clears coverage exactly where it wrote, and that
 * a redirected target leaves the page and its layer untouched.
 */
#include "platform/gfx/gfx.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

#include "fixtures/font_writer.h"
#include "platform/gfx/font.h"
#include "platform/gfx/hires_layer.h"
#include "platform/gfx/image.h"
#include "platform/gfx/video_memory.h"

namespace {

class GfxTest : public testing::Test {
   protected:
    void SetUp() override { g.init(); }

    // Reads page memory at kPageLinear[page] + y * 320 + x, so the page is seen as a plain
    // 320-byte-per-row array whatever the Bitmap stride is (80 for page 1 in StartState).
    uint8_t at(int page, int x, int y) const { return vm.mem[mt::Gfx::kPageLinear[page] + y * 320 + x]; }
    // Follows the current draw page, which initPages and setDrawPage change.
    uint8_t at(int x, int y) const { return at(g.drawPage, x, y); }
    // Layer 0 activated at scale 1, showing over the whole page.
    mt::HiResLayer& coveredLayer(int page = 0) {
        // Coverage and rowShown are set to 1 directly and refreshCoverage is called before any
        // drawing, so a later 0 in either buffer can only come from the drawing under test.
        mt::HiResLayer* l = vm.activateLayer(page, 1, false, 0, 0, true);
        std::fill(l->coverage.begin(), l->coverage.end(), 1);
        l->rowShown.fill(1);
        g.refreshCoverage();
        return *l;
    }

    mt::VideoMemory vm;
    mt::Gfx g{vm};
};

TEST_F(GfxTest, StartState) {
    // A second Gfx on the same memory without init() shows constructor defaults: colour word
    // 0xFF00, a full 320 x 200 clip with centre (159, 99), text colour 15.
    mt::Gfx fresh{vm};
    EXPECT_EQ(fresh.color, 0xFF00);
    EXPECT_EQ(fresh.clipX1, 319);
    EXPECT_EQ(fresh.clipCX, 159);
    EXPECT_EQ(fresh.clipCY, 99);
    EXPECT_EQ(fresh.textColor, 15);
    EXPECT_EQ(g.pages[1].pixels, vm.mem.data() + 0x10000);
    EXPECT_EQ(g.pages[1].stride, 80);
    g.initPages();
    EXPECT_EQ(g.drawPage, 1);
    EXPECT_EQ(g.displayPage, 0);
    EXPECT_EQ(vm.displayStart, 0u);
}

TEST_F(GfxTest, ColourWordNibblesDifferBetweenSpansAndPixel) {
    struct Case {
        const char* what;
        bool usePixel;
        int row;
        std::set<int> written;  // x mod 4
    };
    // In 0x5A07 the low byte 7 is the colour and the high byte holds the two nibble patterns; e.g.
    // a span on row 1 uses 0101, writing only columns with x mod 4 of 1 or 3.
    const Case cases[] = {
        {"span, odd row, high nibble 0101", false, 1, {1, 3}},
        {"span, even row, low nibble 1010", false, 2, {0, 2}},
        {"pixel, odd row, low nibble 1010", true, 1, {0, 2}},
        {"pixel, even row, high nibble 0101", true, 2, {1, 3}},
    };
    for (const auto& c : cases) {
        g.clear(0);
        for (int x = 8; x < 16; ++x) {
            if (c.usePixel)
                g.pixel(x, c.row, 0x5A07);
            else
                g.hline(x, x, c.row, 0x5A07);
        }
        // The colour byte 7 lands only where the pattern allows; other pixels keep the 0 from
        // clear.
        for (int x = 8; x < 16; ++x) EXPECT_EQ(at(x, c.row), c.written.count(x & 3) ? 7 : 0) << c.what << " x=" << x;
        // patternAllows must agree with what was drawn at x = 9, where x & 3 is 1.
        EXPECT_EQ(g.patternAllows(9, c.row, c.usePixel), c.written.count(1) == 1) << c.what;
    }
}

// The 0x11 pattern writes only some of columns 10..30, yet all 21 lose coverage; rowShown stays 1
// because the span does not reach edge to edge.
TEST_F(GfxTest, PatternedSpanUncoversTheWholeClippedSpan) {
    mt::HiResLayer& l = coveredLayer();
    g.hline(10, 30, 5, 0x1103);
    for (int x = 0; x < 320; ++x) EXPECT_EQ(l.coverage[5 * 320 + x], (x >= 10 && x <= 30) ? 0 : 1) << x;
    EXPECT_EQ(l.rowShown[5], 1);
}

TEST_F(GfxTest, FillRectSizes) {
    g.color = 0x1234;
    // Height 0 returns before even the colour word is stored.
    g.fillRect(0, 0, 5, 0, 0xFF09);
    EXPECT_EQ(g.color, 0x1234) << "h = 0 leaves even the colour word";
    // Width 0 stores the colour word but draws nothing.
    g.fillRect(0, 0, 0, 5, 0xFF09);
    EXPECT_EQ(g.color, 0xFF09);
    EXPECT_EQ(at(0, 0), 0);
    g.setClip(10, 10, 20, 20);
    // The 10 x 10 rectangle at (5, 5) is cut by the clip starting at 10 to columns and rows
    // 10..14.
    g.fillRect(5, 5, 10, 10, 0xFF09);
    EXPECT_EQ(at(9, 9), 0);
    EXPECT_EQ(at(10, 10), 9);
    EXPECT_EQ(at(14, 14), 9);
    EXPECT_EQ(at(15, 14), 0);
}

TEST_F(GfxTest, RowFillsAreFourAlignedAndWholeEights) {
    struct Case {
        int clipX, clipW;
        int first, last;  // filled columns, last < first for none
    };
    // The expected columns fit a rule of start = clip x0 rounded down to a multiple of 4 and
    // length = whole eights up to clip x1. Example: clip 5 w 20 gives x0 5 and x1 24, start 4, 21
    // columns rounded down to 16, so 4..19. Clip 8 w 7 leaves only 7 columns, so nothing is
    // filled.
    const Case cases[] = {
        {5, 20, 4, 19}, {0, 320, 0, 319}, {3, 8, 0, 7}, {8, 7, 0, -1}, {300, 20, 300, 315}, {316, 4, 0, -1},
    };
    for (const auto& c : cases) {
        g.setClip(0, 0, 320, 200);
        g.clear(0);
        g.setClip(c.clipX, 2, c.clipW, 3);
        // Rows outside the clip's rows 2..4 stay 0.
        g.fillRows(0, 10, 6);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool in = y >= 2 && y <= 4 && x >= c.first && x <= c.last;
                ASSERT_EQ(at(x, y), in ? 6 : 0) << "clip x " << c.clipX << " w " << c.clipW << " at " << x << "," << y;
            }
    }
}

TEST_F(GfxTest, ClearKeepsTheClipAndHidesTheLayer) {
    mt::HiResLayer& l = coveredLayer();
    g.setClip(10, 20, 30, 40);
    // clear fills the whole page even outside the clip, keeps the clip values and hides the layer
    // by zeroing coverage and rowShown.
    g.clear(3);
    EXPECT_EQ(g.clipX0, 10);
    EXPECT_EQ(g.clipY1, 59);
    EXPECT_EQ(at(0, 0), 3);
    EXPECT_EQ(at(319, 199), 3);
    EXPECT_TRUE(std::all_of(l.coverage.begin(), l.coverage.end(), [](uint8_t v) { return v == 0; }));
    EXPECT_TRUE(std::all_of(l.rowShown.begin(), l.rowShown.end(), [](uint8_t v) { return v == 0; }));
}

TEST_F(GfxTest, SetClipIsCutToTheSurface) {
    struct Case {
        int x, y, w, h;
        int x0, y0, x1, y1, cx, cy;
    };
    // x1 = x + w - 1 and the centre is (x0 + x1) / 2, e.g. (10 + 39) / 2 = 24. Negative origins
    // clamp to 0 and far edges to 319 and 199. An origin past the right edge is kept, leaving x1
    // below x0.
    const Case cases[] = {
        {10, 20, 30, 40, 10, 20, 39, 59, 24, 39},
        {-5, -5, 400, 300, 0, 0, 319, 199, 159, 99},
        {300, 190, 100, 100, 300, 190, 319, 199, 309, 194},
        {400, 0, 10, 10, 400, 0, 399, 9, 399, 4},  // empty: x1 < x0
    };
    for (const auto& c : cases) {
        g.setClip(c.x, c.y, c.w, c.h);
        EXPECT_EQ(g.clipX0, c.x0) << c.x;
        EXPECT_EQ(g.clipY0, c.y0) << c.x;
        EXPECT_EQ(g.clipX1, c.x1) << c.x;
        EXPECT_EQ(g.clipY1, c.y1) << c.x;
        EXPECT_EQ(g.clipCX, c.cx) << c.x;
        EXPECT_EQ(g.clipCY, c.cy) << c.x;
    }
    g.hline(0, 1000, 5, 0xFF01);  // with the empty clip nothing is drawn
    EXPECT_EQ(at(319, 5), 0);
}

TEST_F(GfxTest, FlipSwapsPagesAndPresents) {
    int presents = 0, waits = 0;
    // A forced present adds 1 and an unforced one adds 100, so the total shows both the count and
    // the kind of presents.
    vm.presentHook = [&](bool force) { presents += force ? 1 : 100; };
    g.frameWait = [&] { ++waits; };
    g.initPages();
    vm.dirty = false;
    // With the first argument false nothing changes: no swap, no present, no wait, and dirty stays
    // false.
    g.flip(false, true);
    EXPECT_EQ(presents, 0);
    EXPECT_FALSE(vm.dirty);
    EXPECT_EQ(g.drawPage, 1);
    // Swapping points displayStart at page 1's 0x10000 and presents with force set; the second
    // argument false skips frameWait.
    g.flip(true, false);
    EXPECT_EQ(g.drawPage, 0);
    EXPECT_EQ(g.displayPage, 1);
    EXPECT_EQ(vm.displayStart, 0x10000u);
    EXPECT_EQ(presents, 1);
    EXPECT_EQ(waits, 0);
    g.flip(true, true);
    EXPECT_EQ(g.drawPage, 1);
    EXPECT_EQ(vm.displayStart, 0u);
    EXPECT_EQ(presents, 2);
    EXPECT_EQ(waits, 1);
}

TEST_F(GfxTest, CopyPage) {
    g.setClip(5, 5, 5, 5);
    vm.dirty = false;
    g.hline(0, 319, 7, 0xFF04);
    // Copying page 0 onto itself still resets the clip to the full surface and marks memory dirty;
    // page 1 stays untouched, as at(1, 5, 7) shows.
    g.copyPage(0, 0);
    EXPECT_EQ(g.clipX0, 0);
    EXPECT_EQ(g.clipX1, 319);
    EXPECT_EQ(g.clipCY, 99);
    EXPECT_TRUE(vm.dirty);
    EXPECT_EQ(at(0, 5, 7), 4);
    EXPECT_EQ(at(1, 5, 7), 0);

    mt::HiResLayer& l0 = coveredLayer(0);
    l0.pixels[17] = 99;
    g.setDrawPage(1);
    EXPECT_EQ(g.layer, nullptr);
    // Copying page 0 to page 1 also copies layer 0's pixels into layer 1 and re-selects the draw
    // page's layer.
    g.copyPage(0, 1);
    EXPECT_EQ(at(1, 5, 7), 4);
    ASSERT_NE(g.layer, nullptr) << "the draw page's layer is re-selected";
    EXPECT_EQ(g.layer, &vm.layers[1]);
    EXPECT_EQ(vm.layers[1].pixels[17], 99);
    EXPECT_EQ(g.layerOf(g.pages[1]), &vm.layers[1]);
    // layerOf resolves a Bitmap whose only set field is page 0's pixel pointer to layer 0, and a
    // default Bitmap to no layer.
    mt::Bitmap alias;
    alias.pixels = g.pages[0].pixels;
    EXPECT_EQ(g.layerOf(alias), &vm.layers[0]);
    EXPECT_EQ(g.layerOf(mt::Bitmap{}), nullptr);
}

TEST_F(GfxTest, FillSplitRows) {
    g.setClip(5, 0, 300, 200);  // x0 5, x1 304
    const int16_t splits[] = {2, 304, 100, 320};
    // Each row from y0 = 10 takes the next split value; colour 1 lies left of the split and colour
    // 2 right of it.
    g.fillSplitRows(splits, 10, 13, 1, 2);
    struct Row {
        int y, firstA, lastA, firstB, lastB;
    };
    // Row 10: split left of the clip: fillRows with colour B over 4..299.
    // Row 11: split at clip x1: colour A over 4..299.
    // Row 12: A over 4..100, B over 101..307 (clip x1 | 3).
    // Row 13: split right of the clip: A.
    const Row rows[] = {{10, 0, -1, 4, 299}, {11, 4, 299, 0, -1}, {12, 4, 100, 101, 307}, {13, 4, 299, 0, -1}};
    for (const auto& r : rows)
        for (int x = 0; x < 320; ++x) {
            const int want = (x >= r.firstA && x <= r.lastA) ? 1 : (x >= r.firstB && x <= r.lastB) ? 2 : 0;
            ASSERT_EQ(at(x, r.y), want) << "row " << r.y << " x " << x;
        }
    // y1 below y0 draws nothing.
    g.fillSplitRows(splits, 20, 19, 1, 2);  // y1 < y0: nothing
    for (int x = 0; x < 320; ++x) ASSERT_EQ(at(x, 19), 0);
}

// Clip x0 2 rounds down to column 0, so row 3 is filled from the left edge and its rowShown drops.
// Clip x0 4 leaves column 3 covered and row 4 shown, while 4..319 lose coverage.
TEST_F(GfxTest, SplitRowsUncoverWholeRowsOnlyFromTheLeftEdge) {
    mt::HiResLayer& l = coveredLayer();
    const int16_t splits[] = {100};
    g.setClip(2, 0, 318, 200);
    g.fillSplitRows(splits, 3, 3, 1, 2);
    EXPECT_EQ(l.rowShown[3], 0);
    g.setClip(4, 0, 316, 200);
    g.fillSplitRows(splits, 4, 4, 1, 2);
    EXPECT_EQ(l.rowShown[4], 1);
    EXPECT_EQ(l.coverage[4 * 320 + 3], 1);
    EXPECT_EQ(l.coverage[4 * 320 + 4], 0);
    EXPECT_EQ(l.coverage[4 * 320 + 319], 0);
}

// Pixel values run 1..250 and are never 0, so every written pixel differs from the cleared
// background.
mt::Image testImage(int w, int h) {
    mt::Image img;
    img.width = w;
    img.height = h;
    for (int i = 0; i < w * h; ++i) img.pixels.push_back(uint8_t(1 + i % 250));
    return img;
}

// The 6 x 4 image at (7, 8) spans columns 7..12 and rows 8..11; the clip from 10 leaves columns
// 10..12 and rows 10..11. For example (10, 10) reads source index 2 * 6 + 3 = 15.
TEST_F(GfxTest, DrawImageClipsAndUncovers) {
    mt::HiResLayer& l = coveredLayer();
    const mt::Image img = testImage(6, 4);
    g.setClip(10, 10, 100, 100);
    g.drawImage(img, 7, 8);
    for (int y = 6; y < 14; ++y)
        for (int x = 5; x < 15; ++x) {
            const bool in = x >= 10 && x < 13 && y >= 10 && y < 12;
            EXPECT_EQ(at(x, y), in ? img.pixels[(y - 8) * 6 + x - 7] : 0) << x << "," << y;
            EXPECT_EQ(l.coverage[y * 320 + x], in ? 0 : 1) << x << "," << y;
        }
}

// Only the pixels listed in drawn are written, yet coverage drops across all 9 columns of both
// rows; a mask decoded for width 8 is refused for the 9-wide image and nothing is drawn.
TEST_F(GfxTest, DrawImageMaskedWritesMaskBitsAndRefusesSmallMasks) {
    mt::HiResLayer& l = coveredLayer();
    const mt::Image img = testImage(9, 2);
    mt::Mask mask;
    ASSERT_TRUE(mt::decodeMask(std::vector<uint8_t>{0xA0, 0x80, 0x01, 0x00}, 9, 2, mask));
    g.drawImageMasked(img, mask, 0, 0);
    const std::set<std::pair<int, int>> drawn = {{0, 0}, {2, 0}, {8, 0}, {7, 1}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 10; ++x) {
            EXPECT_EQ(at(x, y), drawn.count({x, y}) ? img.pixels[y * 9 + x] : 0) << x << "," << y;
            EXPECT_EQ(l.coverage[y * 320 + x], x < 9 ? 0 : 1) << "the whole span is uncovered";
        }
    g.clear(0);
    mt::Mask small;
    ASSERT_TRUE(mt::decodeMask(std::vector<uint8_t>{0xFF, 0xFF}, 8, 2, small));
    g.drawImageMasked(img, small, 0, 0);
    EXPECT_EQ(at(0, 0), 0);
}

// Builds a 2-row font in which 'A' is 3 wide, 'I' 1 wide and 0xE9 2 wide, and draws text in colour
// 12.
class GfxTextTest : public GfxTest {
   protected:
    void SetUp() override {
        GfxTest::SetUp();
        ASSERT_TRUE(font.parse(
            fx::vantelFont(fx::fontFromGlyphs(2, {{'A', {"#.#", "###"}}, {'I', {"#", "#"}}, {0xE9, {"##", ".#"}}})),
            "T.FNT"));
        g.font = &font;
        g.textColor = 12;
    }
    mt::Font font;
};

TEST_F(GfxTextTest, GlyphsAreWholeOrNothing) {
    g.setClip(0, 0, 10, 10);
    // drawChar returns the glyph's advance even when it draws nothing; a glyph partly outside the
    // clip is skipped whole. A missing glyph or no font returns 0.
    EXPECT_EQ(g.drawChar('A', 7, 0), 3);
    EXPECT_EQ(at(7, 0), 12);
    EXPECT_EQ(at(8, 0), 0);
    EXPECT_EQ(at(9, 1), 12);
    EXPECT_EQ(g.drawChar('A', 8, 3), 3) << "one column out of the clip";
    EXPECT_EQ(at(8, 3), 0);
    EXPECT_EQ(g.drawChar('A', 0, 9), 3) << "one row out of the clip";
    EXPECT_EQ(at(0, 9), 0);
    EXPECT_EQ(g.drawChar('B', 0, 0), 0) << "zero width";
    g.font = nullptr;
    EXPECT_EQ(g.drawChar('A', 0, 5), 0);
    EXPECT_EQ(at(0, 5), 0);
}

TEST_F(GfxTextTest, StringsAdvanceByGlyphWidthsWithUnsignedBytes) {
    // Advances sum 3 + 1 + 2 = 6 from x 20, giving 26; 0xE9 is found only if the char is read as
    // an unsigned byte. An empty string returns the start x.
    EXPECT_EQ(g.drawString("AI\xE9", 20, 30), 26);
    EXPECT_EQ(at(23, 30), 12);  // 'I'
    EXPECT_EQ(at(24, 30), 12);  // 0xE9 row 0 "##"
    EXPECT_EQ(at(24, 31), 0);
    EXPECT_EQ(at(25, 31), 12);
    EXPECT_EQ(g.drawString("", 5, 5), 5);
}

TEST_F(GfxTextTest, SmallFontIgnoresTheClipButNotTheSurface) {
    g.setClip(100, 100, 10, 10);
    g.textBg = true;
    g.textBgColor = 9;
    // draw4x6String places characters 4 columns apart and draws glyph pixels regardless of the
    // clip, but fills the background only inside the clip, storing 0xFF09 as the colour word.
    g.draw4x6String(font, "AI", 102, 98);
    EXPECT_EQ(g.color, 0xFF09);
    EXPECT_EQ(at(102, 98), 12) << "glyph pixels above the clip";
    EXPECT_EQ(at(103, 98), 0) << "background only inside the clip";
    EXPECT_EQ(at(103, 100), 9);
    EXPECT_EQ(at(109, 103), 9);
    EXPECT_EQ(at(110, 103), 0);
    EXPECT_EQ(at(106, 98), 12) << "second character at x + 4";
    g.textBg = false;
    g.setClip(0, 0, 320, 200);
    g.draw4x6String(font, "AA", -2, 198);  // first skipped (negative x), second at 2
    EXPECT_EQ(at(0, 198), 0);
    EXPECT_EQ(at(2, 198), 12);
    EXPECT_EQ(at(4, 199), 12);
    g.draw4x6String(font, "AAAA", 312, 0);  // kept inside the 320 columns
    EXPECT_EQ(at(318, 0), 12);
    EXPECT_EQ(at(0, 1), 0) << "nothing wraps into the next row";
}

// Random solid drawing: pixels change only inside the clip and the surface,
// the coverage is cleared exactly where pixels were written, and the row-shown
// flag only for rows written from edge to edge. With a target set, the page
// and its layer are left alone.
TEST_F(GfxTextTest, RandomDrawingStaysInsideAndUncoversExactlyWhatItWrites) {
    std::mt19937 rng(1234);
    auto rnd = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const mt::Image img = testImage(40, 30);
    // Rows are 64 bytes; stride 16 is in the same units as the pages' 80 for 320 columns. Width 60
    // leaves 4 bytes per row that the final check requires to stay 0.
    std::vector<uint8_t> target(64 * 48, 0);
    mt::Bitmap tb;
    tb.width = 60;
    tb.height = 48;
    tb.stride = 16;
    tb.pixels = target.data();
    int targetWrites = 0;
    for (int iter = 0; iter < 400; ++iter) {
        // Every fourth iteration draws into the target instead of the page.
        const bool useTarget = iter % 4 == 3;
        g.target = nullptr;
        g.setClip(0, 0, 320, 200);
        g.clear(0);
        std::fill(target.begin(), target.end(), 0);
        // The layer is covered before the target is set, so a target draw that touched it would
        // show up as 0.
        mt::HiResLayer& l = coveredLayer();
        g.target = useTarget ? &tb : nullptr;
        const int W = useTarget ? 60 : 320, H = useTarget ? 48 : 200;
        // Random clips may start negative, run past the surface or be empty.
        g.setClip(rnd(-20, W), rnd(-20, H), rnd(-10, 340), rnd(-10, 220));
        const int op = rnd(0, 6);
        const int x = rnd(-50, W + 20), y = rnd(-50, H + 20);
        switch (op) {
            case 0: g.hline(x, x + rnd(0, 400), y, 0xFF05); break;
            case 1: g.fillRect(x, y, rnd(-2, 400), rnd(-2, 60), 0xFF06); break;
            case 2: g.pixel(x, y, 0xFF07); break;
            case 3: g.drawImage(img, x, y); break;
            case 4: g.drawString("AIA\xE9I", x, y); break;
            // The row is picked from one above to one below the clip, so both clip edges get
            // exercised.
            case 5: g.rawSpan(x, x + rnd(0, 60), rnd(g.clipY0 - 1, g.clipY1 + 1)); break;
            default: g.fillRect(-5, y, 400, 3, 0xFF08); break;
        }
        for (int py = 0; py < 200; ++py) {
            int writtenInRow = 0;
            for (int px = 0; px < 320; ++px) {
                const bool written = at(0, px, py) != 0;
                writtenInRow += written;
                if (useTarget) {
                    ASSERT_FALSE(written) << "op " << op << ": page written under a target";
                    ASSERT_EQ(l.coverage[py * 320 + px], 1) << "op " << op << ": coverage under a target";
                    continue;
                }
                if (written) {
                    ASSERT_TRUE(px >= g.clipX0 && px <= g.clipX1 && py >= g.clipY0 && py <= g.clipY1)
                        << "op " << op << " wrote outside the clip at " << px << "," << py;
                }
                // Coverage must be 0 exactly where a pixel is non-zero; this holds because every
                // colour and image pixel used is non-zero.
                ASSERT_EQ(l.coverage[py * 320 + px] == 0, written) << "op " << op << " at " << px << "," << py;
            }
            if (!useTarget) {
                // rowShown may drop only for rows written across all 320 columns.
                ASSERT_EQ(l.rowShown[py] == 0, writtenInRow == 320) << "op " << op << " row " << py;
            }
        }
        if (!useTarget) continue;
        for (int ty = 0; ty < 48; ++ty) {
            for (int tx = 0; tx < 64; ++tx) {
                if (!target[ty * 64 + tx]) continue;
                ASSERT_TRUE(tx >= g.clipX0 && tx <= g.clipX1 && ty >= g.clipY0 && ty <= g.clipY1 && tx < 60)
                    << "op " << op << " at " << tx << "," << ty;
                ++targetWrites;
            }
        }
    }
    // Ensures the target path actually drew something over the run.
    EXPECT_GT(targetWrites, 0) << "the target cases drew something";
}

}  // namespace
