// The overlays' key read and idle step.
#include "campaign/ui/dialogs.h"
#include "campaign/ui/overlay_loop.h"
#include "platform/input/controller.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/system.h"
#include "platform/ticker.h"

namespace mt::game {

int pollBiosKey() {
    sys().pump();
    // Scripted keys come as they are, not reduced.
    if (const int k = front::scriptedBiosKey()) return k;
    engine::controller().pump(engine::input().mode);
    Input& in = sys().input;
    if (in.queued() == 0) return 0;
    // Unlike the input layer's poll, Ctrl+H is reduced too: in a field it is
    // a Backspace, as it was on the BIOS.
    const uint16_t code = in.readKey();
    return (code & 0xFF) ? (code & 0xFF) : code;
}

void overlayIdle() {
    sys().idle();
    engine::ticker().updateGameTime();
}

}  // namespace mt::game
