/*
 * Keeps the process-wide fire target in a function-local static, resets it together with every
 * shot slot, and clears a world object's probe highlight.
 */
#include "mission/behaviour/combat.h"

#include "mission/behaviour/services.h"
#include "mission/world/state.h"
#include "mission/world/wquery.h"

namespace mt::game::mission {

FireTarget& fireTarget() {
    static FireTarget target;
    return target;
}

void combatReset() {
    for (ShotRec& s : ms()->shots) s.free = 1;
    fireTarget() = FireTarget{};
}

void wldHideHighlight(WorldObject* object) {
    if (!object || !object->body) return;
    object->body->flags &= uint16_t(~kObjProbe);
    if (object->type == kTypeTrap) object->body->pitch = 1;  // sprung
}

}  // namespace mt::game::mission
