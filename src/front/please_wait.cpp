// The please-wait panel before a mission.
#include "front/please_wait.h"

#include <cstdint>

#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/palette_fade.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

constexpr uint16_t kPleaseWaitText = 1641;
constexpr int32_t kPleaseWaitDelay = 384;

}  // namespace

// Requests the fade, waits kPleaseWaitDelay on the ticker, then draws the image's text in a 104x16
// panel at (100,90) and presents it once. Nothing here clears it afterwards.
void showPleaseWait() {
    engine::Ticker& clock = engine::ticker();
    engine::paletteFade().request(0, clock.elapsed);
    clock.wait(kPleaseWaitDelay);
    const std::string text = exe().dgString(kPleaseWaitText);
    uiDrawTextPanel(text.c_str(), 100, 90, 104, 16);
    present();
}

}  // namespace mt::game::front
