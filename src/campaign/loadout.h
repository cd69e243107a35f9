#pragma once
// The squad's loadout for the coming mission: four members (the leader
// first), each with a soldier, four weapon slots with their reload counts
// and two tool slots, chosen from the soldiers' records, fitted to the
// campaign year and adjusted to the mission's objectives. The briefing's
// clipboards step through weapons with loadoutNextWeapon and weigh a member
// with loadoutComputeWeight. loadout() itself is declared in campaign.h.
#include <cstdint>

#include "campaign/campaign.h"
#include "campaign/tables.h"

namespace mt::game::campaign {

constexpr uint8_t kEmptySlot = 255;     // an empty weapon or tool slot, or soldier byte
constexpr int kLastLoadoutWeapon = 28;  // the highest id a loadout chooses
constexpr int kDemolitionWeapon = 12;   // carried for a demolition objective

// Weapon slot kinds, the `kind` of loadoutNextWeapon (0 and below: none).
constexpr int kSlotMain = 1;    // weapons not of class 16, and the demolition weapon
constexpr int kSlotSecond = 2;  // weapons of class 16 but the demolition weapon
constexpr int kSlotAny = 3;     // and above

// True when weapon id (0..33) may be chosen in campaign `campaign`: its
// year mask has a bit of 0..campaign.
bool weaponUsable(int id, int campaign);
// The next (forward) or previous eligible weapon for a slot of `kind` in
// `campaign`: stepping back from the first one gives -1 (no weapon),
// stepping on from the last one keeps `cur`.
int loadoutNextWeapon(int cur, int campaign, bool forward, int kind);
// A weapon of the header's campaign close to id: id itself when usable,
// else the next usable one above (up to 28), else the nearest below, else
// -1. -2 gives -1; ids below -2 and from 30 on are answered unchanged.
int loadoutFixWeaponForYear(int id);
// The target team (kinds 2 and 6) or world object (kind 3) the objectives
// of the front-end mission copy name, the last one naming one winning; -1
// when none does or for any other kind.
int findObjectiveTarget(int kind);

// Member n (0..3, others refused) from soldier id, adding the soldier to
// the roster when missing and marking it as in the team; nothing when the
// roster is full.
void loadoutBuildMember(int n, int id);
// The leader and three default members; the end byte becomes 255.
void loadoutBuildTeam();
// Takes the four members out of the team; their soldier and first weapon
// bytes become empty.
void loadoutReleaseTeam();
// Member n's (0..3) weapon in `slot` (0..3, not empty) from the tables.
// Fatal "bad weapon id %d" for an id the tables do not hold; when the id is
// the byte of the soldier's own record, the message goes on with the file
// it was read from and the byte: "bad weapon id 63 (MORV01.SE in
// LIB01.LIB, byte 99)".
const WeaponInfo& loadoutWeapon(int n, int slot);
// Adds member n's weapons, reloads and tools to its soldier record's load
// word and answers the word; 0, with nothing changed, for a member outside
// 0..3 or without a roster entry or record. Fatal as loadoutWeapon, or
// "bad tool id %d", for a slot the tables do not hold (tools never come
// from a soldier's file).
uint16_t loadoutComputeWeight(int n);

}  // namespace mt::game::campaign
