// The hit test, the pointer's box and the press protocol frame by frame.
#include <gtest/gtest.h>

#include <climits>

#include "../screen_rig.h"

namespace screentest {
namespace {

namespace g = mt::game;

g::Button button(int x, int y, int w, int h, uint16_t key, uint8_t flags) {
    g::Button b;
    b.x = int16_t(x);
    b.y = int16_t(y);
    b.w = int16_t(w);
    b.h = int16_t(h);
    b.key = key;
    b.flags = flags;
    return b;
}

void pointerAt(int x, int y) {
    g::ui().x = x;
    g::ui().y = y;
}

using HitTest = ScreenTest;

// A button is hit only with flag 0x01 set and 0x02 clear, for x in [x, x+w) and y in [y, y+h-2).
// For button 0 at 10,10 sized 40×20, rows 28 and 29 and column 50 miss. The first match in list
// order wins, so the duplicate at index 3 is never returned.
TEST_F(HitTest, OnlyActiveButtonsAboveTheirBottomTwoRowsAreHit) {
    const std::vector<g::Button> list = {
        button(10, 10, 40, 20, 'a', 0x01),   // active
        button(60, 10, 40, 20, 'b', 0x03),   // active but disabled
        button(110, 10, 40, 20, 'c', 0x00),  // not active
        button(10, 10, 40, 20, 'd', 0x01),   // under the first: never reached
        button(160, 10, 40, 20, 'e', 0x81),  // unknown bits do not matter
    };
    struct Case {
        int x, y, hit;
    } cases[] = {
        {10, 10, 0}, {49, 27, 0}, {49, 28, -1}, {30, 29, -1}, {50, 15, -1}, {9, 15, -1},
        {70, 15, -1}, {120, 15, -1}, {160, 10, 4}, {199, 27, 4}, {200, 27, -1},
    };
    for (const Case& c : cases) {
        pointerAt(c.x, c.y);
        EXPECT_EQ(g::uiButtonHitTest(list), c.hit) << c.x << "," << c.y;
    }
}

// While pressCountdown runs, the hit test returns the current focus instead of what is under the
// pointer. A focus at or past the list's size counts as no button for both the hit test and
// uiFocused.
TEST_F(HitTest, ACountdownKeepsTheFocusAndAFocusBeyondTheListIsNone) {
    const std::vector<g::Button> list = {button(10, 10, 40, 20, 'a', 0x01), button(60, 10, 40, 20, 'b', 0x01)};
    g::ui().focus = 1;
    g::ui().pressCountdown = 2;
    pointerAt(15, 15);  // over button 0
    EXPECT_EQ(g::uiButtonHitTest(list), 1);
    g::ui().focus = 5;  // left over from a screen with more buttons
    EXPECT_EQ(g::uiButtonHitTest(list), -1);
    EXPECT_EQ(g::uiFocused(list), nullptr);
    g::ui().held = 1;
    EXPECT_FALSE(g::uiPointerUpdate(0, 1, list));  // no button was focused, so none slid off
}

// The pointer is clamped to x 4..308 and y 5..186 after the move. INT_MIN and INT_MAX deltas still
// land on the bounds, so the sum does not wrap. From 160,100, a move of +148,+86 reaches the
// corner exactly and one more pixel changes nothing.
TEST_F(HitTest, ThePointerStaysInItsBox) {
    struct Case {
        int dx, dy, x, y;
    } cases[] = {
        {0, 0, 160, 100}, {-1000, 0, 4, 100}, {1000, 1000, 308, 186}, {INT_MIN, INT_MAX, 4, 186},
        {INT_MAX, INT_MIN, 308, 5}, {148, 86, 308, 186}, {149, 87, 308, 186},
    };
    for (const Case& c : cases) {
        pointerAt(160, 100);
        g::uiCursorMove(c.dx, c.dy);
        EXPECT_EQ(g::ui().x, c.x) << c.dx;
        EXPECT_EQ(g::ui().y, c.y) << c.dy;
    }
    // uiCursorToButton also clears held and pressCountdown, so any pending press is dropped when
    // the pointer jumps.
    g::ui().held = 1;
    g::ui().pressCountdown = 2;
    g::uiCursorToButton(button(300, 190, 40, 20, 'x', 1));
    EXPECT_EQ(g::ui().x, 308);
    EXPECT_EQ(g::ui().y, 186);
    EXPECT_EQ(g::ui().held, 0);
    EXPECT_EQ(g::ui().pressCountdown, 0);
    // Targets are clamped to the same box, and a 41×20 button at 100,50 puts the pointer at
    // 120,66.
    g::uiCursorToButton(button(-50, -50, 20, 10, 'x', 1));
    EXPECT_EQ(g::ui().x, 4);
    EXPECT_EQ(g::ui().y, 5);
    g::uiCursorToButton(button(100, 50, 41, 20, 'x', 1));
    EXPECT_EQ(g::ui().x, 120);
    EXPECT_EQ(g::ui().y, 66);
}

// These are the standard BIOS scan codes for down, right, left and up in the high byte. Each step
// moves 8 pixels across or 5 down or up, then focus is recomputed from the hit test, so at 176 the
// pointer has left the 150..169 button.
TEST_F(HitTest, ArrowKeysMoveAndRefocus) {
    const std::vector<g::Button> list = {button(150, 90, 20, 20, 'a', 0x01)};
    pointerAt(160, 85);
    struct Case {
        int key, x, y, focus;
    } steps[] = {
        {0x5000, 160, 90, 0}, {0x4D00, 168, 90, 0}, {0x4D00, 176, 90, -1},
        {0x4B00, 168, 90, 0}, {0x4800, 168, 85, -1},
    };
    for (const Case& s : steps) {
        EXPECT_TRUE(g::uiMenuArrowKeys(s.key, list));
        EXPECT_EQ(g::ui().x, s.x);
        EXPECT_EQ(g::ui().y, s.y);
        EXPECT_EQ(g::ui().focus, s.focus);
    }
    // Keys other than arrows are not taken and leave the pointer where it was.
    EXPECT_FALSE(g::uiMenuArrowKeys('a', list));
    EXPECT_FALSE(g::uiMenuArrowKeys(0, list));
    EXPECT_EQ(g::ui().y, 85);
}

// A screen's key handler as the screens write it: motion, release, the
// countdown, arrow keys, then Enter presses the focused button; any other
// key reaches the screen's own actions (recorded in `acted`).
struct ModelScreen {
    std::vector<g::Button> list;
    // Keys that reached the screen's own actions, including a button key fired when its countdown
    // ends.
    std::vector<int> acted;
    // Set when uiPointerUpdate reports the focus changed under motion.
    bool repaint = false;

