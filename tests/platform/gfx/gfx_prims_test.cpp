// Lines, rectangles, circles and polygons against hand-stepped pictures of
// the original routines, plus the properties every primitive keeps: nothing
// outside the clip or the target, coverage cleared exactly where written.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "gfx_canvas.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/hires_layer.h"
#include "platform/gfx/video_memory.h"

namespace {

using gfxtest::Canvas;
using gfxtest::Picture;

// Endpoints of one line, and the picture expected in the top-left corner of the page; the
// picture's size sets the area compared.
struct LineCase {
    const char* what;
    int x1, y1, x2, y2;
    Picture expect;  // top-left corner of the page
};

TEST(GfxLine, SteppersMatchTheOriginal) {
    // 0xFF01 writes colour 1, and its all-ones high byte sets every pixel of a step whatever the
    // row or column.
    const LineCase cases[] = {
        {"x-major, the row changes at x = 5 and the last pixel is (9, 1)", 0, 0, 9, 1, {"11111.....", ".....11111"}},
        {"the same segment given right to left", 9, 1, 0, 0, {"11111.....", ".....11111"}},
        {"falling x-major", 0, 1, 9, 0, {".....11111", "11111....."}},
        {"y-major steps at row 5", 0, 0, 1, 9, {"1.", "1.", "1.", "1.", "1.", ".1", ".1", ".1", ".1", ".1"}},
        {"equal extents are y-major, one pixel a row", 0, 0, 4, 4, {"1....", ".1...", "..1..", "...1.", "....1"}},
        {"a single point", 2, 1, 2, 1, {"...", "..1"}},
        {"vertical", 1, 0, 1, 3, {".1", ".1", ".1", ".1"}},
        {"top clipped and restarted", 0, -10, 0, 2, {"1", "1", "1", "."}},
        {"x-major, 3 rows over 7 columns", 0, 0, 6, 2, {"11.....", "..11...", "....111"}},
    };
    // A fresh canvas for each case, so earlier lines cannot leak into the count.
    for (const auto& c : cases) {
        Canvas cv;
        cv.g.line(c.x1, c.y1, c.x2, c.y2, 0xFF01);
        const int w = int(c.expect[0].size()), h = int(c.expect.size());
        EXPECT_EQ(cv.pic(w, h), c.expect) << c.what;
        // n is the number of set pixels in the picture; the page total must equal it, so nothing
        // was drawn beyond the compared corner.
        int n = 0;
        for (const auto& row : c.expect)
            for (char ch : row) n += ch != '.';
        EXPECT_EQ(cv.count(), n) << c.what << ": pixels outside the expected corner";
    }
}

TEST(GfxLine, ClipMovesTheEndpoints) {
    Canvas cv;
    cv.g.setClip(0, 0, 320, 200);
    cv.g.line(-50, 10, 50, 10, 0xFF02);
    // From x = -50 to 50 on row 10, only columns 0..50 survive: 51 pixels.
    for (int x = 0; x < 320; ++x) EXPECT_EQ(cv.at(x, 10), x <= 50 ? 2 : 0) << x;
    EXPECT_EQ(cv.count(), 51);

    Canvas right;
    // setClip takes x, y, width, height: a clip at 10 that is 20 wide keeps columns 10..29.
    right.g.setClip(10, 0, 20, 200);
    right.g.line(0, 5, 300, 5, 0xFF02);
    for (int x = 0; x < 40; ++x) EXPECT_EQ(right.at(x, 5), x >= 10 && x <= 29 ? 2 : 0) << x;

    // A rising x-major line entering through the top row restarts at the
    // crossing (x = 45) and still ends exactly on its right end.
    Canvas top;
    top.g.line(0, -5, 100, 5, 0xFF02);
    // Column 44 of row 0 stays empty: the part of the line above the page is not folded onto row
    // 0.
    EXPECT_EQ(top.at(44, 0), 0);
    EXPECT_EQ(top.at(45, 0), 2);
    EXPECT_EQ(top.at(100, 5), 2);

    // A y-major line entering through the left column restarts at row 50.
    Canvas left;
    left.g.line(-5, 0, 5, 100, 0xFF02);
    EXPECT_EQ(left.at(0, 49), 0);
    EXPECT_EQ(left.at(0, 50), 2);
    EXPECT_EQ(left.at(5, 100), 2);
    // Rows 50..100 carry one pixel each, 51 in all.
    EXPECT_EQ(left.count(), 51);

    Canvas off;
    off.g.line(-100, -5, 400, -1, 0xFF02);  // wholly above the page
    // Endpoints 40000 to either side, on rows 300..900, all below the page.
    off.g.line(-40000, 300, 40000, 900, 0xFF02);
    EXPECT_EQ(off.count(), 0);
}

TEST(GfxLine, DitherUsesTheSpanRule) {
    // 0x5A07: odd rows high nibble 0101 (x mod 4 = 1, 3), even rows 1010.
    Canvas cv;
    cv.g.line(0, 1, 7, 1, 0x5A07);
    cv.g.line(0, 2, 7, 2, 0x5A07);
    // Only rows 1 and 2 are drawn, and within each row the set pixels alternate, one every 2
    // columns.
    EXPECT_EQ(cv.pic(8, 3), (Picture{"........", ".7.7.7.7", "7.7.7.7."}));
}

TEST(GfxRect, OutlineWithClippedSides) {
    Canvas cv;
    cv.g.rect(1, 1, 4, 3, 0xFF03);
    EXPECT_EQ(cv.pic(6, 5), (Picture{"......", ".3333.", ".3..3.", ".3333.", "......"}));
    // The colour passed to a primitive stays in g.color afterwards.
    EXPECT_EQ(cv.g.color, 0xFF03);

    Canvas clipped;
    clipped.g.setClip(2, 0, 10, 10);
    clipped.g.rect(0, 0, 4, 2, 0xFF03);
    // The 4 x 2 outline spans columns 0..3; with the clip starting at column 2, the left side is
    // gone and only columns 2 and 3 of its two rows remain.
    EXPECT_EQ(clipped.pic(5, 3), (Picture{"..33.", "..33.", "....."}));
}

struct CircleCase {
    const char* what;
    int r;
    Picture expect;  // centred at (4, 4)
};

// Each radius is drawn alone on a fresh canvas and compared over the 9 x 9 square around the
// centre.
TEST(GfxCircle, MidpointShapes) {
    const CircleCase cases[] = {
        {"r = 1 is a plus sign",
         1,
         {".........", ".........", ".........", "....4....", "...444...", "....4....", ".........", ".........",
          "........."}},
        {"r = 2",
         2,
         {".........", ".........", "...444...", "..44444..", "..44444..", "..44444..", "...444...", ".........",
          "........."}},
        {"r = 3",
         3,
         {".........", "...444...", "..44444..", ".4444444.", ".4444444.", ".4444444.", "..44444..", "...444...",
          "........."}},
    };
    for (const auto& c : cases) {
        Canvas cv;
        cv.g.fillCircle(4, 4, c.r, 0xFF04);
        EXPECT_EQ(cv.pic(9, 9), c.expect) << c.what;
    }
}

TEST(GfxCircle, LimitsAndPixelRule) {
    Canvas big;
    big.g.fillCircle(160, 100, 750, 0xFF05);
    EXPECT_EQ(big.count(), 0) << "r = 750 on the page is beyond the limit";
    big.g.fillCircle(160, 100, 749, 0xFF05);
    // r = 749 covers all 320 x 200 = 64000 page pixels.
    EXPECT_EQ(big.count(), 320 * 200);

    Canvas neg;
    neg.g.fillCircle(5, 5, -1, 0xFF05);
    // A negative radius draws nothing.
    EXPECT_EQ(neg.count(), 0);

    // r = 0 is a pixel: odd rows take the low nibble (1010 writes x mod 4 = 0).
    Canvas dot;
    dot.g.fillCircle(0, 1, 0, 0x5A07);
    dot.g.fillCircle(1, 1, 0, 0x5A07);
    EXPECT_EQ(dot.pic(2, 2), (Picture{"..", "7."}));

    // A wide off-screen target raises the limit: 1920 / 320 * 750.
    Canvas wide;
    mt::Bitmap bm;
    wide.g.createBitmap(bm, 1920, 4);
    wide.g.target = &bm;
    wide.g.setClip(0, 0, 1920, 4);
    // With the limit raised to 6 x 750 = 4500, r = 750 reaches column 960 + 750 = 1710 on the
    // centre row and stops there.
    wide.g.fillCircle(960, 2, 750, 0xFF06);
    EXPECT_EQ(bm.row(2)[960], 6);
    EXPECT_EQ(bm.row(2)[960 + 750], 6);
    EXPECT_EQ(bm.row(2)[960 + 751], 0);

    Canvas missed;
    missed.g.setClip(10, 10, 10, 10);
    // The clip is columns and rows 10..19; a circle of radius 5 at the origin reaches only 5 and
    // misses it.
    missed.g.fillCircle(0, 0, 5, 0xFF05);
    EXPECT_EQ(missed.count(), 0);
}

// xy holds flat x, y pairs; clipY0 is the clip's top row, and the clip height is cut so that its
// bottom stays at row 200.
struct PolyCase {
    const char* what;
    std::vector<int16_t> xy;
    int clipY0;
    Picture expect;
};

TEST(GfxPolygon, TwoChainFill) {
    // Both end columns of every span and the bottom row are filled, except when the lowest row is
    // the clip's first row; then nothing is drawn, not even that row.
    const PolyCase cases[] = {
        {"single top vertex",
         {4, 0, 8, 4, 0, 4},
         0,
         {"....5....", "...555...", "..55555..", ".5555555.", "555555555", "........."}},
        {"square, both ends of every row",
         {2, 1, 6, 1, 6, 3, 2, 3},
         0,
         {".......", "..55555", "..55555", "..55555", "......."}},
        {"horizontal top edge starts with the whole top edge",
         {0, 0, 6, 0, 3, 3},
         0,
         {"5555555", ".55555.", "..555..", "...5...", "......."}},
        {"all vertices on one row", {1, 2, 7, 2, 4, 2}, 0, {"........", "........", ".5555555"}},
        {"one vertex is one pixel", {3, 1}, 0, {"....", "...5"}},
        {"one vertex on the clip's top row draws nothing", {3, 1}, 1, {"....", "...."}},
        {"lowest vertex on the clip's top row draws nothing", {0, 0, 6, 0, 3, 2}, 2, {".......", ".......", "......."}},
        {"top far above the clip, vertical sides found by bisection",
         {1, -30000, 4, -30000, 4, 2, 1, 2},
         0,
         {".5555", ".5555", ".5555", "....."}},
    };
    for (const auto& c : cases) {
        Canvas cv;
        cv.g.setClip(0, c.clipY0, 320, 200 - c.clipY0);
        // The vertex count is half the number of coordinates.
        cv.g.fillPolygon(c.xy.data(), int(c.xy.size() / 2), 0xFF05);
        const int w = int(c.expect[0].size()), h = int(c.expect.size());
        EXPECT_EQ(cv.pic(w, h), c.expect) << c.what;
    }
}

TEST(GfxPolygon, WindingDoesNotMatterForConvexFaces) {
    const std::vector<int16_t> cw = {10, 2, 30, 8, 24, 30, 3, 20};
    std::vector<int16_t> ccw;
    // Walks the pairs from last to first, keeping each x before its y, which reverses the winding.
    for (int i = int(cw.size()) - 2; i >= 0; i -= 2) ccw.insert(ccw.end(), {cw[size_t(i)], cw[size_t(i) + 1]});
    Canvas a, b;
    a.g.fillPolygon(cw.data(), 4, 0xFF05);
    b.g.fillPolygon(ccw.data(), 4, 0xFF05);
    EXPECT_EQ(a.pic(40, 40), b.pic(40, 40));
    // More than 300 pixels rules out the two pictures matching only because both are empty.
    EXPECT_GT(a.count(), 300);
}

TEST(GfxPolygon, HugePolygonFillsTheClip) {
    Canvas cv;
    cv.g.setClip(5, 6, 20, 10);
    const int16_t xy[] = {-32000, -32000, 32000, -32000, 32000, 32000, -32000, 32000};
    cv.g.fillPolygon(xy, 4, 0xFF05);
    // The clip is 20 x 10 = 200 pixels, from (5, 6) to (24, 15), and all of them are filled.
    EXPECT_EQ(cv.count(), 200);
    EXPECT_EQ(cv.at(5, 6), 5);
    EXPECT_EQ(cv.at(24, 15), 5);
}

TEST(GfxPolygon, DitherUsesTheSpanRule) {
    Canvas cv;
    const int16_t xy[] = {0, 0, 7, 0, 7, 1, 0, 1};
    cv.g.fillPolygon(xy, 4, 0x5A07);
    // Row 0 is even and row 1 odd, giving the same alternation as in the line test.
    EXPECT_EQ(cv.pic(8, 2), (Picture{"7.7.7.7.", ".7.7.7.7"}));
}

// Draws a random mix of every primitive, far-off coordinates included.
void drawRandom(mt::Gfx& g, std::mt19937& rng, int count) {
    // near reaches 60 pixels beyond either side of the page; small == 0 picks a far coordinate one
    // time in five.
    std::uniform_int_distribution<int> near(-60, 380), far(-40000, 40000), pick(0, 5), small(0, 4);
    auto coord = [&] { return small(rng) == 0 ? far(rng) : near(rng); };
    for (int i = 0; i < count; ++i) {
        switch (pick(rng)) {
            case 0: g.line(coord(), coord(), coord(), coord(), 0xFF09); break;
            case 1: g.vline(coord(), coord(), coord(), 0xFF09); break;
            // The rectangle's width and height come from near, so they can be negative.
            case 2: g.rect(coord(), coord(), near(rng), near(rng), 0xFF09); break;
            // Radii run from 0 to 440.
            case 3: g.fillCircle(coord(), coord(), near(rng) + 60, 0xFF09); break;
            default: {
                int16_t xy[16];
                // Between 1 and 7 vertices, so at most 14 of the 16 slots in xy are used.
                const int n = 1 + small(rng) + small(rng) / 2;
                for (int k = 0; k < 2 * n; ++k) xy[k] = int16_t(coord());
                g.fillPolygon(xy, n, 0xFF09);
            }
        }
    }
}

TEST(GfxPrimitives, NothingOutsideTheClip) {
    std::mt19937 rng(1234);
    Canvas cv;
    // The clip covers columns 37..137 and rows 21..97, the same bounds that the loop below tests.
    cv.g.setClip(37, 21, 101, 77);
    drawRandom(cv.g, rng, 3000);
    int inside = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool in = x >= 37 && x < 138 && y >= 21 && y < 98;
            if (!in) {
                ASSERT_EQ(cv.at(x, y), 0) << x << "," << y;
            }
            inside += in && cv.at(x, y);
        }
    // At least one pixel inside shows that the clip did not simply reject everything.
    EXPECT_GT(inside, 0);
}

