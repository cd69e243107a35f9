// Stands in until the enhanced rules' grenade limits exist: every throw is
// allowed, as in the Original preset. The file goes whole when the real
// body comes.
#include "mission/behaviour/modern.h"

namespace mt::game::mission {

bool modernGrenadeAllowed(Unit*, const WeaponNode*, int, bool) { return true; }

}  // namespace mt::game::mission
