#pragma once
// Keyboard and mouse state behind the original game's input calls: SDL key
// events become 16-bit PC BIOS key codes (scan code << 8 | character) in a
// 16-entry queue, held keys are tracked by scan code, and the mouse is kept
// on the 320 x 200 page with its buttons, relative motion and wheel.
#include <array>
#include <cstddef>
#include <cstdint>

union SDL_Event;

namespace mt {

class Input {
   public:
    static constexpr int kQueueSize = 16;
    static constexpr uint16_t kMiddleClick = 0xF100;

    // The event pump has already moved mouse positions onto the page; the
    // page size is the one they are in (320 x 200).
    void handleEvent(const SDL_Event& e, int pageWidth, int pageHeight);

    // The oldest queued code, 0 when none.
    uint16_t readKey();
    // Removes the first queued entry equal to code.
    bool takeKey(uint16_t code);
    void clearKeys();
    // Appends a code unless 16 are queued; false when dropped.
    bool queueKey(uint16_t code);
    int queued() const { return count_; }

    // Whole parts (toward zero) of the accumulators; the fractions stay.
    void takeMotion(int& dx, int& dy);
    int takeWheel();
    void setMousePos(int x, int y);

    bool keyHeld(int scanCode) const { return scanCode >= 0 && scanCode < 128 && keyHeld_[size_t(scanCode)]; }
    int mouseX() const { return mouseX_; }
    int mouseY() const { return mouseY_; }
    uint8_t mouseButtons() const { return buttons_; }

   private:
    std::array<uint8_t, 128> keyHeld_{};
    std::array<uint16_t, kQueueSize> queue_{};
    int head_ = 0, count_ = 0;
    int mouseX_ = 160, mouseY_ = 100;
    uint8_t buttons_ = 0;
    float motionX_ = 0, motionY_ = 0;
    float wheel_ = 0;

    void handleKey(const SDL_Event& e);
};

// The BIOS character of a key press: `scanCode` is the PC scan code, `keyCode`
// the layout's key code, `mods` SDL's modifier bits of the event.
uint8_t keyCharacter(int scanCode, int32_t keyCode, unsigned mods);

}  // namespace mt
