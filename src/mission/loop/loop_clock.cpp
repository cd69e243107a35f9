#include "mission/loop/clock.h"

#include "mission/loop/loop_state.h"
#include "mission/world/state.h"
#include "platform/ticker.h"

namespace mt::game::mission::loop {

// The original kept one saved clock: an inner save (the pause inside the
// frozen map) overwrote the map's and its restore dropped it, so the time
// spent in the map ran into the mission. Here only the outermost save and
// restore count.
void clkSave() {
    LoopState& l = ls();
    if (l.clockSaves++ == 0) l.savedClock = ms()->clock;
}

void clkRestore() {
    LoopState& l = ls();
    if (l.clockSaves <= 0 || --l.clockSaves > 0) return;
    if (l.savedClock == -1) return;
    ms()->clock = l.savedClock;
    l.clockBase = engine::ticker().ticks - l.savedClock;
    l.savedClock = -1;
}

void clkResyncRaw() { ls().clockBase = engine::ticker().ticks - ms()->clock; }

void clkReset() {
    LoopState& l = ls();
    l.clockBase = engine::ticker().ticks;
    ms()->clock = 0;
    ms()->frameDelta = 1;
    l.savedClock = -1;
    l.clockSaves = 0;
}

int32_t clkRawTicks() { return engine::ticker().ticks - ls().clockBase; }

bool clkSaved() { return ls().clockSaves > 0; }

}  // namespace mt::game::mission::loop
