#pragma once
// The mission's requests for positional sound effects. Mission code never
// talks to the sound service itself: these calls hand it the mission clock
// and the time-compression state with every request, let the effect follow
// a moving unit, and tell an optional observer of every effect asked for.
#include "mission/world/records.h"

namespace mt::game::mission {

// The parameter every mission effect request passes.
constexpr int kSfxParameter = 1;

// Told of every effect asked for: its id, ticks, fixed position (null for a
// non-positional one) and the channel it got (-1 none). Process-wide, null
// until set.
using SfxObserver = void (*)(int effect, int ticks, const Vec3* position, int result);
void setSfxObserver(SfxObserver observer);

// Plays at `position`, or follows the emitter's body when it has one;
// the channel 0..5, or -1 when nothing plays.
int sfxPlay(int id, int ticks, const Vec3* position, int parameter, const Unit* emitter);
// The radio acknowledgement at the player's unit, 512 ticks.
void sfxRadioAck(int id);
void sfxStopAll();
void sfxStopChannel(int channel);

}  // namespace mt::game::mission
