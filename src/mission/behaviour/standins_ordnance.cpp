// Stands in until projectiles fly: none is ever active. The file goes whole
// when the real bodies come.
#include "mission/behaviour/ordnance.h"

namespace mt::game::mission {

void prjResetAll() {}
void evtUpdateOrdnance(Projectile*) {}

}  // namespace mt::game::mission