// Each round starts from a fully covered layer with every row flagged as shown, then checks that a
// page pixel is set exactly where coverage went to 0, and that any row not wholly written keeps
// its flag.
TEST(GfxPrimitives, CoverageClearedExactlyWhereWritten) {
    std::mt19937 rng(99);
    for (int round = 0; round < 20; ++round) {
        Canvas cv;
        mt::HiResLayer* layer = cv.vm.activateLayer(0, 1, false, 320, 200, false);
        cv.g.refreshCoverage();
        // After refreshCoverage, the drawing state refers to the layer just activated.
        ASSERT_EQ(cv.g.layer, layer);
        std::fill(layer->coverage.begin(), layer->coverage.end(), 1);
        layer->rowShown.fill(1);
        drawRandom(cv.g, rng, 8);
        for (int y = 0; y < 200; ++y) {
            bool whole = true;
            for (int x = 0; x < 320; ++x) {
                // Colour 9 is nonzero and the page starts blank, so a nonzero pixel means it was
                // written.
                ASSERT_EQ(cv.at(x, y) != 0, layer->coverageRow(y)[x] == 0) << x << "," << y << " round " << round;
                whole = whole && cv.at(x, y) != 0;
            }
            if (!whole) {
                ASSERT_EQ(layer->rowShown[size_t(y)], 1) << "row " << y;
            }
        }
    }
}

