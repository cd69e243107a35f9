// Stands in until group combat exists: teams that see the enemy give no
// fire orders, suppression and first aid wait, and waiting teams wait
// (nothing deploys them). The file goes whole when the real bodies come.
#include "mission/behaviour/ai.h"
#include "mission/world/entity.h"

namespace mt::game::mission {

void aiGroupCombat(Team*) {}
void aiGroupSupportFire(Team*) {}
void aiGroupTickSuppression(Team*, int) {}
void aiSquadAutoFirstAid(Team*) {}

bool aiGroupReinforcementTick(Team* team, int) {
    const Unit* leader = team ? team->members[0] : nullptr;
    return leader && leader != player() && leader->mind && !(leader->mind->flags & Brain::kActive);
}

int aiFindReserveGroup() { return -1; }
void aiGroupDeploy(Team*, const Vec3*) {}

}  // namespace mt::game::mission
