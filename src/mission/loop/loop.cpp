// STAND-IN until the mission loop is built: no mission can be played yet.
// run reports a mission that did not start, so the callers take their
// not-started road; unload has nothing to shut down. The real loop replaces
// this file with the same three functions.
#include "mission/loop/loop.h"

#include "platform/base/log.h"

namespace mt::game::mission {

bool run() {
    logWarn("mission loop: not built yet, the mission does not start");
    return false;
}

void unload() {}

bool lastRunStarted() { return false; }

}  // namespace mt::game::mission
