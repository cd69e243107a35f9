// Stands in until hearing exists: nobody hears anything. The file goes
// whole when the real body comes.
#include "mission/behaviour/noise.h"

namespace mt::game::mission {

void noiseUpdate() {}
void noiseFromWeapon(const Unit*, const WeaponNode*) {}

}  // namespace mt::game::mission
