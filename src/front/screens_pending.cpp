// STAND-INS for the screens not built yet. Each warns and answers 1 (back),
// so the flow returns to the main menu (or, in a mission given on the
// command line, goes on without the screen). A screen's own file replaces
// its line here when it is built.
#include "front/screens.h"
#include "platform/base/log.h"

namespace mt::game::front {
namespace {

int pendingScreen(const char* name) {
    logWarn("%s screen: not built yet, going back", name);
    return 1;
}

}  // namespace

int briefingScreen() { return pendingScreen("briefing"); }

}  // namespace mt::game::front
