#include "mission/behaviour/services.h"

namespace mt::game::mission {

// The support craft keep everything in the mission state.
void craftReset() {}

void evtTeamSetMoverFlags(Team* team, uint8_t flags) {
    if (!team) return;
    for (Unit* u : team->members) {
        if (!u) break;
        if (u->mover) u->mover->flags |= flags;
    }
}

}  // namespace mt::game::mission
