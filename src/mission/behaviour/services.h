#pragma once
// What the mission world calls in the mission's behaviour: the narrow
// interface through which building, spawning, movement, the map orders and
// the mission-state reset reach it, and the hooks through which the
// simulation calls out. Everything else of the behaviour stays behind it.
#include <cstdint>
#include <functional>
#include <vector>

#include "mission/behaviour/records.h"

namespace mt::game::mission {

// The simulation's calls out to its host; an empty member is skipped.
struct SimHooks {
    std::function<void(int)> onViewModeChange;  // before a new view mode is stored
    std::function<void(int)> onViewModeStored;  // after it is stored
    std::function<void()> onTimeCompressionOffA;
    std::function<void()> onTimeCompressionOffB;  // right after A
    std::function<bool(int16_t)> isMissionWon;    // given the mission points
    std::function<void()> publishResults;
};

// Mission-state reset, in this order after the new state is installed.
void combatReset();  // every shot slot free, the player's fire target cleared
void aiReset();
void teamsReset();
void craftReset();

// Team orders and minds.
void aiGroupOrdersReset(Team* team);
void aiGroupOrdersFromMission(Team* team, const MtmTeam* record, int slot, int firstMissionFileTeam);
void aiMindAttach(Unit* unit, Team* team);
bool aiMindHasContacts(const Brain* mind);
void evtTeamSnapFormation(int teamIndex);
void evtTeamSetMoverFlags(Team* team, uint8_t flags);
bool evtTeamIsEngaged(int team);

// Combat.
int medWoundLevel(const Status* status);  // 0..2
void combatRandomWound(Unit* unit);
void unit1UseTool();
void fxPhantomExplosion(Unit* unit);
void wldHideHighlight(WorldObject* object);

// Effect pools.
Obj3D* fxPoolAlloc(const std::vector<Obj3D*>& pool);
void fxMarkersHide(bool hide);

// Enhanced rules and the air strike.
void modernDetourUpdate(Unit* unit);
void modernNoteBounce(Unit* unit, const WorldObject* object);
void modernSpawnPhantomFlight(int x, int z);
int modernPhantomFlightUnits();  // the units it spawns: none unless the enhanced rules are on
bool modernIsPhantomGroup(int team);
int modernPhantomStrikeOrder();  // 25 ordered, -1 refused or off

// The simulation's view and insertion.
void simSetViewMode(int mode);
void misStartInsertion();

}  // namespace mt::game::mission
