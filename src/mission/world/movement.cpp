#include "mission/world/movement.h"

namespace mt::game::mission {

void peopleReset() {}

}  // namespace mt::game::mission
