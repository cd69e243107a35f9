#pragma once
// The Setup page's options: fifteen buttons whose labels show the settings'
// values (rebuilt after every change), and the change each option's key
// makes with the help line it leaves behind.
#include <vector>

#include "campaign/ui/buttons.h"
#include "platform/base/settings.h"

namespace mt::game {

// The fourteen options in two columns and "Back" (Esc).
std::vector<Button> setupButtons(const Settings& s);

// Applies the change of option `key` ('a'..'n') to `s`. Answers the help line
// to show after it, or null when `key` names no option.
const char* setupChange(int key, Settings& s);

}  // namespace mt::game
