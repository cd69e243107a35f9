// The modern-gameplay rules of the enhanced preset.
#include "mission/behaviour/services.h"

namespace mt::game::mission {

// Bump detours stand in until the enhanced rules exist: units keep the
// headings the movement gives them.
void modernDetourUpdate(Unit*) {}
void modernNoteBounce(Unit*, const WorldObject*) {}

}  // namespace mt::game::mission
