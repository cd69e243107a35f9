#pragma once
// Team AI: minds and their command rings, the built-in scripts, orders and
// destinations, the AI pass, and how teams see (scanning and contacts).
// Decisions never move a unit: they are pushed into the members' rings and
// the command executor (teams.h) carries them out. Null units, teams
// without an AI record and units without a mind are skipped everywhere.
#include "mission/behaviour/records.h"

namespace mt::game::mission {

void aiInit();          // mission start
void aiUpdate(int dt);  // every 320 ticks, with the ticks since the last pass
void aiShutdown();

// Minds and rings. A ring keeps the last five commands; the executor only
// ever sees the last pushed one.
void aiMindReset(Brain* mind);
void aiMindPushCommand(Brain* mind, const Command& command);
// Every member's mind but the player's soldier's and those running a script.
void aiGroupBroadcastCommand(Team* team, const Command& command);
// The command for the executor: the last pushed while pending; kind None otherwise.
Command aiMemberCurrentCommand(const Unit* unit);
// The last pushed, pending or not; kind None for a suppressed or missing mind.
Command aiMemberLastCommand(const Unit* unit);
void aiGroupCommandsConsumed(Team* team);  // every member's pending cleared
void aiGroupClearPending(Team* team);      // those running no script

// Orders and destinations.
void aiGroupSetDestination(Team* team, const Vec3& point);
bool aiGroupAtDestination(const Team* team);  // within 150 of it running, else 30
bool aiGroupHasMoveOrders(const Team* team);
void aiGroupNextDestination(Team* team);

// Scripts (kScriptFlee, kScriptCrouch, kScriptProne).
void aiMemberStartScript(Unit* unit, int script);
// Advances the first member's running script; false when none runs.
bool aiGroupRunScripts(Team* team, int dt);
// A killed unit's mind stops (the player's soldier has none).
void aiMemberDeactivate(Unit* unit);

// Scanning and contacts.
bool aiGroupScan(Team* team);  // true when the team has or got a contact
void aiMindExpireContacts(Unit* unit);
bool aiMindTracksTarget(const Brain* mind, const Unit* unit);
int aiMindBestContactScore(const Brain* mind);  // the highest priority in use, 0 none
int aiMindBestContact(const Brain* mind);       // 0..2, a later slot winning ties; -1 none
int aiMindBorrowContact(Unit* unit);            // 0 copied into the unit's slot 0, -1 none
void aiGroupAlert(Team* team);
void aiGroupClearAlert(Team* team);
// The body of the nearest mission-file team's leader that is not civilian; null none.
Obj3D* aiNearestEnemyLeader(const Vec3& point);
// Bit 1: the current weapon reaches the distance; bit 2: the second reaches four times it.
int aiMemberWeaponsInRange(const Unit* unit, int distance);

// Group combat, support fire, suppression, first aid and deployment.
void aiGroupCombat(Team* team);
void aiGroupSupportFire(Team* team);
void aiGroupTickSuppression(Team* team, int dt);
void aiSquadAutoFirstAid(Team* team);
bool aiGroupReinforcementTick(Team* team, int dt);  // true while the team waits
// The first waiting VC or NVA team from the mission file's on; -1 none.
int aiFindReserveGroup();
// Brings a waiting team into play at the point (near the player's soldier for null).
void aiGroupDeploy(Team* team, const Vec3* at);

}  // namespace mt::game::mission
