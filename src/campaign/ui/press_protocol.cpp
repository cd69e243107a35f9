// The press protocol's shared steps.
#include "campaign/ui/press_protocol.h"

namespace mt::game {

PressSteps uiPressSteps(const std::vector<Button>& list, int key, int dx, int dy, const bool& done,
                        const std::function<int(int key)>& handle) {
    PressSteps p;
    if (dx != 0 || dy != 0) p.slid = uiPointerUpdate(dx, dy, list);
    uiButtonRelease(key);
    UiState& s = ui();
    if (s.pressCountdown == 0) return p;
    --s.pressCountdown;
    if (s.pressCountdown != 0) return p;
    const Button* b = uiFocused(list);
    if (!b) return p;
    const int buttonKey = b->key;  // the handler may reload or change the list
    p.fired = true;
    p.answer = handle(buttonKey);
    p.ended = done;
    return p;
}

}  // namespace mt::game
