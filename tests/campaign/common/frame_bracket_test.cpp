// The bracket around a screen's frame.
#include <gtest/gtest.h>

#include "../screen_rig.h"
#include "campaign/common/common.h"

namespace screentest {
namespace {

namespace f = mt::game::front;
namespace g = mt::game;

using FrameBracket = ScreenTest;

// With redrawFrames at 2, renderBegin returns true and repaints the loaded picture. renderEnd then
// draws the pointer into the 16 × 14 box at the ui's x and y. Two presented frames count
// redrawFrames down to 0.
TEST_F(FrameBracket, TheBackgroundIsRepaintedForTheCountedFrames) {
    g::cursorLoadAll();
    ASSERT_TRUE(g::picLoad(4));
    g::ui().redrawFrames = 2;
    g::ui().x = 200;
    g::ui().y = 100;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        mt::gfx().clear(0);
        EXPECT_TRUE(f::renderBegin());
        EXPECT_EQ(pixelAt(5, 5), fx::picturePixel(4, 5, 5));
        f::renderEnd();
        int pointer = 0;
        for (int y = 100; y < 114; ++y)
            for (int x = 200; x < 216; ++x) pointer += pixelAt(x, y) != 0;
        EXPECT_GT(pointer, 0);
        g::present();
    }
    EXPECT_EQ(g::ui().redrawFrames, 0);

    // Later frames only take the pointer away again, after the frame limit.
    for (int frame = 0; frame < 2; ++frame) {
        // Once the count is 0, renderBegin returns false after waiting until frameTicks is at
        // least 5. It leaves the cleared pixel unpainted, and the pointer's box is restored to
        // zeros.
        pixelAt(5, 5) = 0;
        mt::engine::ticker().frameTicks = 0;
        EXPECT_FALSE(f::renderBegin());
        EXPECT_GE(mt::engine::ticker().frameTicks, 5);
        EXPECT_EQ(pixelAt(5, 5), 0);
        for (int y = 100; y < 114; ++y)
            for (int x = 200; x < 216; ++x) ASSERT_EQ(pixelAt(x, y), 0);  // the background saved under the pointer
        f::renderEnd();
        g::present();
    }
}

// now() reads the game time taken by updateGameTime, so raw ticks of 700 show only after that
// call.
TEST_F(FrameBracket, TheClockIsTheGameTimeLastTaken) {
    mt::engine::ticker().ticks = 700;
    EXPECT_EQ(f::now(), 0);
    mt::engine::ticker().updateGameTime();
    EXPECT_EQ(f::now(), 700);
}

}  // namespace
}  // namespace screentest
