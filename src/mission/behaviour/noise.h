#pragma once
// Noises the teams make and hear.
#include "mission/behaviour/records.h"

namespace mt::game::mission {

void noiseUpdate();  // every 1024 ticks
// The noise of a shot, at the shooter.
void noiseFromWeapon(const Unit* shooter, const WeaponNode* weapon);

}  // namespace mt::game::mission
