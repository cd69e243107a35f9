#include "mission/behaviour/services.h"

namespace mt::game::mission {

// The team command executor keeps everything in the mission state.
void teamsReset() {}

// Stands in until the formations exist: members stay where they were spawned.
void evtTeamSnapFormation(int) {}

}  // namespace mt::game::mission
