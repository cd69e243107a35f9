// Stands in until the support craft fly: they stay where they were placed,
// silent, and no flyer crosses the sky. The file goes whole when the real
// bodies come.
#include "mission/behaviour/craft.h"

namespace mt::game::mission {

void evtUpdateSupportCraft() {}
void evtUpdateExtractionPickup() {}
void evtPlayCraftEngineSounds() {}
void evtUpdateAmbientFlyer(Obj3D*) {}

}  // namespace mt::game::mission
