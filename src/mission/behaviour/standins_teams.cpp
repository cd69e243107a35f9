// Stands in until split teams, search and formations exist: followers stay
// where they are, nobody searches. The file goes whole when the real bodies come.
#include "mission/behaviour/teams.h"

namespace mt::game::mission {

void evtSplitTeamsUpdate() {}
void evtAnnounceMedicAssignments() {}
void evtSearchEndReport() {}
bool evtTakePrisonerPhk() { return false; }
bool evtSearchBegin(Team*) { return false; }
int evtFindNearestSearchable(Unit*, bool) { return 300; }
// The searchers keep their destination.
void evtSearchMemberStep(Team*, Unit*, Unit*, bool, int) {}

}  // namespace mt::game::mission
