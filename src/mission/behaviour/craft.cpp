#include "mission/behaviour/services.h"

namespace mt::game::mission {

// The support craft keep everything in the mission state.
void craftReset() {}

}  // namespace mt::game::mission
