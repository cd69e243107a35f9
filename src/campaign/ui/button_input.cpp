// The widget state: pointer motion, focus, and the steps of a button press.
#include <algorithm>

#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"

namespace mt::game {

namespace {

// Inclusive bounds of the pointer box.
constexpr int kPointerX0 = 4, kPointerX1 = 308;
constexpr int kPointerY0 = 5, kPointerY1 = 186;
constexpr int kUiEnter = 13;
// The countdown starts here on release; the handler fires the button when it steps from 1 to 0.
constexpr int kUiReleaseFrames = 3;
// BIOS scan codes with a zero low byte.
constexpr int kUiUp = 0x4800, kUiDown = 0x5000, kUiLeft = 0x4B00, kUiRight = 0x4D00;

// The focus as an index of `list`, -1 when it is none of them.
int focusIn(const std::vector<Button>& list) {
    const int f = ui().focus;
    return f >= 0 && size_t(f) < list.size() ? f : -1;
}

// Summed in 64 bits so a large delta cannot overflow before the clamp.
void movePointer(int64_t dx, int64_t dy) {
    UiState& s = ui();
    s.x = int32_t(std::clamp<int64_t>(s.x + dx, kPointerX0, kPointerX1));
    s.y = int32_t(std::clamp<int64_t>(s.y + dy, kPointerY0, kPointerY1));
}

}  // namespace

UiState& ui() {
    static UiState state;
    return state;
}

const Button* uiFocused(const std::vector<Button>& list) {
    const int f = focusIn(list);
    return f < 0 ? nullptr : &list[size_t(f)];
}

int uiButtonHitTest(const std::vector<Button>& list) {
    const UiState& s = ui();
    cursorSetSight(true);
    // While a press counts down the focus is kept even if the pointer has left the button, so the
    // release still fires the button that was pressed.
    if (s.pressCountdown != 0) {
        const int f = focusIn(list);
        if (f < 0) cursorSetSight(false);
        return f;
    }
    for (size_t i = 0; i < list.size(); ++i) {
        const Button& b = list[i];
        // Only buttons with kActive set and kDisabled clear can be hit. The first match in list
        // order wins. With y = 10 and h = 16, rows 10 to 23 hit.
        if ((b.flags & (Button::kActive | Button::kDisabled)) != Button::kActive) continue;
        // The bottom two rows are the bevel's shadow, not the button.
        if (s.x >= b.x && s.x < b.x + b.w && s.y >= b.y && s.y < b.y + b.h - 2) return int(i);
    }
    cursorSetSight(false);
    return -1;
}

void uiCursorMove(int dx, int dy) { movePointer(dx, dy); }

bool uiPointerUpdate(int dx, int dy, const std::vector<Button>& list) {
    const bool hadFocus = focusIn(list) >= 0;
    movePointer(dx, dy);
    UiState& s = ui();
    s.focus = uiButtonHitTest(list);
    // True only on the frame the focus is lost while a press is held.
    return hadFocus && s.focus < 0 && s.held != 0;
}

bool uiButtonPress(int key) {
    UiState& s = ui();
    if (s.focus < 0 || key == kUiEnter) return false;
    // Only the first press of a hold reports true; auto-repeats return false.
    const bool started = s.held == 0;
    s.held = 1;
    return started;
}

void uiButtonRelease(int key) {
    UiState& s = ui();
    if (s.focus < 0) {
        s.held = 0;
        s.pressCountdown = 0;
        return;
    }
    // An auto-repeating Enter keeps the press held.
    if (key == kUiEnter) return;
    // A release without a held press leaves the countdown as it is.
    if (s.held) s.pressCountdown = kUiReleaseFrames;
    s.held = 0;
}

void uiCursorToButton(const Button& b) {
    UiState& s = ui();
    // Centred across the button and four rows above its bottom, inside the hit area. Clearing the
    // press state drops any pending fire.
    s.x = std::clamp(b.x + (b.w >> 1), kPointerX0, kPointerX1);
    s.y = std::clamp(b.y + b.h - 4, kPointerY0, kPointerY1);
    s.held = 0;
    s.pressCountdown = 0;
    cursorSetSight(true);
}

bool uiMenuArrowKeys(int key, const std::vector<Button>& list) {
    switch (key) {
        // Steps are 5 pixels vertically and 8 horizontally.
        case kUiUp: movePointer(0, -5); break;
        case kUiDown: movePointer(0, 5); break;
        case kUiLeft: movePointer(-8, 0); break;
        case kUiRight: movePointer(8, 0); break;
        default: return false;
    }
    ui().focus = uiButtonHitTest(list);
    return true;
}

}  // namespace mt::game
