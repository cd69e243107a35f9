#pragma once
// The intelligence screen's state, shared by its loop (intel.cpp) and its
// drawing (intel_view.cpp). It lives for the process: the year and mission
// chosen for practice are offered again on the next visit.
#include <cstdint>
#include <string>
#include <vector>

#include "campaign/common/sprite_set.h"
#include "campaign/ui/buttons.h"

namespace mt::game::front {

struct IntelState {
    static constexpr uint8_t kNoChoice = 0xFF;

    std::vector<Button> buttons;     // loaded on the first visit
    std::vector<std::string> text;   // the mission's narrative lines
    SpriteSet map;                   // "map": frame (0, region) the area's map
    bool missionLoaded = false;      // the mission's files were read: its map and objective stand
    int mapIndex = 0;                // the area's region
    int zoom = 0;                    // the map's scale in 1/256, 0..256
    int zoomHold = 0;                // 0 not started or over, -1 growing, 1..2 full-size frames to come
    int textLine = 0;                // narration step
    int32_t textTime = 0;            // game time of the last narration step
    bool done = false;
    uint8_t practiceYear = kNoChoice;  // the practice choice, kept for the next visit
    uint8_t practiceMission = kNoChoice;
};

IntelState& intelState();
// One frame of the screen, up to the pointer; the caller presents it.
void intelDraw();

}  // namespace mt::game::front
