#pragma once
// The camp scenes before the insertion and after the extraction: their state
// and the steps the scene loop (cutscene.cpp) is made of, apart so that tests
// and the fuzzers can drive a step alone. The buttons live for the process;
// the rest is set up on each visit.
#include <cstdint>
#include <string>
#include <vector>

#include "campaign/ui/buttons.h"
#include "front/hooks.h"

namespace mt::game::front {

struct SceneState {
    std::vector<Button> buttons;  // focus and press only: never drawn
    hooks::View view;
    int32_t angle = 0;  // the watching camera's heading, 2880 to a turn
    int32_t zoom = 0;   // its distance in world units, 96..900
    int32_t start = 0;  // game time the end test measures from
    bool done = false;
    bool musicStarted = false;
    int sequence = 0;  // the music's sequence
};

SceneState& sceneState();
// Forgets the buttons, for tests that need a first visit.
void sceneReset();

// The two lines of the caption: the time, mission and date, then the place.
std::string sceneDateLine();
std::string scenePlaceLine();
// Queues both.
void sceneQueueCaption();
// One frame's key and pointer motion: 2 to go on, 0 quit.
int sceneHandleInput(int key, int dx, int dy);

}  // namespace mt::game::front
