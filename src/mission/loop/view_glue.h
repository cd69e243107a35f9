#pragma once
// State of the mission's render glue, kept between frames of one mission.
#include "mission/world/records.h"

namespace mt::game::mission::loop {

struct ViewGlue {
    Obj3D* vegPoolMark = nullptr;     // first scattered object as last handed to the renderer
    bool renderStatusWarned = false;  // a short frame was reported this mission
};

ViewGlue& viewGlue();

}  // namespace mt::game::mission::loop
