#pragma once
// The map module's own state: the button table read once for the process
// and the colour of the next label or map text.
#include <array>

#include "mission/loop/map.h"

namespace mt::game::mission::loop {

struct MapState {
    std::array<MapButton, kMapButtons> buttons{};
    bool loaded = false;
    uint8_t textColour = 0;
};

MapState& mapState();

// Text in the 4x6 font at (row, column rounded down to 4) in the map's text colour.
void mapText(int row, int column, const std::string& s);
// Map sizes at the map camera's height: triangle half-size and unit dot radius.
int mapTriangleSize();
int mapDotRadius();

}  // namespace mt::game::mission::loop
