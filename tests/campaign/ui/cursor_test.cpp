// The pointer shapes drawn and erased on the two pages.
#include <gtest/gtest.h>

#include <array>

#include "../screen_rig.h"
#include "fixtures/picture_writer.h"

namespace screentest {
namespace {

namespace g = mt::game;

using Page = std::vector<uint8_t>;

Page copyOf(int page) {
    Page out;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) out.push_back(pixelAt(x, y, page));
    return out;
}

// Pixels of the draw page that differ from `before`, as (x, y) pairs.
std::vector<std::pair<int, int>> changed(const Page& before) {
    std::vector<std::pair<int, int>> out;
    const int p = mt::gfx().drawPage;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (pixelAt(x, y, p) != before[size_t(y * 320 + x)]) out.push_back({x, y});
    return out;
}

class Pointer : public ScreenTest {
   protected:
    void SetUp() override {
        ScreenTest::SetUp();
        patternPages();
    }
    void at(int x, int y) {
        g::ui().x = x;
        g::ui().y = y;
    }
};

// Each mask byte's halves differ and change when reversed, so a mask laid
// in the wrong bit order shows at once.
TEST_F(Pointer, MaskBitsLandOnTheirPixels) {
    g::cursorLoadAll();
    const fx::PointerShape arrow = fx::pointerShape(0);
    at(101, 50);  // drawn from x 100: copies start on a multiple of 4
    const Page before = copyOf(mt::gfx().drawPage);
    g::cursorDraw();
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 16; ++x) {
            const uint8_t expected = fx::pointerMaskBit(arrow, x, y) ? arrow.pixels[size_t(y * 16 + x)]
                                                                      : before[size_t((50 + y) * 320 + 100 + x)];
            EXPECT_EQ(pixelAt(100 + x, 50 + y), expected) << x << "," << y;
        }
    for (const auto& [x, y] : changed(before)) {
        EXPECT_GE(x, 100);
        EXPECT_LT(x, 116);
        EXPECT_GE(y, 50);
        EXPECT_LT(y, 64);
    }
}

TEST_F(Pointer, AOnePixelMaskDrawsOnePixel) {
    fx::KrlibWriter lib;
    fx::addScreenFiles(lib, {"cursor.pic", "cursor.msk"});
    fx::PxpkSpec pic(16, 14);
    pic.pixels.assign(16 * 14, 0x77);
    std::vector<const char*> rows(14, "................");
    rows[3] = ".....#..........";
    lib.add("cursor.pic", fx::pxpk(pic)).add("cursor.msk", fx::maskBits(rows));
    fx::installArchive("POINTER.LIB", lib);
    g::cursorLoadAll();
    at(200, 100);
    const Page before = copyOf(mt::gfx().drawPage);
    g::cursorDraw();
    EXPECT_EQ(changed(before), (std::vector<std::pair<int, int>>{{205, 103}}));
    EXPECT_EQ(pixelAt(205, 103), 0x77);
}

TEST_F(Pointer, WithoutMasksShapesAreOpaqueWithinTheirSize) {
    addFiles({"cursor.msk", "wait.msk", "sight.msk"});
    g::cursorLoadAll();
    struct Case {
        const char* name;
        int shape;  // 0 arrow, 1 wait, 2 sight
        int x0, y0;  // where the shape's top-left lands for the pointer at (120, 60)
        int w, h;    // what shows of it
    } cases[] = {
        {"arrow", 0, 120, 60, 16, 14},
        {"wait, 10 x 9", 1, 120, 60, 10, 9},
        {"sight, 19 x 15 cut to 16 x 14", 2, 116, 55, 16, 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        patternPages();
        g::cursorReset();
        g::cursorSetWait(c.shape == 1);
        g::cursorSetSight(c.shape == 2);
        at(120, 60);
        const fx::PointerShape s = fx::pointerShape(c.shape);
        const Page before = copyOf(mt::gfx().drawPage);
        g::cursorDraw();
        const auto diff = changed(before);
        EXPECT_EQ(diff.size(), size_t(c.w * c.h));
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x)
                EXPECT_EQ(pixelAt(c.x0 + x, c.y0 + y), s.pixels[size_t(y * s.width + x)]) << x << "," << y;
    }
}

