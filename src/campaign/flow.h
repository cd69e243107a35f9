#pragma once
// How the campaign moves between missions: a fresh header for a new
// campaign or a front-end mode, and the record of a finished mission.
#include <cstdint>

namespace mt::game::campaign {

// A new campaign in `slot` led by soldier `leaderId`: campaign, mission and
// score 0, last mission won, no name.
void stateInit(int8_t slot, int16_t leaderId);
// The header for the game-flow mode of g(). Continuing, a new campaign and
// practice also empty the mission log and the best score and owe no
// recruits; the preferred weapons stay in every mode.
void stateResetForMode();
// Records a finished mission for the leader and moves the campaign on by
// the mission flow; nothing when the leader has no roster entry.
void recordMission(int16_t points);

}  // namespace mt::game::campaign
