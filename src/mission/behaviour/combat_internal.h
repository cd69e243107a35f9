#pragma once
// What the combat, casualty and player files share (internal to them).
#include "mission/behaviour/records.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/state.h"

namespace mt::game::mission::combat {

// Huts: model types the player opens and aims at from close by.
constexpr uint16_t kTypeHutA = 10;
constexpr uint16_t kTypeHutB = 11;
constexpr int kHutReach = 120;  // distance units
// Ticks a HUD line of the player's actions stays up.
constexpr int kLineTicks = 512;

// Weapon value k of the node's row (row 0 for a type above 33).
inline int wv(const WeaponNode& w, int k) { return weaponRow(w.type).v[size_t(k)]; }
inline int wv(int type, int k) { return weaponRow(type).v[size_t(k)]; }

inline Vec3 where(const Obj3D* body) { return body ? Vec3{body->x, body->y, body->z} : Vec3{}; }
inline Vec3 where(const Unit& u) { return where(u.body); }

inline bool alive(const Unit& u) { return !isDead(u); }
inline bool isSquadTeam(const Team* t) { return t && t->kind == TeamType::Squad; }
inline bool isEnemyKind(TeamType k) { return k == TeamType::VC || k == TeamType::NVA; }
inline bool isCraftKind(TeamType k) { return k == TeamType::Boat || k == TeamType::Helo || k == TeamType::Aircraft; }
// The team of the unit's mind (the casualty and damage rules ask it, not the unit's own).
inline const Team* mindTeam(const Unit& u) { return u.mind ? u.mind->team : nullptr; }
inline bool enemyByMind(const Unit& u) {
    const Team* t = mindTeam(u);
    return t && isEnemyKind(t->kind);
}
inline bool hasMoverFlag(const Unit& u, uint8_t flag) { return u.mover && (u.mover->flags & flag); }

// Difficulty value i of the mission's copy.
inline int difficulty(int i) { return ms()->difficulty[size_t(i)]; }

// Every team of the table, up to the first empty slot, and its listed members.
template <class F>
void forEachTeam(F&& f) {
    const auto& teams = ms()->teams;
    for (int slot = 0; slot < kTeamSlots && teams[size_t(slot)]; ++slot) f(slot, *teams[size_t(slot)]);
}
template <class F>
void forEachMember(const Team& team, F&& f) {
    for (Unit* u : team.members) {
        if (!u) break;
        f(*u);
    }
}

}  // namespace mt::game::mission::combat
