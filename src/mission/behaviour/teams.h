#pragma once
// The team command executor, split teams, search, formations and the
// player's speed keys.
#include "mission/behaviour/records.h"

namespace mt::game::mission {

void evtExecuteAiCommands();         // every frame
void evtSplitTeamsUpdate();          // every 1024 ticks
void evtAnnounceMedicAssignments();  // every frame
void evtTeamFormationUpdate(int teamSlot);
// Whether the unit's place is its buddy's business this frame.
bool evtFollowBuddy(Unit* partner, Unit* unit);
// Degrees a halted follower watches along, given the leader's heading in degrees.
int evtMemberWatchHeading(int leaderHeading, int member, const Team* team);
// A searcher's next destination (flag: the search's 1024-tick step).
void evtSearchMemberStep(Team* team, Unit* member, Unit* leader, bool step, int index);
// Searches the current search record's person.
void evtSearchBody();
// Ends a search, adds its counters to the mission's totals and reports them.
void evtSearchEndReport();
// The player's speed keys: up (> 0), down (< 0) or stop (0).
void evtPlayerSpeedStep(int direction);
// The handcuffs: true when the player's soldier took his target prisoner.
bool evtTakePrisonerPhk();
// Starts a search by the team; false when one runs already.
bool evtSearchBegin(Team* team);
// Distance units to the nearest person the unit may search, 300 for none within 300.
int evtFindNearestSearchable(Unit* unit, bool setPoint);

}  // namespace mt::game::mission
