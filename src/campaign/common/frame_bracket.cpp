// The front-end clock and the bracket around a screen's frame.
#include "campaign/common/common.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "platform/gfx/gfx.h"
#include "platform/input/input_layer.h"
#include "platform/ticker.h"

namespace mt::game::front {

int now() { return engine::ticker().now; }

// Each call spends one redraw frame repainting the background picture, skipping the frame wait and
// the pointer erase; once none are left it waits and erases the pointer.
bool renderBegin() {
    UiState& s = ui();
    if (s.redrawFrames > 0) {
        --s.redrawFrames;
        picBlitToScreen();
        return true;
    }
    engine::ticker().frameLimitWait();
    cursorErase();
    return false;
}

void renderEnd() {
    // The clip goes back to the whole page before the pointer is drawn, whatever clip the screen
    // left set.
    gfx().setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    engine::ticker().frameLimitWait();
    cursorDraw();
}

void mouseRecenter() {
    int dx = 0, dy = 0;
    // The motion read here is dropped; reading it is what discards it.
    engine::input().getMotion(dx, dy);
}

}  // namespace mt::game::front
