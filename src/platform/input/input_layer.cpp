/*
 * Merges the key queue, the mouse and the pad into the single key and motion step the game code
 * reads. getKey pumps events, then tries in turn Ctrl+H with a hook installed, a middle click, the
 * pad, the mouse and last the throttled keyboard, and returns the first nonzero code. Each
 * held-button repeat and each vertical step has its own timer, tested by elapsed against the
 * shared game tick. The mouse is a virtual pointer in 0..211 that motion reads recentre on 105.
 */
#include "platform/input/input_layer.h"

#include <algorithm>

#include "platform/input/controller.h"
#include "platform/system.h"
#include "platform/ticker.h"

namespace mt::engine {
namespace {

constexpr int kEnter = 0x000D;
constexpr int kSpace = 0x0020;
constexpr int kUp = 0x4800;
constexpr int kDown = 0x5000;
constexpr int kFireInterval = 80;
constexpr int kStepInterval = 96;
constexpr int kKeyThrottle = 80;
constexpr int kStickStep = 48;
constexpr int kMouseStep = 86;

// Empties the key queue but not the held-key table.
void drainQueue() {
    Input& in = sys().input;
    while (in.queued() > 0) in.readKey();
}

int reduce(uint16_t code) {
    if (code == InputLayer::kCtrlH) return code;
    // Keeps the character byte when there is one and the whole code for extended keys: 0x1C0D
    // reduces to 0x0D, while Up (0x4800) stays whole. kCtrlH is exempt so it isn't mistaken for a
    // plain 8.
    return (code & 0xFF) ? (code & 0xFF) : code;
}

}  // namespace

InputLayer& input() {
    static InputLayer instance;
    return instance;
}

void InputLayer::init() {
    controller().init();
    padPresent = controller().present();
    mouseEnabled = true;
    mode = InputMode::Menu;
    mouseX = mouseY = centreX = centreY = kCentre;
}

bool InputLayer::elapsed(int32_t& timer, int interval) {
    const int32_t now = ticker().now;
    if (now - timer < interval) return false;
    timer = now;
    return true;
}

void InputLayer::resetRepeatTimers() {
    const int32_t now = ticker().now;
    // Restarting every timer at now makes each held button or step wait a full interval before it
    // repeats.
    padFireTimer = padButton2Timer = padStepTimer = now;
    mouseFireTimer = mouseButton2Timer = mouseStepTimer = now;
    keyThrottleTimer = now;
}

// With the timers zeroed, the next button 2 test passes at once, provided the tick count is at
// least the interval.
void InputLayer::resetButton2Timers() { padButton2Timer = mouseButton2Timer = 0; }

void InputLayer::flushKeyboard() { drainQueue(); }

void InputLayer::pumpMouse() {
    int dx = 0, dy = 0;
    sys().input.takeMotion(dx, dy);
    mouseX = std::clamp(mouseX + dx, 0, kSquare);
    mouseY = std::clamp(mouseY + dy, 0, kSquare);
}

int InputLayer::pollBiosKey() {
    Input& in = sys().input;
    if (in.queued() == 0) return 0;
    return reduce(in.readKey());
}

int InputLayer::padKey() {
    const uint32_t flags = controller().heldFlags;
    // Select and button 2 held together emulate neither.
    if (flags == 1 && elapsed(padFireTimer, kFireInterval)) return kEnter;
    if (flags == 2 && elapsed(padButton2Timer, button2Interval())) return kSpace;
    if (mode == InputMode::Action && elapsed(padStepTimer, kStepInterval)) {
        int x = 0, y = 0, moveY = 0;
        controller().stick(x, y, moveY);
        if (moveY > kStickStep) return kDown;
        if (moveY < -kStickStep) return kUp;
    }
    return 0;
}

int InputLayer::mouseKey() {
    pumpMouse();
    const uint8_t buttons = sys().input.mouseButtons();
    if ((buttons & 1) && elapsed(mouseFireTimer, kFireInterval)) return kEnter;
    if ((buttons & 2) && elapsed(mouseButton2Timer, button2Interval())) return kSpace;
    if (mode == InputMode::Action && elapsed(mouseStepTimer, kStepInterval)) {
        const int d = mouseY - centreY;
        // The pointer returns to centre at each step, so d measures travel since the last step.
        // With pumpMouse clamping to 0..211 and the centre at 105, d spans -105..106 and must pass
        // 86 to type Up or Down.
        mouseY = kCentre;
        if (d > kMouseStep) return kDown;
        if (d < -kMouseStep) return kUp;
    }
    return 0;
}

int InputLayer::keyboardKey() {
    // The throttle timer is tested (and restarted) before the empty-read flag,
    // as the original did.
    const bool due = elapsed(keyThrottleTimer, kKeyThrottle);
    // A read that found a key blocks further reads until 80 ticks pass, and anything typed
    // meanwhile is dropped; after an empty read, the next call reads at once.
    if (!due && !lastReadEmpty) {
        drainQueue();
        return 0;
    }
    Input& in = sys().input;
    int code = 0;
    if (in.queued() > 0) code = reduce(in.readKey());
    drainQueue();
    lastReadEmpty = code == 0;
    return code;
}

int InputLayer::getKey() {
    Input& in = sys().input;
    sys().pump();
    // With a hook installed, a Ctrl+H anywhere in the queue beats every other input and discards
    // the rest of the queue.
    if (keyRefHook && in.takeKey(kCtrlH)) {
        drainQueue();
        keyRefHook();
        return 0;
    }
    controller().pump(mode);
    padPresent = controller().present();
    if (in.takeKey(kMiddleClick)) return kMiddleClick;
    if (padPresent) {
        if (int k = padKey()) return k;
    }
    if (mouseEnabled) {
        if (int k = mouseKey()) return k;
    }
    int code = keyboardKey();
    if (code == kCtrlH) return 0;  // no card to show
    if (code >= 'A' && code <= 'Z') return code + 0x20;
    if (mode != InputMode::Menu && code == kSpace) return 'm';
    return code;
}

void InputLayer::getMotion(int& dx, int& dy) {
    dx = dy = 0;
    if (padPresent) {
        int x = 0, y = 0, moveY = 0;
        controller().stick(x, y, moveY);
        if (mode == InputMode::Action) {
            // In Action mode the pad has a dead zone of 5, and a stick value of 60 gives 60 >> 3 =
            // 7 across and 60 >> 4 = 3 down. Other modes scale both axes by >> 2, to at most 25.
            dx = std::abs(x) <= 5 ? 0 : std::clamp(x, -100, 100) >> 3;
            dy = std::abs(y) <= 5 ? 0 : std::clamp(y, -100, 100) >> 4;
        } else {
            dx = std::clamp(x, -100, 100) >> 2;
            dy = std::clamp(y, -100, 100) >> 2;
        }
        if (dx || dy) return;
    }
    if (!mouseEnabled) return;
    int mdx = 0, mdy = 0;
    sys().input.takeMotion(mdx, mdy);
    const int ax = std::clamp(mouseX + mdx, 0, kSquare) - centreX;
    const int ay = std::clamp(mouseY + mdy, 0, kSquare) - centreY;
    // Like mouseKey, this recentres the pointer, so each call returns travel since the last one.
    // With pointer and centre at 105, 40 units right gives ax = 145 - 105 = 40, which Action mode
    // turns into 40 >> 3 = 5.
    mouseX = mouseY = kCentre;
    if (mode == InputMode::Action) {
        dx = std::abs(ax) <= 2 ? 0 : std::clamp(ax, -100, 100) >> 3;
        dy = ay;
    } else {
        dx = ax;
        dy = ay;
    }
}

}  // namespace mt::engine
