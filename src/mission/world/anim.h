#pragma once
// Sprite animation of the units drawn as billboards: the posture they are
// drawn in, the sequence being played and the one it settles into, on each
// unit's own animation clock. The billboards pick the frames of a sequence;
// here only the sequences and their timing are kept.
#include "mission/world/records.h"

namespace mt::game::mission {

// Anim::sequence values; 20 and above are set directly by the caller.
enum class AnimSeq : int16_t {
    Stand = 0,
    Crouch = 1,
    Prone = 2,
    Dead = 3,
    StandToCrouch = 4,
    CrouchToStand = 5,
    StandToProne = 6,
    CrouchToProne = 7,
    GetUp = 8,  // prone to standing or crouching
    FallFromStand = 9,
    StandThrow = 12,
    FallFromLow = 13,  // from crouching or prone
    CrouchThrow = 15,
    ProneThrow = 19,
};

// Anim::posture values, also the requests 0..3 of sprSetAnim.
enum class AnimPosture : int16_t { Stand = 0, Crouch = 1, Prone = 2, Dead = 3 };

// A fresh record for a unit that has one: its class, the mission clock as
// its birth, standing, and a random animation clock 0..255 (one draw).
void sprInitUnitAnim(Unit* unit, int unitClass);
// Asks for a posture change (0..3), an action (9, 11..19) or a sequence set
// outright (4..8, 10, 20 and above); a request the posture does not allow
// changes nothing.
void sprSetAnim(Unit* unit, int request);
// The throw of the unit's posture; nothing for the dead.
void sprStartThrowAnim(Unit* unit);
// Once a frame for every drawn unit: 1 while a transition plays, 0 settled.
int sprUpdateAnim(Unit* unit);
// Once a simulation frame: every soldier team member's clock moves on by
// the frame delta (craft keep theirs).
void sprAdvanceAnimClocks();

}  // namespace mt::game::mission