    // The order matters. Motion first lets focus follow the pointer, and release must come before
    // the countdown tick so a releasing frame already counts down once. When the countdown reaches
    // zero, frame re-enters with the focused button's key, which then falls through to acted.
    void frame(int key, int dx = 0, int dy = 0) {
        if ((dx || dy) && g::uiPointerUpdate(dx, dy, list)) repaint = true;
        // Any key other than Enter while a button is held releases it and starts the countdown at
        // 3; Enter's auto-repeat keeps it held.
        g::uiButtonRelease(key);
        g::UiState& s = g::ui();
        if (s.pressCountdown != 0 && --s.pressCountdown == 0)
            if (const g::Button* b = g::uiFocused(list)) frame(b->key);
        if (g::uiMenuArrowKeys(key, list)) return;
        // uiButtonPress refuses key 13 and a button already held, so Enter only ever holds some
        // other button.
        if (key == 13) {
            if (const g::Button* b = g::uiFocused(list)) g::uiButtonPress(b->key);
            return;
        }
        if (key != 0) acted.push_back(key);
    }
};

// The state expected after one frame: held, countdown, focus and every action so far.
struct Step {
    int key, dx, dy;
    uint8_t held;
    int countdown, focus;
    std::vector<int> acted;
};

void run(ModelScreen& screen, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        screen.frame(s.key, s.dx, s.dy);
        SCOPED_TRACE(i);
        EXPECT_EQ(g::ui().held, s.held);
        EXPECT_EQ(g::ui().pressCountdown, s.countdown);
        EXPECT_EQ(g::ui().focus, s.focus);
        EXPECT_EQ(screen.acted, s.acted);
    }
}

// Button 1's key is Enter itself, and moving the pointer 20 pixels right from 90,110 leaves button
// 0 focused before each test.
class PressProtocol : public ScreenTest {
   protected:
    void SetUp() override {
        ScreenTest::SetUp();
        screen.list = {button(100, 100, 40, 20, 's', 0x01), button(200, 100, 40, 20, 13, 0x01)};
        pointerAt(90, 110);
        screen.frame(0, 20, 0);  // onto button 0
        ASSERT_EQ(g::ui().focus, 0);
    }
    ModelScreen screen;
};

// The press fires on the third frame after release: release sets 3 and ticks to 2, then 1, then 0
// fires 's'. The 50-pixel move lands between the buttons but focus holds during the countdown.
TEST_F(PressProtocol, RepeatingEnterHoldsThenTheKeyFiresOnTheThirdFrameAfter) {
    run(screen, {
                    {13, 0, 0, 1, 0, 0, {}},
                    {13, 0, 0, 1, 0, 0, {}},  // auto-repeat keeps it held
                    {13, 0, 0, 1, 0, 0, {}},
                    {0, 0, 0, 0, 2, 0, {}},  // released: 3, stepped to 2 in the same frame
                    {0, 50, 0, 0, 1, 0, {}},  // motion does not move the focus now
                    {0, 0, 0, 0, 0, 0, {'s'}},
                    {13, 0, 0, 1, 0, 0, {'s'}},  // the focus stayed: a second press works at once
                    {0, 0, 0, 0, 2, 0, {'s'}},
                    {0, 0, 0, 0, 1, 0, {'s'}},
                    {0, 0, 0, 0, 0, 0, {'s', 's'}},
                });
}

// Moving 40 pixels down off the held button clears held and focus without a countdown, so coming
// back refocuses yet fires nothing.
TEST_F(PressProtocol, SlidingOffAHeldButtonFiresNothing) {
    run(screen, {
                    {13, 0, 0, 1, 0, 0, {}},
                    {13, 0, 40, 0, 0, -1, {}},  // leaving with Enter still repeating lets go
                    {0, 0, 0, 0, 0, -1, {}},
                    {0, 0, -40, 0, 0, 0, {}},
                    {0, 0, 0, 0, 0, 0, {}},
                });
    EXPECT_TRUE(screen.repaint);
}

// Focus moves to button 1, but its key is 13, so Enter's uiButtonPress refuses it and no countdown
// ever starts.
TEST_F(PressProtocol, AButtonWhoseKeyIsEnterIsNeverPressed) {
    run(screen, {
                    {0, 100, 0, 0, 0, 1, {}},
                    {13, 0, 0, 0, 0, 1, {}},
                    {0, 0, 0, 0, 0, 1, {}},
                    {0, 0, 0, 0, 0, 1, {}},
                    {0, 0, 0, 0, 0, 1, {}},
                });
    EXPECT_FALSE(g::uiButtonPress(13));
    EXPECT_TRUE(g::uiButtonPress('s'));
    EXPECT_FALSE(g::uiButtonPress('s'));  // already held
}

// A non-Enter key both releases the held button and reaches acted in the same frame; the button's
// own 's' follows two frames later.
TEST_F(PressProtocol, OtherKeysReleaseAndStillAct) {
    run(screen, {
                    {13, 0, 0, 1, 0, 0, {}},
                    {'x', 0, 0, 0, 2, 0, {'x'}},
                    {0, 0, 0, 0, 1, 0, {'x'}},
                    {0, 0, 0, 0, 0, 0, {'x', 's'}},
                });
}

}  // namespace
}  // namespace screentest
