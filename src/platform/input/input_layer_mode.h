#pragma once
// What the game is reading input for: the mission's 3D view, a menu screen or
// the mission map. It decides repeat rates, motion scaling, whether vertical
// travel types Up/Down and whether Space reaches the game.
#include <cstdint>

namespace mt::engine {

enum class InputMode : int32_t { Action = 0, Menu = 1, Map = 2 };

}  // namespace mt::engine
