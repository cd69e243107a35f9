/*
 * Converts SDL keyboard and mouse events into the state the game reads. Each key press becomes a
 * scan-code-and-character code in a 16-slot ring queue, and a held table tracks keys by PC scan
 * code. The mouse keeps a page position, button bits and fractional motion and wheel totals. The
 * take functions hand out whole units and keep the remainder.
 */
#include "platform/input/input.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/input/keymap.h"

namespace mt {
namespace {

// Ctrl, Shift, Alt and the lock keys change the state but type nothing.
bool isModifierScan(int m) { return m == 29 || m == 42 || m == 54 || m == 56 || m == 58 || m == 69 || m == 70; }

int clampInt(int v, int lo, int hi) { return std::min(std::max(v, lo), hi); }

}  // namespace

uint8_t keyCharacter(int scanCode, int32_t k, unsigned mods) {
    // These four scan codes yield fixed control characters, whatever the layout key or modifiers.
    switch (scanCode) {
        case 1: return 27;
        case 14: return 8;
        case 15: return 9;
        case 28: return 13;
        default: break;
    }
    // Key codes outside 32..126 queue with a zero character, which leaves only the scan code in
    // the high byte.
    if (k <= 31 || k > 126) return 0;
    bool shift = mods & KMOD_SHIFT;
    if (k >= 'a' && k <= 'z') {
        if (mods & KMOD_ALT) return 0;
        // Ctrl folds a letter to its control code: 'h' is 104, so Ctrl+H gives 8, the low byte of
        // the input layer's kCtrlH.
        if (mods & KMOD_CTRL) return uint8_t(k - 96);
        bool caps = mods & KMOD_CAPS;
        // Caps Lock inverts Shift for letters only, so both together give lower case.
        return uint8_t(shift != caps ? k - 32 : k);
    }
    return shift ? shiftedSymbol(uint8_t(k)) : uint8_t(k);
}

void Input::handleEvent(const SDL_Event& e, int pageWidth, int pageHeight) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP: handleKey(e); break;
        case SDL_MOUSEMOTION: {
            float w = float(std::max(pageWidth, 1)), h = float(std::max(pageHeight, 1));
            // With a 320 x 200 page the scale is 1 and positions are only clamped; a 640-wide page
            // would halve x, turning 100 into 50.
            mouseX_ = clampInt(int(320.0f * float(e.motion.x) / w), 0, 319);
            mouseY_ = clampInt(int(200.0f * float(e.motion.y) / h), 0, 199);
            motionX_ += float(e.motion.xrel);
            motionY_ += float(e.motion.yrel);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            uint8_t bit = e.button.button == SDL_BUTTON_LEFT     ? 1
                          : e.button.button == SDL_BUTTON_RIGHT  ? 2
                          : e.button.button == SDL_BUTTON_MIDDLE ? 4
                                                                 : 0;
            if (!bit) break;
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                buttons_ |= bit;
                // A middle press also queues kMiddleClick, so key readers see it as a key as well
                // as a button bit.
                if (bit == 4) queueKey(kMiddleClick);
            } else {
                buttons_ &= uint8_t(~bit);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            float amount = e.wheel.preciseY;
            wheel_ += e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -amount : amount;
            break;
        }
        default: break;
    }
}

void Input::handleKey(const SDL_Event& e) {
    int m = dosScanCode(e.key.keysym.scancode);
    if (!m) return;
    bool down = e.type == SDL_KEYDOWN;
    keyHeld_[size_t(m)] = down ? 1 : 0;
    if (!down || isModifierScan(m)) return;
    uint8_t c = keyCharacter(m, e.key.keysym.sym, e.key.keysym.mod);
    queueKey(uint16_t(m << 8 | c));
}

bool Input::queueKey(uint16_t code) {
    if (count_ >= kQueueSize) return false;
    queue_[size_t((head_ + count_) % kQueueSize)] = code;
    ++count_;
    return true;
}

uint16_t Input::readKey() {
    if (!count_) return 0;
    uint16_t code = queue_[size_t(head_)];
    head_ = (head_ + 1) % kQueueSize;
    --count_;
    return code;
}

bool Input::takeKey(uint16_t code) {
    for (int i = 0; i < count_; ++i) {
        if (queue_[size_t((head_ + i) % kQueueSize)] != code) continue;
        // Closes the gap by moving each later entry back one slot, wrapping at the array end,
        // which keeps the queue order.
        for (int j = i; j + 1 < count_; ++j)
            queue_[size_t((head_ + j) % kQueueSize)] = queue_[size_t((head_ + j + 1) % kQueueSize)];
        --count_;
        return true;
    }
    return false;
}

void Input::clearKeys() {
    keyHeld_.fill(0);
    head_ = count_ = 0;
}

void Input::takeMotion(int& dx, int& dy) {
    // std::trunc rounds toward zero: 2.7 yields 2 and keeps 0.7, and -1.5 yields -1 and keeps
    // -0.5. Slow motion therefore adds up across calls instead of being lost.
    float wx = std::trunc(motionX_), wy = std::trunc(motionY_);
    motionX_ -= wx;
    motionY_ -= wy;
    dx = int(wx);
    dy = int(wy);
}

int Input::takeWheel() {
    float w = std::trunc(wheel_);
    wheel_ -= w;
    return int(w);
}

void Input::setMousePos(int x, int y) {
    mouseX_ = clampInt(x, 0, 319);
    mouseY_ = clampInt(y, 0, 199);
}

}  // namespace mt
