// The end of a frame and the change between screens.
#include <gtest/gtest.h>

#include "../screen_rig.h"

namespace screentest {
namespace {

namespace g = mt::game;

// True only when every pixel of the 320×200 page is 0.
bool pageBlack(int page) {
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (pixelAt(x, y, page) != 0) return false;
    return true;
}

using Frame = ScreenTest;

// present shows the page just drawn and makes the other page the draw page. It also resets the
// clip to full size and the frame tick count to zero.
TEST_F(Frame, PresentFlipsWithTheFullClipAndStartsTheFrameCount) {
    mt::gfx().setClip(10, 10, 5, 5);
    mt::engine::ticker().frameTicks = 9;
    const int drawn = mt::gfx().drawPage;
    g::present();
    EXPECT_EQ(mt::gfx().displayPage, drawn);
    EXPECT_EQ(mt::gfx().drawPage, drawn ^ 1);
    EXPECT_EQ(mt::gfx().clipW, 320);
    EXPECT_EQ(mt::gfx().clipH, 200);
    EXPECT_EQ(mt::engine::ticker().frameTicks, 0);
}

// Only the draw page is cleared and shown; the other keeps its pattern. The clock stays at 0, so
// no idle step ran, and palette 3 is shown at level 0.
TEST_F(Frame, TransitionWithoutFadeClearsOnePageAndShowsThePalette) {
    patternPages();
    const int drawn = mt::gfx().drawPage;
    g::screenTransition(3, false);
    EXPECT_TRUE(pageBlack(drawn));
    EXPECT_FALSE(pageBlack(drawn ^ 1));
    EXPECT_EQ(mt::gfx().displayPage, drawn);
    EXPECT_EQ(mt::engine::ticker().now, 0);  // no wait
    EXPECT_EQ(mt::engine::paletteFade().level, 0);
    std::array<uint8_t, 768> shown{};
    mt::videoMemory().getPalette(shown.data(), 0, 256);
    EXPECT_EQ(shown, fx::screenPalette(3));
}

// The hook counts idle steps: 96 steps of 4 ticks is 384. Both pages end black, and the new
// palette is loaded at level 256, so all black is shown.
TEST_F(Frame, TransitionWithFadeRunsOutTheClockAndStartsBlack) {
    g::palLoad(1);
    patternPages();
    int fadeSteps = 0;
    mt::engine::tickerHooks().idle = [&] {
        for (int i = 0; i < 4; ++i) mt::engine::ticker().onTick();
        ++fadeSteps;
    };
    g::screenTransition(5, true);
    EXPECT_EQ(fadeSteps, 96);  // 384 ticks, four at a time: the clock passes 383
    EXPECT_GT(mt::engine::ticker().now, 383);
    EXPECT_TRUE(pageBlack(0));
    EXPECT_TRUE(pageBlack(1));
    EXPECT_EQ(mt::engine::paletteFade().base, fx::screenPalette(5));
    EXPECT_EQ(mt::engine::paletteFade().level, 256);
    EXPECT_EQ(mt::engine::paletteFade().target, 256);
    std::array<uint8_t, 768> shown{};
    mt::videoMemory().getPalette(shown.data(), 0, 256);
    EXPECT_EQ(shown, kAllBlack);

    // The new screen's frames request full brightness.
    mt::engine::paletteFade().request(0, 5);
    EXPECT_EQ(mt::engine::paletteFade().target, 0);
}

// With no idle hook, the transition still returns, with the new palette loaded at level 256.
TEST_F(Frame, FadeWithoutAClockDoesNotWait) {
    mt::engine::tickerHooks().idle = nullptr;
    g::screenTransition(0, true);
    EXPECT_EQ(mt::engine::paletteFade().level, 256);
    EXPECT_EQ(mt::engine::paletteFade().base, fx::screenPalette(0));
}

}  // namespace
}  // namespace screentest
