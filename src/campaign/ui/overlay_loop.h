#pragma once
// What the overlays' own loops share.
namespace mt::game {

// A pass without a key: the system's idle, then the game time advanced.
void overlayIdle();

}  // namespace mt::game
