#pragma once
// Where a mission meets the campaign. Before it, the set-up gathers what the
// mission needs from the campaign and the game-flow state; applying it
// replaces the mission state. At its end the results go back: casualties
// into the roster, statistics and the tally into the campaign's records, and
// the squad's outcome to the scorer, whose points the mission reads back.
#include "mission/behaviour/services.h"
#include "mission/world/records.h"

namespace mt::game::mission {

MissionSetup missionSetupFromCampaign();
// Loads the game data, resets the mission state and copies the set-up in,
// with its roster lookup.
void applySetup(const MissionSetup& setup);
// The mission-won test and the results publisher; the view and
// time-compression hooks are left as they are.
void addCampaignHooks(SimHooks& hooks);
void publishMissionResults();
void copyMissionStats();

// Whether objective i (0..2) counts as achieved when the mission ends.
bool objectiveCompletedAtEnd(int i);

}  // namespace mt::game::mission