TEST_F(Pointer, TheSightShowsOverAnActiveButton) {
    g::cursorLoadAll();
    g::Button b;
    b.x = 100;
    b.y = 100;
    b.w = 40;
    b.h = 20;
    b.flags = g::Button::kActive;
    const std::vector<g::Button> list = {b};
    const fx::PointerShape sight = fx::pointerShape(2), arrow = fx::pointerShape(0);
    at(110, 105);
    EXPECT_EQ(g::uiButtonHitTest(list), 0);
    g::cursorDraw();
    // The sight's first opaque pixel, at (x - 4, y - 5).
    int sx = 0;
    while (!fx::pointerMaskBit(sight, sx, 0)) ++sx;
    EXPECT_EQ(pixelAt(104 + sx, 100), sight.pixels[size_t(sx)]);
    g::cursorErase();
    g::present();
    g::present();
    at(50, 50);
    EXPECT_EQ(g::uiButtonHitTest(list), -1);
    g::cursorDraw();
    int ax = 0;
    while (!fx::pointerMaskBit(arrow, ax, 0)) ++ax;
    EXPECT_EQ(pixelAt(48 + ax, 50), arrow.pixels[size_t(ax)]);
}

// Frames as a screen runs them: erase, draw the pointer, present. At every
// corner of the pointer's box, then erased from both pages, nothing of the
// pointer is left on either page.
TEST_F(Pointer, FramesAtTheBoxCornersLeaveBothPagesAsTheyWere) {
    g::cursorLoadAll();
    const Page page0 = copyOf(0), page1 = copyOf(1);
    const std::array<std::pair<int, int>, 6> spots = {{{4, 5}, {308, 5}, {4, 186}, {308, 186}, {160, 100}, {307, 185}}};
    int frame = 0;
    for (int shape = 0; shape < 3; ++shape) {
        g::cursorSetWait(shape == 1);
        g::cursorSetSight(shape == 2);
        for (const auto& [x, y] : spots) {
            for (int k = 0; k < 3; ++k, ++frame) {
                g::cursorErase();
                at(x, y);
                g::cursorDraw();
                g::present();
            }
        }
    }
    const int drawPage = mt::gfx().drawPage;
    g::cursorEraseBoth();
    EXPECT_EQ(mt::gfx().drawPage, drawPage);
    EXPECT_TRUE(copyOf(0) == page0);
    EXPECT_TRUE(copyOf(1) == page1);
}

TEST_F(Pointer, EraseBothKeepsTheDrawPage) {
    g::cursorLoadAll();
    const Page page0 = copyOf(0), page1 = copyOf(1);
    at(40, 40);
    g::cursorDraw();
    g::present();
    at(200, 150);
    g::cursorDraw();  // both pages now hold a pointer
    g::present();
    const int drawPage = mt::gfx().drawPage;
    EXPECT_FALSE(copyOf(0) == page0);
    EXPECT_FALSE(copyOf(1) == page1);
    g::cursorEraseBoth();
    EXPECT_EQ(mt::gfx().drawPage, drawPage);
    EXPECT_TRUE(copyOf(0) == page0);
    EXPECT_TRUE(copyOf(1) == page1);
    g::cursorEraseBoth();  // nothing left to restore
    EXPECT_TRUE(copyOf(0) == page0);
}

TEST_F(Pointer, MissingPicturesStopTheProgramMissingMasksDoNot) {
    for (const char* stem : fx::kPointerStems) {
        SCOPED_TRACE(stem);
        const std::string pic = std::string(stem) + ".pic";
        addFiles({pic});
        EXPECT_EQ(fatalOf([] { g::cursorLoadAll(); }), "Couldn't load " + pic);
    }
    addFiles({"cursor.msk", "wait.msk", "sight.msk"});
    EXPECT_EQ(fatalOf([] { g::cursorLoadAll(); }), "");
}

}  // namespace
}  // namespace screentest
