#pragma once
// What the simulation's files share: the installed hooks and the steps the
// simulation takes itself with the same effect as its public calls.
#include <cstdint>
#include <functional>

#include "mission/behaviour/services.h"

namespace mt::game::mission {

SimHooks& simHooks();
// The vegetation refresh, when installed; true forces a re-scatter.
void simVegetation(bool forced);
void simVegetationReset();

// A view-mode change with its hook calls (simSetViewMode's twin).
void simChangeViewMode(int mode);
// The insertion prologue (misStartInsertion's twin).
void simStartInsertion();

// The closing theme of the extraction, first match: the point man dead,
// the mission won, still under fire, at most one of the squad dead, else
// heavy losses.
constexpr int kTrackFewLost = 6;
constexpr int kTrackWon = 7;
constexpr int kTrackHeavyLosses = 8;
constexpr int kTrackPointManDead = 9;
constexpr int kTrackUnderFire = 10;
int simClosingTrack();

// A mission start's steps after its world is built (the time of day on):
// simInit runs them; a fuzz entry point that builds a world its own way too.
void simStartBuilt();

// The ticks from a stamp to the clock as the 16-bit job-elapsed value,
// saturated rather than wrapped.
int16_t simElapsedSince(int32_t stamp);

}  // namespace mt::game::mission
