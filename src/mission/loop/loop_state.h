#pragma once
// What the mission loop keeps between frames: the three cameras, the one in
// use, the fly-in, watch and team-orbit values, repaint counts and the
// mission clock's base. One instance for the process; the mission start
// resets what it needs and calls viewInitCameras. The front-end camp scenes
// use the same cameras, eye height and map entry.
#include <cstdint>

#include "mission/world/records.h"
#include "render/camera.h"

namespace mt::game::mission::loop {

struct LoopState {
    Camera firstPersonCamera;
    Camera mapCamera;
    Camera outsideCamera;
    Camera* current = nullptr;  // null: nothing is placed or drawn
    int32_t followedTeam = 0;   // the sound listener follows this team's leader
    int32_t flyDistance = 192;
    int16_t flyHeading = 0;
    int32_t watchDistance = 192;
    int16_t watchHeading = 0;
    int32_t enemyTeamOffset = -1;  // from the first mission-file team
    Team* targetTeam = nullptr;
    int32_t savedFieldView = 0;  // 0 or 2, on when the map was entered
    int32_t teamCamDistance = 0;
    int16_t orbitHeading = 0;
    Vec3 viewerPos;
    int32_t sceneRepaintFrames = 0;
    int32_t fullRepaint = 0;  // 2 covers both pages
    bool skipPresent = false;
    int32_t lastRenderResult = 0;
    int32_t blankFrames = 0;
    bool teamNamesOn = false;
    uint8_t mapPointerMode = 0;
    int32_t clockBase = 0;
    int32_t savedClock = -1;
    int32_t clockSaves = 0;  // nesting depth of clkSave
};

LoopState& ls();

}  // namespace mt::game::mission::loop
