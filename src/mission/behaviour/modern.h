#pragma once
// The modern-gameplay rules of the enhanced preset and the Phantom air strike.
#include <functional>
#include <string>

#include "mission/behaviour/records.h"

namespace mt::game::mission {

bool modernGameplayOn();
// Whether the unit is walking round an obstacle.
bool modernDetourActive(const Unit* unit);
// True: a craft holds a commanded shot at the point (squad or friendly soldiers near the line).
bool modernCraftHoldsFire(const Unit* craft, const Vec3& aim, const WeaponNode* weapon);
// True: the longest-range choice leaves this weapon out.
bool modernSkipThrownForLongest(const WeaponNode* weapon);
// A satchel's blast centred where the charge lies.
void modernSatchelBlastAtCharge(ShotRec& shot);
// The leader of a team a snatch objective names (the cache is built once the
// mission file's teams exist).
bool modernIsSnatchTarget(const Unit* unit);
// False: the AI unit does not throw the weapon at a target `distance` away.
// An exempt throw (group combat's second-weapon roll) is always allowed and
// restarts the wait.
bool modernGrenadeAllowed(Unit* unit, const WeaponNode* weapon, int distance, bool exempt);
void modernPhantomUpdate();  // every frame
bool modernPhantomAvailable();
int modernPhantomPhase();  // 0 idle, 1 attack run, 2 egress
int modernPhantomStrikesLeft();
bool modernIsPhantomTeam(const Team* team);
// Called with every air-strike event line; the previous observer is destroyed.
void setPhantomObserver(std::function<void(const std::string&)> observer);

}  // namespace mt::game::mission
