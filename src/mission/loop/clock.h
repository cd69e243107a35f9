#pragma once
// The mission clock: the Ticker's tick count less a base. Where the mission
// must stand still (an overlay, the pause, the frozen map, a confirmation) the
// clock is saved and, when the mission goes on, put back with the base moved
// by the time that passed. Saves nest: the outermost one's clock is kept and
// only the outermost restore puts it back.
#include <cstdint>

namespace mt::game::mission::loop {

void clkSave();
// Nothing when nothing is saved.
void clkRestore();
// After time compression: the raw clock goes on from the compressed one.
void clkResyncRaw();
// Clock 0 from now, frame delta 1, nothing saved.
void clkReset();
int32_t clkRawTicks();
// Whether a clock is saved (the outermost save not yet restored).
bool clkSaved();

}  // namespace mt::game::mission::loop
