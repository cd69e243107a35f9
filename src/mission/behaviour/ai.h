#pragma once
// Team AI: scripts, the AI pass and the mission's start and end of it.
namespace mt::game::mission {

void aiInit();          // mission start
void aiUpdate(int dt);  // every 320 ticks, with the ticks since the last pass
void aiShutdown();

}  // namespace mt::game::mission
