#pragma once
// What the team AI's files share (internal to ai*.cpp, noise.cpp and the
// command executor): positions, member walks and the team kinds' groups.
#include "mission/behaviour/records.h"
#include "mission/world/entity.h"
#include "mission/world/state.h"

namespace mt::game::mission::ai {

// Order flags of TeamAi.
constexpr uint8_t kOrderEngaged = 0x10;  // set when the team sights an enemy or is deployed
constexpr uint8_t kOrderGuard = 0x20;    // guards the objective structure: an alerted team does not chase
constexpr uint8_t kOrderIgnorePassive = 0x30;

// Craft teams' state words.
constexpr int16_t kCraftHolding = 4;  // gone to a point, holding there
constexpr int16_t kCraftAttacking = 5;
constexpr int16_t kCraftWithdrawing = 6;

inline int personnel(const Unit& u, int k) { return u.status ? u.status->personnel[size_t(k)] : 0; }

inline Vec3 where(const Obj3D* body) { return body ? Vec3{body->x, body->y, body->z} : Vec3{}; }
inline Vec3 where(const Unit& u) { return where(u.body); }

inline bool isEnemyTeam(const Team* t) { return t && (t->kind == TeamType::VC || t->kind == TeamType::NVA); }
inline bool isCraftTeam(const Team* t) {
    return t && (t->kind == TeamType::Boat || t->kind == TeamType::Helo || t->kind == TeamType::Aircraft);
}
inline bool isSquadTeam(const Team* t) { return t && t->kind == TeamType::Squad; }
inline bool hasFlag(const Brain* b, uint8_t flag) { return b && (b->flags & flag); }
inline bool unableToAct(const Unit& u) { return u.mover && (u.mover->flags & kMoverDisabled); }

// The listed members, slot order, up to the first empty slot.
template <class F>
void forEachMember(const Team& team, F&& f) {
    for (Unit* u : team.members) {
        if (!u) break;
        f(*u);
    }
}
// The same, with each member's mind, skipping the player's soldier and
// members without one.
template <class F>
void forEachMind(const Team& team, F&& f) {
    const Unit* p = player();
    forEachMember(team, [&](Unit& u) {
        if (&u != p && u.mind) f(u, *u.mind);
    });
}

// The unit whose mind leads the team's decisions: member 0, or member 1 in
// slot 0, whose member 0 is the player's soldier. Null when there is none.
inline Unit* leadUnit(int slot, const Team& team) { return team.members[slot == 0 ? 1 : 0]; }

// Squad, craft and friendly teams: the side the VC and NVA fight.
inline bool isVcTarget(const Team* t) {
    return t && (t->kind == TeamType::Squad || isCraftTeam(t) || t->kind == TeamType::Friendly);
}

}  // namespace mt::game::mission::ai
