#include "mission/behaviour/combat.h"

#include "mission/behaviour/services.h"
#include "mission/world/state.h"

namespace mt::game::mission {

FireTarget& fireTarget() {
    static FireTarget target;
    return target;
}

void combatReset() {
    for (ShotRec& s : ms()->shots) s.free = 1;
    fireTarget() = FireTarget{};
}

}  // namespace mt::game::mission
