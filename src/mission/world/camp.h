#pragma once
// Scenes of the front end built with the mission world but no simulation:
// the briefing's view of the mission's own world with its population, and
// the base camp where the squad stands beside its craft before an insertion
// and after an extraction. A scene stays in the mission state until the
// next set-up replaces it.
#include "mission/world/records.h"

namespace mt::game::mission {

constexpr uint16_t kCampWorldTable = 12664;  // i16 a scene (the area's camp frame), plus kFirstCampWorld
constexpr int kFirstCampWorld = 28;

// The mission's world, fully populated. False, with the error logged, when
// a mission or world file fails; the state is then as far as it was built.
bool simBuildWorld(const MissionSetup& setup);
// The base-camp world of the scene with the squad and its craft; keeps the
// squad-killed tally and the extraction team of the mission just played.
bool campLoadScene(const MissionSetup& setup, int scene);
// The camp population: the squad and every craft of the mission, standing (state 4).
void campBuildTeams();
// The insertion craft lands and the squad walks off toward it.
void campPlaceAtInsertion();
// The extraction craft lands; the squad's dead stay hidden.
void campPlaceAfterExtraction();

}  // namespace mt::game::mission
