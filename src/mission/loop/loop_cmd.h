#pragma once
// --play-mission: one mission of the campaign table played in the window
// with a practice squad, logged (the squad's loadout, every message shown,
// the result).
#include <functional>
#include <string>
#include <vector>

namespace mt::game::mission {

// 0 after a mission, 1 when it could not start or its save folder could not
// be made, 2 on a usage error.
int playMissionCommand(const std::vector<std::string>& args);

// The please-wait panel shown before the mission; the front end, which
// draws it, installs it at start-up. Empty: nothing is shown.
void setPleaseWaitPanel(std::function<void()> panel);

}  // namespace mt::game::mission
