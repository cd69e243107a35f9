#pragma once
// The team command executor, split teams, search, formations and the
// player's speed keys.
namespace mt::game::mission {

void evtExecuteAiCommands();         // every frame
void evtSplitTeamsUpdate();          // every 1024 ticks
void evtAnnounceMedicAssignments();  // every frame
void evtTeamFormationUpdate(int teamSlot);
// Ends a search, adds its counters to the mission's totals and reports them.
void evtSearchEndReport();
// The player's speed keys: up (> 0), down (< 0) or stop (0).
void evtPlayerSpeedStep(int direction);

}  // namespace mt::game::mission
