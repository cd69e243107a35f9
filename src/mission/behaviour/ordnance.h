#pragma once
// Projectiles in flight and what they set off.
#include "mission/behaviour/records.h"

namespace mt::game::mission {

// Every projectile inactive, its flight record fresh.
void prjResetAll();
// One frame of an active projectile.
void evtUpdateOrdnance(Projectile* projectile);

}  // namespace mt::game::mission
