#include "mission/behaviour/services.h"

namespace mt::game::mission {

// Team AI keeps everything in the mission state.
void aiReset() {}

}  // namespace mt::game::mission
