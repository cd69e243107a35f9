#pragma once
// The original game's input interface as the game code sees it: one key code
// a call from getKey, one pointer-motion step a frame from getMotion. Behind
// them the key queue, the mouse and the pad merge at the original's rates:
// held buttons become repeated Enter and Space, vertical travel in the
// mission view becomes Up and Down, and the keyboard is read at most once
// every 80 ticks with the rest of the queue dropped.
#include <cstdint>

#include "platform/input/input_layer_mode.h"

namespace mt::engine {

class InputLayer {
   public:
    static constexpr int kCentre = 105;
    static constexpr int kSquare = 211;  // the virtual mouse lives in 0..211
    static constexpr uint16_t kCtrlH = 0x2308;
    static constexpr uint16_t kMiddleClick = 0xF100;

    void init();
    int getKey();
    void getMotion(int& dx, int& dy);
    // The original's timer test: true (and the timer restarted) once
    // `interval` ticks of the game clock have passed since it was last set.
    bool elapsed(int32_t& timer, int interval);
    void resetRepeatTimers();
    void resetButton2Timers();
    void flushKeyboard();
    void pumpMouse();
    // Unthrottled: the next queued key reduced to its character, Ctrl+H whole.
    int pollBiosKey();

    InputMode mode = InputMode::Menu;
    bool padPresent = false;
    bool mouseEnabled = true;
    bool lastReadEmpty = false;
    // Shows the key reference card; installed by the game entry.
    void (*keyRefHook)() = nullptr;
    int32_t padFireTimer = 0;
    int32_t padButton2Timer = 0;
    int32_t padStepTimer = 0;
    int32_t mouseFireTimer = 0;
    int32_t mouseButton2Timer = 0;
    int32_t mouseStepTimer = 0;
    int32_t keyThrottleTimer = 0;
    int32_t mouseX = kCentre, mouseY = kCentre;
    int32_t centreX = kCentre, centreY = kCentre;

   private:
    int button2Interval() const { return mode == InputMode::Menu ? 80 : 256; }
    int padKey();
    int mouseKey();
    int keyboardKey();
};

InputLayer& input();

}  // namespace mt::engine
