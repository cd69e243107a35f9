/*
 * Checks Input on its own, without the pump: each handleEvent with a 320 by 200 page turns one SDL
 * event into held keys, a 16-entry queue of two-byte BIOS-style codes, mouse position, buttons and
 * travel, or wheel steps. The key table shows codes built from the event's keysym, scan code and
 * modifier bits; the other tests cover ignored keys, modifiers, queue overflow and removal, wheel
 * fractions, motion clamping and button masks. Readers such as readKey, takeKey, takeMotion and
 * takeWheel consume what they return.
 */
#include "platform/input/input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "fixtures/sdl_events.h"

namespace {

using fx::keyEvent;

// One table row: the event's scan code, keysym and modifier bits, and the two-byte code it must
// queue.
struct KeyCase {
    const char* what;
    SDL_Scancode sc;
    SDL_Keycode sym;
    Uint16 mod;
    uint16_t code;
};

class KeyTranslation : public testing::TestWithParam<KeyCase> {};

// Each event must queue exactly one code: the second read finds the queue empty.
TEST_P(KeyTranslation, QueuesBiosCode) {
    const KeyCase& c = GetParam();
    mt::Input in;
    in.handleEvent(keyEvent(c.sc, c.sym, c.mod), 320, 200);
    EXPECT_EQ(in.readKey(), c.code) << c.what;
    EXPECT_EQ(in.readKey(), 0) << c.what;
}

// Characters follow the event's own modifier bits, not the keyboard's state.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeyTranslation,
    testing::Values(KeyCase{"shift 2", SDL_SCANCODE_2, '2', KMOD_LSHIFT, 0x0340},
                    KeyCase{"plain 2", SDL_SCANCODE_2, '2', KMOD_NONE, 0x0332},
                    KeyCase{"ctrl c", SDL_SCANCODE_C, 'c', KMOD_LCTRL, 0x2E03},
                    KeyCase{"alt c", SDL_SCANCODE_C, 'c', KMOD_RALT, 0x2E00},
                    KeyCase{"caps shift a", SDL_SCANCODE_A, 'a', KMOD_CAPS | KMOD_RSHIFT, 0x1E61},
                    KeyCase{"caps a", SDL_SCANCODE_A, 'a', KMOD_CAPS, 0x1E41},
                    KeyCase{"shift a", SDL_SCANCODE_A, 'a', KMOD_LSHIFT, 0x1E41},
                    KeyCase{"up", SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 0x4800},
                    KeyCase{"keypad 8", SDL_SCANCODE_KP_8, SDLK_KP_8, KMOD_NUM, 0x4800},
                    KeyCase{"delete", SDL_SCANCODE_DELETE, SDLK_DELETE, KMOD_NONE, 0x5300},
                    KeyCase{"escape", SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, KMOD_NONE, 0x011B},
                    KeyCase{"keypad enter", SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, KMOD_NONE, 0x1C0D},
                    KeyCase{"return", SDL_SCANCODE_RETURN, SDLK_RETURN, KMOD_NONE, 0x1C0D},
                    KeyCase{"backspace", SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, KMOD_NONE, 0x0E08},
                    KeyCase{"tab", SDL_SCANCODE_TAB, SDLK_TAB, KMOD_LSHIFT, 0x0F09},
                    KeyCase{"f1", SDL_SCANCODE_F1, SDLK_F1, KMOD_NONE, 0x3B00},
                    KeyCase{"f12", SDL_SCANCODE_F12, SDLK_F12, KMOD_NONE, 0x5800},
                    KeyCase{"space", SDL_SCANCODE_SPACE, ' ', KMOD_NONE, 0x3920},
                    KeyCase{"shift slash", SDL_SCANCODE_SLASH, '/', KMOD_LSHIFT, 0x353F},
                    KeyCase{"shift grave", SDL_SCANCODE_GRAVE, '`', KMOD_LSHIFT, 0x297E},
                    KeyCase{"keypad star", SDL_SCANCODE_KP_MULTIPLY, SDLK_KP_MULTIPLY, KMOD_NONE, 0x3700},
                    KeyCase{"plain q", SDL_SCANCODE_Q, 'q', KMOD_NONE, 0x1071},
                    // German layout: the key at the US Y position types z.
                    KeyCase{"layout z", SDL_SCANCODE_Y, 'z', KMOD_NONE, 0x157A},
                    // A layout character outside ASCII gives the scan code alone.
                    KeyCase{"layout umlaut", SDL_SCANCODE_SEMICOLON, 0xF6, KMOD_NONE, 0x2700}),
    [](const testing::TestParamInfo<KeyCase>& info) {
        // Parameter names may hold only letters, digits and underscores, so spaces in the label
        // become underscores.
        std::string name = info.param.what;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

// None of these keys queues anything, and the keysym passed is 0.
TEST(Input, KeysWithoutPcCodeAreIgnored) {
    mt::Input in;
    for (SDL_Scancode sc : {SDL_SCANCODE_PRINTSCREEN, SDL_SCANCODE_PAUSE, SDL_SCANCODE_KP_DIVIDE,
                            SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_LGUI, SDL_SCANCODE_APPLICATION})
        in.handleEvent(keyEvent(sc, 0, KMOD_NONE), 320, 200);
    EXPECT_EQ(in.queued(), 0);
}

// keyHeld takes the PC scan code: 42, 58 and 29 here for left Shift, Caps Lock and right Ctrl.
// Pressing and releasing them changes held state only.
TEST(Input, ModifierKeysAreHeldButNotQueued) {
    mt::Input in;
    in.handleEvent(keyEvent(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_LSHIFT), 320, 200);
    in.handleEvent(keyEvent(SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, KMOD_CAPS), 320, 200);
    in.handleEvent(keyEvent(SDL_SCANCODE_RCTRL, SDLK_RCTRL, KMOD_RCTRL), 320, 200);
    EXPECT_EQ(in.queued(), 0);
    EXPECT_TRUE(in.keyHeld(42));
    EXPECT_TRUE(in.keyHeld(58));
    EXPECT_TRUE(in.keyHeld(29));
    in.handleEvent(keyEvent(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, KMOD_NONE, false), 320, 200);
    EXPECT_FALSE(in.keyHeld(42));
    EXPECT_EQ(in.queued(), 0);
}

// Seventeen presses leave sixteen codes; the seventeenth is dropped, not written over the oldest.
TEST(Input, QueueHoldsSixteenAndDropsTheRest) {
    mt::Input in;
    const SDL_Scancode letters[] = {SDL_SCANCODE_A, SDL_SCANCODE_B, SDL_SCANCODE_C, SDL_SCANCODE_D, SDL_SCANCODE_E,
                                    SDL_SCANCODE_F, SDL_SCANCODE_G, SDL_SCANCODE_H, SDL_SCANCODE_I, SDL_SCANCODE_J,
                                    SDL_SCANCODE_K, SDL_SCANCODE_L, SDL_SCANCODE_M, SDL_SCANCODE_N, SDL_SCANCODE_O,
                                    SDL_SCANCODE_P, SDL_SCANCODE_Q};
    for (int i = 0; i < 17; ++i) in.handleEvent(keyEvent(letters[i], 'a' + i, KMOD_NONE), 320, 200);
    EXPECT_EQ(in.queued(), 16);
    // Only the low byte is compared, the character; the high byte carries the scan code.
    for (int i = 0; i < 16; ++i) EXPECT_EQ(in.readKey() & 0xFF, 'a' + i);
    EXPECT_EQ(in.readKey(), 0);
    // Reading made room again, and the ring wraps.
    for (int i = 0; i < 20; ++i) in.queueKey(uint16_t(i + 1));
    EXPECT_EQ(in.readKey(), 1);
}

// Only the first 2 is removed; the later 2 stays in place, and a code not queued returns false
// without changing the queue.
TEST(Input, TakeKeyRemovesFirstMatchOnly) {
    mt::Input in;
    for (uint16_t c : {1, 2, 3, 2, 4}) in.queueKey(c);
    EXPECT_TRUE(in.takeKey(2));
    EXPECT_FALSE(in.takeKey(9));
    EXPECT_EQ(in.readKey(), 1);
    EXPECT_EQ(in.readKey(), 3);
    EXPECT_EQ(in.readKey(), 2);
    EXPECT_EQ(in.readKey(), 4);
    in.queueKey(7);
    in.handleEvent(keyEvent(SDL_SCANCODE_A, 'a', KMOD_NONE), 320, 200);
    // Clears both the queue and held keys: 'a' was held after its press.
    in.clearKeys();
    EXPECT_EQ(in.queued(), 0);
    EXPECT_FALSE(in.keyHeld(30));
}

SDL_Event wheel(float amount, bool flipped) { return fx::mouseWheel(amount, flipped); }

// takeWheel returns whole steps and keeps the rest: 0.4 gives 0, then 0.4 + 0.4 + 0.4 = 1.2 gives
// 1 and keeps 0.2; two flipped 0.7 events count negative, 0.2 - 1.4 = -1.2 gives -1 and keeps
// -0.2, so the last take is 0.
TEST(Input, WheelKeepsFractions) {
    mt::Input in;
    in.handleEvent(wheel(0.4f, false), 320, 200);
    EXPECT_EQ(in.takeWheel(), 0);
    in.handleEvent(wheel(0.4f, false), 320, 200);
    in.handleEvent(wheel(0.4f, false), 320, 200);
    EXPECT_EQ(in.takeWheel(), 1);
    // 0.2 is kept: two more flipped events of 0.7 make -1.2.
    in.handleEvent(wheel(0.7f, true), 320, 200);
    in.handleEvent(wheel(0.7f, true), 320, 200);
    EXPECT_EQ(in.takeWheel(), -1);
    EXPECT_EQ(in.takeWheel(), 0);
}

// Reorders the arguments: absolute position first, then relative travel.
SDL_Event motion(int x, int y, int dx, int dy) { return fx::mouseMotion(dx, dy, x, y); }

// Position starts at the page centre 160, 100 and follows the event's absolute coordinates,
// clamped to 0..319 and 0..199. Travel sums the relative parts (3 + 4 and -2 - 5) and takeMotion
// zeroes it; setMousePos clamps the same way.
TEST(Input, MotionMovesOnThePageAndAccumulates) {
    mt::Input in;
    EXPECT_EQ(in.mouseX(), 160);
    EXPECT_EQ(in.mouseY(), 100);
    in.handleEvent(motion(400, -5, 3, -2), 320, 200);
    EXPECT_EQ(in.mouseX(), 319);
    EXPECT_EQ(in.mouseY(), 0);
    in.handleEvent(motion(12, 34, 4, -5), 320, 200);
    EXPECT_EQ(in.mouseX(), 12);
    EXPECT_EQ(in.mouseY(), 34);
    int dx = 0, dy = 0;
    in.takeMotion(dx, dy);
    EXPECT_EQ(dx, 7);
    EXPECT_EQ(dy, -7);
    in.takeMotion(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    in.setMousePos(-4, 500);
    EXPECT_EQ(in.mouseX(), 0);
    EXPECT_EQ(in.mouseY(), 199);
}

SDL_Event button(Uint8 which, bool down) { return fx::mouseButton(which, down); }

// The mask counts left as 1, right as 2 and middle as 4; X1 adds nothing. Only pressing middle
// queues 0xF100; releases queue nothing.
TEST(Input, ButtonsAndMiddleClick) {
    mt::Input in;
    in.handleEvent(button(SDL_BUTTON_LEFT, true), 320, 200);
    in.handleEvent(button(SDL_BUTTON_RIGHT, true), 320, 200);
    in.handleEvent(button(SDL_BUTTON_X1, true), 320, 200);
    EXPECT_EQ(in.mouseButtons(), 3);
    EXPECT_EQ(in.queued(), 0);
    in.handleEvent(button(SDL_BUTTON_MIDDLE, true), 320, 200);
    EXPECT_EQ(in.mouseButtons(), 7);
    EXPECT_EQ(in.readKey(), 0xF100);
    in.handleEvent(button(SDL_BUTTON_LEFT, false), 320, 200);
    in.handleEvent(button(SDL_BUTTON_MIDDLE, false), 320, 200);
    EXPECT_EQ(in.mouseButtons(), 2);
    EXPECT_EQ(in.queued(), 0);
}

}  // namespace
