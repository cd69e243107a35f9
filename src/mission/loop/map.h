#pragma once
// The mission's map screen (view modes 1 and 12): the button table, the
// transforms between page and world, and every drawing of the screen. The
// frame order is the view's; keys and hit testing are the map keys'.
#include <cstdint>

#include "mission/world/records.h"

namespace mt::game::mission::loop {

struct MapButton {
    int16_t x = 0, y = 0, w = 0, h = 0;
    int16_t key = 0;
    uint8_t hotKey = 0;
};

constexpr int kMapButtons = 41;
constexpr uint16_t kMapButtonTable = 3060;  // 41 records of 16 bytes

void loadButtons();
const MapButton* mapButtonRect(int i);  // button 0 for i outside 0..40
void mapInit();
void mapSelectTeamHeight();
void mapScreenToWorld(int sx, int sy, int32_t& x, int32_t& z);
bool mapWorldToScreen(const Vec3& p, int& sx, int& sy);
void drawButton(int i);
void drawCross(int x, int y, uint16_t colourWord, bool plus);
struct TeamPage {
    int slots[3] = {0, 0, 0};
    int count = 0;
};
TeamPage modernTeamPage();
void mapDrawTeamList();
void mapDrawOrdersMenu();
void mapDrawRoutes();
void mapDrawMarkers();
void mapDrawInfoPanel();
void mapDrawClock(int x, int y, bool shadow);
// Forgets the buttons (tests).
void mapReset();

}  // namespace mt::game::mission::loop
