/*
 * Tests the Gamepad wrapper against SDL virtual joysticks, with no real hardware. init opens the
 * first connected pad. Device events fed through handleEvent open a pad when one arrives, keep one
 * pad at a time and move to the next when the open one is removed. Button and axis state is kept
 * per event and cleared on close. Each test starts and quits SDL's game controller subsystem
 * around its own Gamepad object.
 */
#include "platform/input/gamepad.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <type_traits>

namespace {

// One object owns the open controller: a copy would close it twice.
static_assert(!std::is_copy_constructible_v<mt::Gamepad> && !std::is_copy_assignable_v<mt::Gamepad>);

// SDL's virtual joysticks stand in for controllers being plugged and unplugged.
class Pads : public testing::Test {
   protected:
    // Each test gets a fresh SDL subsystem; an ASSERT here stops the test if it cannot start.
    void SetUp() override { ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError(); }
    void TearDown() override {
        // The pad is closed before SDL_Quit shuts the subsystem down.
        pad.close();
        SDL_Quit();
    }

    static int attach() {
        // A virtual gamepad with 6 axes, 15 buttons and no hats. It returns the device index, or a
        // negative value on failure.
        int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0);
        EXPECT_GE(index, 0) << SDL_GetError();
        return index;
    }
    // Device indices shift as devices go, but pad.id() is compared with this instance ID, which
    // stays with the device.
    static uint32_t idOf(int index) { return uint32_t(SDL_JoystickGetDeviceInstanceID(index)); }
    // Feeds every queued controller event to the pad, as the pump does.
    void deliver() {
        SDL_Event e;
        // Only controller events in SDL's range from axis motion to sensor update reach the pad;
        // other events are dropped.
        while (SDL_PollEvent(&e))
            if (e.type >= SDL_CONTROLLERAXISMOTION && e.type <= SDL_CONTROLLERSENSORUPDATE) pad.handleEvent(e);
    }
    void push(SDL_Event e) {
        SDL_PushEvent(&e);
        deliver();
    }

    mt::Gamepad pad;
};

TEST_F(Pads, NoPadAtInit) {
    // No virtual device is attached, so init opens nothing and the name is empty.
    pad.init();
    EXPECT_FALSE(pad.isOpen());
    EXPECT_EQ(pad.name(), "");
}

TEST_F(Pads, InitOpensTheFirstConnected) {
    int a = attach();
    attach();
    // Both pads exist before init; the first attached is the one opened.
    pad.init();
    ASSERT_TRUE(pad.isOpen());
    EXPECT_EQ(pad.id(), idOf(a));
    EXPECT_FALSE(pad.name().empty());
}

TEST_F(Pads, HotPlugAndSwitchToTheNextPad) {
    pad.init();
    // init runs with no device, so the pad is opened only by the arrival event delivered next.
    int a = attach();
    deliver();
    ASSERT_TRUE(pad.isOpen());
    uint32_t first = idOf(a);
    EXPECT_EQ(pad.id(), first);
    int b = attach();
    uint32_t second = idOf(b);
    deliver();
    EXPECT_EQ(pad.id(), first);  // one pad at a time
    ASSERT_EQ(SDL_JoystickDetachVirtual(a), 0);
    // Removing the open pad makes the Gamepad open b, the one still connected.
    deliver();
    ASSERT_TRUE(pad.isOpen());
    EXPECT_EQ(pad.id(), second);
    ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0);  // b is now the only device, index 0
    deliver();
    EXPECT_FALSE(pad.isOpen());
}

TEST_F(Pads, ButtonsAndAxesAreStoredAndClearedOnClose) {
    attach();
    pad.init();
    ASSERT_TRUE(pad.isOpen());
    SDL_Event e{};
    e.type = SDL_CONTROLLERBUTTONDOWN;
    e.cbutton.button = SDL_CONTROLLER_BUTTON_DPAD_RIGHT;  // 14
    push(e);
    e.cbutton.button = 40;  // beyond the 32 kept: ignored
    push(e);
    e = SDL_Event{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.axis = SDL_CONTROLLER_AXIS_TRIGGERRIGHT;  // 5
    e.caxis.value = 32767;
    push(e);
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = -32768;
    push(e);
    EXPECT_TRUE(pad.button(14));
    EXPECT_EQ(pad.axis(5), 32767);
    EXPECT_EQ(pad.axis(0), -32768);
    e = SDL_Event{};
    e.type = SDL_CONTROLLERBUTTONUP;
    e.cbutton.button = 14;
    push(e);
    EXPECT_FALSE(pad.button(14));
    // The button is pressed again so that close, not a release event, is what clears it.
    e.type = SDL_CONTROLLERBUTTONDOWN;
    push(e);
    pad.close();
    EXPECT_FALSE(pad.button(14));
    EXPECT_EQ(pad.axis(5), 0);
    EXPECT_EQ(pad.id(), 0u);
}

TEST_F(Pads, RemovalOfAnotherPadIsIgnored) {
    attach();
    pad.init();
    ASSERT_TRUE(pad.isOpen());
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    // An ID other than the open pad's, so the removal must not close it.
    e.cdevice.which = SDL_JoystickID(pad.id() + 7);
    push(e);
    EXPECT_TRUE(pad.isOpen());
}

TEST_F(Pads, OpeningAnUnknownIdFails) {
    // No device exists for 12345, so nothing opens.
    pad.open(12345);
    EXPECT_FALSE(pad.isOpen());
}

}  // namespace
