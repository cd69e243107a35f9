#pragma once
// The start menu: before the game starts the player chooses the preset
// (Original or Enhanced), opens the Setup page of display, enhancement and
// sound options or the Controller page, or quits. It is the port's own
// screen, drawn with the front-end widgets over the original menu picture,
// and it runs before the sound service exists, so it is silent.
namespace mt::game {

// True when a preset was chosen ("zuveride.cfg" is written first and the
// game starts), false when the player quit.
bool runLauncher();

}  // namespace mt::game
