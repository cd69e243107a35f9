#pragma once
// The bulletin screen's state, shared by its loop (bull.cpp) and its
// drawing (bull_view.cpp). It lives for the process: the count of visits
// picks each visit's chatter line.
#include <cstdint>
#include <string>
#include <vector>

#include "campaign/common/sprite_set.h"
#include "campaign/text_files.h"
#include "campaign/ui/buttons.h"

namespace mt::game::front {

struct BullState {
    std::vector<Button> buttons;               // loaded on the first visit
    SpriteSet bull;                            // "bull": the scene and the figures
    std::vector<std::string> text;             // the mission's narrative lines
    std::vector<MorvChatterLine> chatter;      // loadout member 2's chatter
    bool hasChatter = false;                   // at least one complete line
    int chatterLine = 0;                       // visits so far
    int variant = 0;                           // figure group 0..2
    int scrollY = 0;                           // -60 x variant
    int animStep = 0;
    int32_t animTime = 0;
    int line = 0;                              // talk step
    int32_t lineTime = 0;                      // game time of the last talk step
    bool talking = false;
    bool done = false;
};

BullState& bullState();
// Clears the page, draws the scene's background and grabs it as the
// screen's picture.
void bullDrawBackground();
// One frame of the screen, up to the pointer; the caller presents it.
void bullDraw();

}  // namespace mt::game::front
