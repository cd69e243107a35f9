#pragma once
// The world hooks of the front end: the briefing's and the debrief's map of
// the mission's world, and the base-camp scene before an insertion and after
// an extraction. They build a world without running the mission, tick and
// draw it, and free it again. One flag covers all three kinds of world, so
// a screen leaves its world before the next one builds one. Without the
// renderer's data or the world the enter hooks build nothing, the draw hooks
// fill their rectangle black and the tick does nothing.
#include <cstdint>

#include "mission/world/records.h"

namespace mt::game::front::hooks {

// A view of a front-end screen: the mission's camera without its zoom shift.
struct View {
    int32_t x = 0;  // world units x 256
    int32_t y = 0;  // height, world units x 256
    int32_t z = 0;
    int16_t heading = 0;  // 2880 to a turn
    int16_t pitch = 0;    // -720 looks straight down
    int16_t roll = 0;
    int16_t clipX = 0;  // the view rectangle on the page
    int16_t clipY = 0;
    int16_t clipW = 0;
    int16_t clipH = 0;
};

// Whether a world built here is loaded.
bool worldLoaded();

// The briefing: the mission's world seen from above.
void briefingWorldEnter();
void briefingWorldLeave();
void drawBriefingView(const View& view);

// The debrief: the view centred on the squad's leader, whose position comes
// back in leaderPos before he is moved out of sight. `area` is not used.
void debriefWorldEnter(int area, View& view, Vec3& leaderPos);
void debriefWorldLeave();
void drawDebriefView(const View& view);

// The camp scenes: `scene` is the mission's area.
void campSceneLoad(int scene);
void campScenePlace(bool afterExtraction);
void campSceneLeave();
// Heading (2880 to a turn) and distance (world units) of the watching
// camera; answers the heading as the camera left it, for the next tick.
int campSceneTick(int heading, int distance);
void drawCampView(const View& view, int heading, int distance);

// Forgets the loaded flag without freeing (tests).
void resetForTests();

}  // namespace mt::game::front::hooks
