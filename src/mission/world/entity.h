#pragma once
// Teams and units of a mission: records taken from the mission state's
// pools and joined to each other, their loadouts and carried items, the
// soldier records of the mission's characters, and the small counting
// questions the rest of the mission asks about them. Units are never
// deleted: a dead unit keeps its records and shows by its status's dead bit.
//
// The team table has 25 slots and one more that is always null, so every
// loop over it may stop at the first empty slot; member lists stop the
// same way at their first empty slot.
#include <cstdint>
#include <functional>
#include <string>

#include "mission/world/records.h"
#include "mission/world/state.h"

namespace mt::game::mission {

// Experience never rises above this.
constexpr int kExperienceCap = 90;

// The player's unit: the squad team's first member, or null.
inline Unit* player() {
    const Team* squad = ms()->teams[0];
    return squad ? squad->members[0] : nullptr;
}
inline bool isDead(const Unit& u) { return u.status && (u.status->wounds & kWoundDead); }

// Flags of entAlloc and entGroupAddUnit: which records a unit gets.
constexpr uint32_t kWithStatus = 1;
constexpr uint32_t kWithMover = 2;
constexpr uint32_t kWithAnim = 4;
constexpr uint32_t kWithMind = 8;  // ent2Alloc and entGroupCreate: the team gets a TeamAi

// Every unit's body: shown, and found by the world's probes.
constexpr uint16_t kUnitBodyFlags = kObjShown | kObjProbe;

// Body models by unit class, named by their data-segment offsets.
constexpr uint16_t kSoldierModel = 0x862A;
constexpr uint16_t kBoatModel = 0x897E;
constexpr uint16_t kBoatVariantModel = 0x8DB0;
constexpr uint16_t kHelicopterModel = 0x726A;
constexpr uint16_t kHelicopterVariantModel = 0xC5B2;
constexpr uint16_t kAircraftModel = 0x992C;

// The characters' record indices that do not come from the mission file.
constexpr int kCivilianRecord = 21;
constexpr int kFriendlyRecord = 22;

// Records, zero-filled, from the pools.
Unit* entAlloc(uint32_t flags);
Team* ent2Alloc(uint32_t flags);

// A team in the first free slot of the table. Fatal "mission: team table
// full" when all 25 are taken.
Team* entGroupCreate(TeamType kind, int formation, int fire, int order, uint32_t flags);
// A unit of the class at (x, z) distance units in the team's first empty
// member slot; with all 8 taken it is created but not listed. Null for a null team.
Unit* entGroupAddUnit(Team* team, uint32_t flags, UnitClass unitClass, int index, int x, int z);

// Personnel: the fixed values of unnamed units, then the soldier's own from
// the roster (classes 0..2) or a character's record (other classes).
void entUnitInitPersonnel(Unit* unit, UnitClass unitClass, int index);
int unitInitBody(Unit* unit, UnitClass unitClass);  // 1, or 0 without unit or status
// The body model of the class (variant: the boat's or helicopter's other
// model), stored in the unit.
const ModelDesc* unitSetClassWord(Unit* unit, UnitClass unitClass, int variant);

// Weapons and items appended to the unit's lists; null for a null unit.
// Type -1 makes an empty node of type 0; a count of -1 is 8.
WeaponNode* entUnitAddWeapon(Unit* unit, int type, int magazines);
ItemNode* entUnitAddItem(Unit* unit, int type, int count);
// Re-initialise a node in place, keeping its link; nothing for null or type -1.
void entWeaponInit(WeaponNode* node, int type, int magazines);
void entItemInit(ItemNode* node, int type, int count);
// The unit's first weapon of the type, or null.
WeaponNode* evtUnitFindWeapon(const Unit* unit, int type);

// A team's route; nothing for a team without TeamAi.
void entAddWaypoint(Team* team, const Vec3& point);
void entClearWaypoints(Team* team);  // the nodes stay in their pool

// Soldier records. The file's entry through the archives; false, with the
// record unchanged, when it is missing or shorter than a record.
bool loadSeFile(const std::string& name, SeRecord& record);
// A mission character's record 0..30 (any other index reads character 0),
// loaded once a mission into the state's cache; null when its file is missing.
SeRecord* npcSeLoad(int index);
void npcSeCacheClear();
// How squad personnel is found; installed anew by every mission set-up.
void setRosterLookup(std::function<RosterEntry*(int)> lookup);
RosterEntry* rosterFind(int index);  // null without a lookup

// Queries (a null argument gives the answer in brackets).
void unitShow(Unit* unit);
// Hides the unit's and its partner's bodies and unlinks the partner's own
// partner pointer (the unit's stays).
void unitHideChain(Unit* unit);
int unitIndexInGroup(const Unit* unit);        // 0..7 (-1); -1 when not listed
int grpIndex(const Team* team);                // 0..24 (-1); -1 when not in the table
int grpCountAlive(const Team* team);           // (-1)
int morvCountAlive();                          // over every squad team
int teamMemberCount(const Team* team);         // 0..8 (0)
int teamTableCount();                          // 0..25
int unitLoadLevel(const Status* status);       // 0..3 (0)
int unitAddLoad(Status* status, int n);        // the new load, at least 0 (0)
int unitAddExperience(Status* status, int n);  // the new experience, at most 90 (0)
// Distance units to the nearest leader of the other side (3000 when none is nearer).
int grpNearestEnemyDist(const Team* team, const Vec3& point);

// Groups. The squad's first team splits into groups of kind 0 that merge
// back into it; the table never gets a hole, so only the last team merges.
// The new team's slot; -1 for no squad team of two or more, or a full table.
int entGroupSplit(int index);
// Moves every member of `from` behind those of `into`; `from`'s slot is
// emptied. `into`, or -1 unless both are squad teams and `from` is another,
// the last team of the table.
int entGroupMerge(int into, int from);
void entTeamRejoin();  // merges the split groups back into the main squad team
// Hands the lead to the first later member alive and able to act, when
// `unit` leads the team.
void entGroupReplaceLeader(Team* team, Unit* unit);

// Craft. Sends the emergency (else the pick-up) craft to the point and rejoins the squad.
void entOrderExtraction(const Vec3& point);
// A craft team's order word; state 0 lands its leader on the nearest
// helicopter pad or boat landing. Nothing for a team without a leader with a mover.
void grpSetCraftStatus(int index, int state);

// Questions about groups.
bool entGroupIsPassiveNpc(const Team* team);  // kind 5 or above and fire order 0
bool entAnyCraftMoving();                     // a boat or helicopter on order 2 or 3
bool entGroupHasSecuredMember(int index);     // a member unable to act
bool entTeamAllExtracted();                   // the squad's first team all aboard (true when empty)
// The player aims at a VC or NVA soldier, or a squad member but the leader has a contact.
bool entTeamEnemySighted();

}  // namespace mt::game::mission
