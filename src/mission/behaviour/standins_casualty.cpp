// Stands in until the casualty rules exist: nobody bleeds. The file goes
// whole when the real bodies come.
#include "mission/behaviour/casualty.h"

namespace mt::game::mission {

void medBleedTick(int) {}

}  // namespace mt::game::mission
