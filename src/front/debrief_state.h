#pragma once
// The debrief's state, shared by its loop and keys (debrief.cpp), its
// replay of the officer's account (debrief_replay.cpp) and its drawing
// (debrief_view.cpp). The buttons live for the process; the rest is set up
// on each visit.
#include <cstdint>
#include <string>
#include <vector>

#include "campaign/common/sprite_set.h"
#include "campaign/ui/buttons.h"
#include "front/hooks.h"
#include "mission/world/records.h"

namespace mt::game::front {

// The map view's rectangle on the page.
constexpr int16_t kDebriefViewX = 116, kDebriefViewY = 28, kDebriefViewW = 128, kDebriefViewH = 112;

enum class DebriefPage : uint8_t {
    Main = 0,
    Replay = 1,
    Report = 2,
    Historic = 3,
};

struct DebriefState {
    std::vector<Button> buttons;         // loaded on the first visit
    SpriteSet camp;                      // "camp": the area's camp pictures
    std::vector<std::string> text;       // the mission's text lines
    std::vector<std::string> historic;   // the historic text's lines
    std::vector<uint8_t> clipping;       // the historic clipping picture
    hooks::View view;                    // the map view's camera
    Vec3 leaderPos;                      // the squad leader in the rebuilt world: the camera's target
    int score = 0;                       // the mission's points, 0 when negative
    int32_t timer = 0;                   // game time of the last replay line or return to the main page
    int line = 0;                        // next replay line 0..7
    DebriefPage page = DebriefPage::Main;
    bool done = false;
    bool hasHistoric = false;
    int musicPiece = 0;  // 0 won, 1 lost, 2 the leader fell
};

DebriefState& debriefState();
// Forgets the buttons, for tests that need a first visit.
void debriefReset();

// The replay's next line into the message queue.
void debriefNextLine();
// 2 when the leader fell in this mission (and had flown 23 or fewer),
// else 0 won, 1 lost.
int debriefMusicPiece(int score);
// The speech after the debrief, or -1 for none.
int debriefSpeechKind(int musicPiece);
// One frame of the screen, up to the pointer; the caller presents it.
void debriefDraw();

}  // namespace mt::game::front
