#pragma once
// Support craft, the extraction pick-up, ambient flyers and engine sounds.
#include "mission/behaviour/records.h"

namespace mt::game::mission {

void evtUpdateSupportCraft();      // every frame
void evtUpdateExtractionPickup();  // every frame
void evtPlayCraftEngineSounds();   // every game minute, and once at mission start
void evtUpdateAmbientFlyer(Obj3D* flyer);

}  // namespace mt::game::mission
