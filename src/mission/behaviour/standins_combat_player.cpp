// Stands in until the player's combat actions exist: the point man neither
// targets, fires nor changes posture. The file goes whole when the real
// bodies come.
#include "mission/behaviour/combat_player.h"

namespace mt::game::mission {

void playerViewPrologue(int) {}
void playerFire() {}
void playerSetPosture(int, bool) {}

}  // namespace mt::game::mission
