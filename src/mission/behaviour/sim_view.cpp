// The simulation's view mode and the insertion prologue as the rest of the
// mission calls them (the map orders, reinsertion): the same steps the
// simulation takes itself, hook calls included.
#include "mission/behaviour/services.h"
#include "mission/behaviour/sim_internal.h"

namespace mt::game::mission {

void simSetViewMode(int mode) { simChangeViewMode(mode); }

void misStartInsertion() { simStartInsertion(); }

}  // namespace mt::game::mission
