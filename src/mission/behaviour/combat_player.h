#pragma once
// What the player's keys and the headless simulation do with the point man:
// targeting, firing, posture and turning.
#include "mission/behaviour/records.h"

namespace mt::game::mission {

// The per-frame target and aim-point update; force (non-zero) re-targets now.
void playerViewPrologue(int force);
void playerFire();
// 0 stand, 1 crouch, 2 prone; without force nothing while the point man is dead.
void playerSetPosture(int posture, bool force);

// Turns the unit's body by whole degrees (nothing for the dead) and tells
// the view's heading-turn hook, in eighths of a degree.
void unitTurn(Unit* unit, int degrees);
void playerTurn(int degrees);  // the point man
using ViewHeadingTurnHook = void (*)(int eighths);
void setViewHeadingTurnHook(ViewHeadingTurnHook hook);  // null removes it

}  // namespace mt::game::mission
