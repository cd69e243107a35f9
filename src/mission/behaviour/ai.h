#pragma once
// Team AI: scripts, the AI pass and the mission's start and end of it.
#include "mission/behaviour/records.h"

namespace mt::game::mission {

void aiInit();          // mission start
void aiUpdate(int dt);  // every 320 ticks, with the ticks since the last pass
void aiShutdown();
// A killed unit's mind stops (the player's soldier has none).
void aiMemberDeactivate(Unit* unit);
// The first waiting VC or NVA team from the mission file's on; -1 none.
int aiFindReserveGroup();
// Brings a waiting team into play at the point (near the player's soldier for null).
void aiGroupDeploy(Team* team, const Vec3* at);

}  // namespace mt::game::mission
