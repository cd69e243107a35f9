#pragma once
// Unit movement: the movers of walking, running, crawling and flying units.
#include "mission/world/records.h"

namespace mt::game::mission {

// Movement keeps no state outside the mission state; the reset has nothing to do.
void peopleReset();

}  // namespace mt::game::mission
