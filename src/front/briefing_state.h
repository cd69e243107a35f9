#pragma once
// The briefing's state, shared by its loop and keys (briefing.cpp), its
// narration (briefing_steps.cpp), its drawing (briefing_view.cpp) and the
// two clipboards (clipboard_sheets.cpp, clipboard_keys.cpp). The button
// lists live for the process; the rest is set up on each visit.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "campaign/common/sprite_set.h"
#include "campaign/ui/buttons.h"
#include "front/hooks.h"
#include "mission/world/records.h"

namespace mt::game::front {

enum class BriefingMode : uint8_t {
    Main = 0,
    Narration = 1,
    Patrol = 2,
    Marching = 3,
};

struct BriefingState {
    static constexpr int kNoField = -1;

    std::vector<Button> buttons;   // loaded on the first visit
    std::vector<Button> marching;  // the marching order's invisible hotspots
    SpriteSet camp;                // "camp": the area's camp pictures
    std::string area;              // the area's name
    hooks::View view;              // the map view the camera queue drives
    Vec3 leaderPos;                // the opening camera target
    std::array<Vec3, 5> targets{}; // objectives 1..3, the first and second map point
    BriefingMode mode = BriefingMode::Main;
    int step = 0;          // next narration step 0..10, 11 after the last
    int32_t stepTime = 0;  // game time of the last step or return to the main page
    bool done = false;
    int editField = kNoField;  // the marching order's selected loadout byte
    int marchingKey = 0;       // the key that armed the last hotspot press
};

BriefingState& briefingState();
// Forgets the button lists, for tests that need a first visit.
void briefingReset();

// The narration's next step (queues its lines and camera waypoint).
void briefingStep();
// The enemy-strength entry 0..8 of the mission's team count.
int briefingStrengthIndex();
// The main page again, from a clipboard.
void briefingBackToMain();
// One frame of the screen, up to the pointer; the caller presents it.
void briefingDraw();

// A line of a clipboard sheet: where, how and what. The sheets are built as
// lines first so the page and the tests read the same thing.
enum class SheetInk : uint8_t {
    Emboss,    // memo font, colour over two shadows
    Shadow,    // memo font, colour over one shadow
    Tiny,      // the 4x6 font, colour only
    TitleTab,  // the page's title tab
};
struct SheetLine {
    int x = 0;
    int y = 0;
    SheetInk ink = SheetInk::Tiny;
    uint8_t colour = 0;
    uint8_t shadow = 0;
    uint8_t shadow2 = 0;
    std::string text;
    bool operator==(const SheetLine&) const = default;
};

std::vector<SheetLine> patrolOrderLines();
// Recomputes each member's load into his soldier record on the way.
std::vector<SheetLine> marchingOrderLines();
void drawSheet(const std::vector<SheetLine>& lines);

// The marching order's keys; 0 on Alt-X, else 1.
int briefingMarchingInput(int key, int dx, int dy);
// Hotspot f's action for the key that armed its press.
void briefingHotspotAction(int f, int key);

}  // namespace mt::game::front
