#pragma once
// What the player's keys and the headless simulation do with the point man:
// targeting, firing and posture (turning: sim.h).
#include "mission/behaviour/records.h"

namespace mt::game::mission {

// The per-frame target and aim-point update; force (non-zero) re-targets now.
void playerViewPrologue(int force);
void playerFire();
// 0 stand, 1 crouch, 2 prone; without force nothing while the point man is dead.
void playerSetPosture(int posture, bool force);

}  // namespace mt::game::mission
