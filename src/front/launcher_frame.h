#pragma once
// What the start menu and its Setup and Controller pages share: the frame
// around a page (the start menu's picture, the help line in its bevelled
// box, the buttons, the pointer), one frame's input under the buttons' press
// protocol, and the writing of "zuveride.cfg".
#include <string>
#include <vector>

#include "campaign/ui/buttons.h"

namespace mt::game {

namespace launcher {
constexpr int kEnter = 0x000D;
constexpr int kEsc = 0x001B;
constexpr int kBackspace = 0x0008;
constexpr int kAltX = 0x2D00;
constexpr int kDel = 0x5300;
}  // namespace launcher

// The start menu's palette and picture on cleared pages, fade level 0; the
// pages draw over the same picture.
void launcherOpenPicture();

// Entering a page: the repeat timers restarted, the keyboard flushed, menu input.
void launcherInputReset();

// The first half of a frame: the fade step, the frame limiter, the picture.
void launcherFrameBegin();
// The help line, centred in its bevelled box at the foot of the page.
void drawHelp(const std::string& text);
// The last half: the buttons, the pointer, the page shown, the game time.
void launcherFrameEnd(const std::vector<Button>& buttons);

// One frame's input for a page of `buttons`, `key` being the key read this
// frame (0: none): the pointer's motion, the press protocol's release step
// and countdown, the arrows moving the pointer, Enter pressing the focused
// button. Answers the key the page itself handles: the focused button's key
// when its countdown ran out (the frame's own key is then dropped), else
// `key`, or 0 when the protocol took it.
int launcherInput(int key, const std::vector<Button>& buttons);

// Writes the whole settings record to "zuveride.cfg". The pages go on when
// that fails, so the failure is logged here with the file's name and told
// on screen, every time.
bool saveLauncherSettings();
// A "zuveride.cfg" that stood but could not be read at start (a link whose
// target is gone, no permission, a folder), told on screen once a run.
void tellSettingsReadFault();

}  // namespace mt::game
