// Stands in until the AI pass exists: teams keep the orders they were
// spawned with and push no commands. The file goes whole when the real
// bodies come.
#include "mission/behaviour/ai.h"

namespace mt::game::mission {

void aiInit() {}
void aiUpdate(int) {}
void aiShutdown() {}
void aiMemberDeactivate(Unit*) {}
int aiFindReserveGroup() { return -1; }
void aiGroupDeploy(Team*, const Vec3*) {}

}  // namespace mt::game::mission
