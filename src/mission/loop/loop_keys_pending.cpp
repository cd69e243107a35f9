// STAND-IN until the mission keys are built: the clock operations as the
// loop needs them and key handlers that take nothing. The real keys replace
// this file and its header.
#include "mission/loop/loop_frame.h"
#include "mission/loop/loop_keys_pending.h"
#include "mission/loop/loop_state.h"
#include "mission/world/state.h"
#include "platform/ticker.h"

namespace mt::game::mission::loop {

void clkSave() { ls().savedClock = ms()->clock; }

void clkRestore() {
    LoopState& s = ls();
    if (s.savedClock == -1) return;
    ms()->clock = s.savedClock;
    s.clockBase = engine::ticker().ticks - s.savedClock;
    s.savedClock = -1;
}

void clkResyncRaw() { ls().clockBase = engine::ticker().ticks - ms()->clock; }

void clkReset() {
    LoopState& s = ls();
    s.clockBase = engine::ticker().ticks;
    ms()->clock = 0;
    ms()->frameDelta = 1;
    s.savedClock = -1;
}

int clkRawTicks() { return engine::ticker().ticks - ls().clockBase; }

bool cmdOrderKeys(int) { return false; }
void fieldViewKeys(int, int, int) {}
void fieldViewWheelZoom(int) {}
void mapScreenKeys(int, int, int) {}
void insertKeys(int, int, int) {}
void mapWheelZoom(int) {}

}  // namespace mt::game::mission::loop
