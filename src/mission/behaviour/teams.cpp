#include "mission/behaviour/services.h"

namespace mt::game::mission {

// The team command executor keeps everything in the mission state.
void teamsReset() {}

}  // namespace mt::game::mission
