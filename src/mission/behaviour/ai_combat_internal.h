#pragma once
// What group combat and the craft's support fire share (internal to
// ai_combat.cpp and ai_support.cpp): who can fight, giving up and running,
// the target, the rounds at hand, the weapon choice and the fire order.
#include "mission/behaviour/records.h"

namespace mt::game::mission::aicombat {

// Fire commands' weapon bits.
constexpr int kArgCurrent = 1;
constexpr int kArgSecond = 2;
// Chances in 100 of taking the second weapon (the grenade) when both reach:
// against a team of three or more, and against a smaller one.
constexpr int kSecondChanceCrowd = 65;
constexpr int kSecondChanceSoldier = 40;
constexpr int kSecondChanceCraft = 30;

// Rounds (m, t) and magazines (u, v) of the current and the second weapon.
struct Rounds {
    int m, t, u, v;
};

struct Choice {
    WeaponNode* weapon = nullptr;
    int arg = 0;
};

// Not unable to act, alive, not captive, with a current or second weapon.
bool able(const Unit& u);
void surrender(Unit& u);  // captive, pending and a StandUp
void flee(Unit& u);       // the flee script, marked fled
// The member's best usable contact, else one borrowed from a team mate
// (into slot 0); null when the team has none.
Contact* target(Unit& u);
Vec3 targetPoint(const Contact& c);  // where it is now, else where it was seen
void clearJams(Unit& u);
Rounds roundsOf(const Unit& u);
// The weapon to fire: the second when both reach and the roll says so (65 in
// 100 against a team of three or more, else `smallTeamChance`), else the
// current one with rounds; none otherwise.
Choice chooseWeapon(Unit& u, const Contact& target, const Rounds& r, int inRange, int smallTeamChance);
// Blast weapons' aim scattered into the contact's seen point; the Fire command pushed.
void orderFire(Unit& u, Contact& target, const Vec3& at, const Choice& choice);

}  // namespace mt::game::mission::aicombat
