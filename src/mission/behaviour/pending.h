#pragma once
// Services the combat, casualty and player code call that belong to other
// sources, with stand-ins (pending.cpp) answering as a mission without that
// behaviour: the mission world's groups and objectives, and the
// projectiles, noise, team AI, search and enhanced rules of the behaviour.
// Each leaves here for its own source's header when that source is built;
// the signatures are the ones those sources will have.
#include "mission/behaviour/records.h"

namespace mt::game::mission {

// Groups and objectives (mission world).
int entGroupSplit(int index);         // the new team's index, -1 refused
int entGroupMerge(int into, int from);  // into, -1 refused
void entOrderExtraction(const Vec3& point);
void entGroupReplaceLeader(Team* team, Unit* unit);
bool entAnyCraftMoving();
bool msnIsObjectiveStructure(const WorldObject* object);

// Projectiles and the aim marker (ordnance).
Projectile* prjFire(Unit* shooter, WeaponNode* weapon, const Vec3& aim, Unit* target, int hitKind, int distance);
bool unitProjectileIdle(const ShotRec* shot);
void unitProjectileStop(ShotRec* shot);
void fxPlaceAimMarker(int side, int distance);

// Noise (hearing).
void noiseFromWeapon(const Unit* shooter, const WeaponNode* weapon);

// Team AI.
void aiMemberDeactivate(Unit* unit);
int aiFindReserveGroup();
void aiGroupDeploy(Team* team, const Vec3* at);

// Split teams, search and prisoners; the player's speed keys.
void evtSplitTeamsUpdate();
bool evtTakePrisonerPhk();
bool evtSearchBegin(Team* team);
int evtFindNearestSearchable(Unit* unit, bool setPoint);
void evtSearchEndReport();
void evtPlayerSpeedStep(int direction);

// Enhanced rules: the Original preset's answers.
bool modernGameplayOn();
bool modernSkipThrownForLongest(const WeaponNode* weapon);
void modernSatchelBlastAtCharge(ShotRec& shot);

}  // namespace mt::game::mission
