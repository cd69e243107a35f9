#pragma once
// The player's combat actions and the squad's order keys: the per-frame
// target and aim-point update, firing the current weapon (with the squad
// firing along on order), the grenade with its aim marker, tools, posture,
// opening a hut, and the order keys that become hand signals to the squad
// or, on the map, radio orders to a split-off team. Turning the point man:
// sim.h.
#include "mission/behaviour/records.h"

namespace mt::game::mission {

// Key codes of the order keys that are no letters.
constexpr int kKeyAltT = 0x1400;  // time compression
constexpr int kKeyAltU = 0x1600;  // auto-targeting

// The view mode of the map screen, where orders go by radio.
constexpr int kMapView = 1;

void playerViewPrologue(int force);
void playerFire();
void playerThrowGrenade();
// Moves the grenade's aim by a step of 6 along each axis whose sign is given.
void playerAdjustGrenadeAim(int dx, int dy, bool nearLimit);
void playerCancelGrenadeAim();
void itemUseTool(Unit* unit);
void itemCycleTool(Unit* unit);
void playerSetPosture(int posture, bool force);
// 1 when the key is consumed (q, Alt+T, Alt+U), else 0.
int playerOrderKey(int key);
// Nonzero when a hut ahead of the unit was opened (made targetable).
int wldOpenHutAhead(Unit* unit);

// The hit kind of the player's shots at the fire target.
int playerHitKind();

}  // namespace mt::game::mission