TEST(GfxPrimitives, TargetBitmapTakesAllDrawingAndNoCoverage) {
    std::mt19937 rng(7);
    Canvas cv;
    mt::HiResLayer* layer = cv.vm.activateLayer(0, 1, false, 320, 200, false);
    cv.g.refreshCoverage();
    std::fill(layer->coverage.begin(), layer->coverage.end(), 1);
    layer->rowShown.fill(1);
    mt::Bitmap bm;
    cv.g.createBitmap(bm, 61, 43);
    cv.g.target = &bm;
    cv.g.setClip(0, 0, 61, 43);
    drawRandom(cv.g, rng, 2000);
    EXPECT_EQ(cv.count(), 0) << "the page is untouched";
    // Coverage and row flags keep the 1s set above: drawing into a created bitmap leaves the
    // page's layer alone.
    for (uint8_t c : layer->coverage) ASSERT_EQ(c, 1);
    for (uint8_t f : layer->rowShown) ASSERT_EQ(f, 1);
    int written = 0;
    // Bytes from column 61 to the end of each row stay zero.
    for (int y = 0; y < 43; ++y)
        for (int x = 61; x < bm.stride * 4; ++x) ASSERT_EQ(bm.row(y)[x], 0) << "row padding " << x << "," << y;
    // written counts the whole storage, so the 2000 primitives must have put something inside the
    // bitmap.
    for (uint8_t p : bm.storage) written += p != 0;
    EXPECT_GT(written, 0);
}

}  // namespace
