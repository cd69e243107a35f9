#pragma once
// A mission from its two files, and what decides how it ends.
//
// msnLoad reads the ".mci" control file (times, world, insertion and
// extraction, support craft, three objectives, team count) and the ".mtm"
// team records into the mission state; msnBuildWorld then populates the
// loaded world with the squad, its craft, every team of the file and the
// hidden grenadier; mapInitMarkers sets the map points. A mission start runs
// them in this order:
//
//   resetMission(); msnLoad(n);
//   worldBegin(); wldLoad(ms()->worldNumber); fxCreatePools();
//   msnBuildWorld(); worldEnd(); misScanSpecials(); mapInitMarkers();
//
// While the mission runs, the objectives are checked against the squad's
// leader; at its end msnTallyCasualties merges the split squad back and
// counts the dead, the wounded and the minutes. Positions are world units,
// spawn points distance units (256 world units).
#include <array>
#include <cstdint>
#include <span>

#include "mission/world/mission_file_decode.h"
#include "mission/world/records.h"
#include "render/world.h"

namespace mt::game::mission {

// Where the names and numbers come from (data-segment offsets).
constexpr uint16_t kMciExtensionText = 0x39C2;      // 14786: ".mci"
constexpr uint16_t kMtmExtensionText = 0x39C7;      // 14791: ".mtm"
constexpr uint16_t kSoldierMagazineWords = 0x134E;  // 4942: a mission soldier's magazines, a word an era
constexpr uint16_t kCraftMagazineWords = 0x1356;    // 4950: a craft weapon's magazines, a word an era

constexpr int kMissionCount = 80;  // missions 0..79
constexpr int kNoPickupCraft = 4;  // the extraction kind when no craft takes the squad out

// Reads mission 0..79's files into the mission state. False, with an error
// line naming the file, when the ".mci" is missing or not 374 bytes, the
// ".mtm" missing or over 1631 bytes, or the number names no mission; the
// state then holds only the mission number.
bool msnLoad(int mission);
// Populates the loaded world; returns the extraction kind (the pick-up
// craft's TeamType, kNoPickupCraft without one).
int msnBuildWorld();
// The nodes of the render world's object block that fxCreatePools and
// msnBuildWorld add for a mission's files at a difficulty: the effect pools
// and every unit's body. Counted from the files before anything is built,
// so that a mission the block cannot hold is refused rather than ended
// with "Not enough memory.".
render::BlockUse msnObjectUse(const MciFile& mci, std::span<const MtmTeam> teams,
                              const std::array<int16_t, 8>& difficulty);
// The nine map points from the mission file.
void mapInitMarkers();

// Spawners; x and z in distance units. Each team takes the first free slot.
Team* entSpawnZuveRide();                   // the squad, at the insertion point
Team* entSpawnMtmTeam(MtmTeam& record);     // writes back the member count it spawned
Team* entSpawnInsertionCraft(int type, int x, int z);  // null for an unknown type
Team* entSpawnSupportCraft(int type, int x, int z);    // null for an unknown type
Team* entSpawnHiddenGrenadier();
// Moves the body n distance units straight away from objective 1, and makes
// that its destination.
void entUnitPushBackFromObjective(Unit* unit, int n);
// Turns the body toward objective 1; returns the new body heading (0 without a body).
int entUnitFaceObjective(Unit* unit);

// Objectives (i = 0..2). 1 when objective i was completed by this call: it
// is marked done, its text is shown and the leader signals; else 0.
int msnCheckObjective(int i);
void msnCheckObjectives();
bool msnIsObjectiveStructure(const WorldObject* object);  // the target of one of kind 3 or above
bool msnIsObjectiveTeam(const Team* team);                // the target team of any objective
int msnObjectiveDemoWeapon(int i);                        // 12 for a demolition objective, else -1
// Kind 2 or 6: a target team's slot; kind 3: a target structure's index in
// worldObjects(). With `near`, only a living team or standing structure
// below 24000 distance units from it counts. -1 when none.
int msnFindObjectiveTarget(int kind, const Vec3* near);
// The special flags, and the enemies standing in water marked.
void misScanSpecials();
void entMarkEnemiesOnStructures();

// Statistics over every team of a kind (listed members only).
int statCountDead(TeamType kind);
int statCountWounded(TeamType kind);
int statCountCapturedEnemies();
bool statNoCraftLost();  // only the dead bit counts
// The end-of-mission tally; returns the extraction kind.
int msnTallyCasualties();

}  // namespace mt::game::mission
