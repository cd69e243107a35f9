#pragma once
// What the enhanced-rule files share (internal to them): the per-unit state,
// the weapon values they read and the friendly-unit walk.
#include <string>

#include "mission/behaviour/records.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/geo.h"
#include "mission/world/state.h"

namespace mt::game::mission::modern {

// Weapon values read by the rules.
constexpr int kValueMaxRange = 4;
constexpr int kValueModes = 6;
constexpr int kValueBlast = 7;
constexpr int kThrownBit = 16;  // in the low byte of the fire-mode set

inline int weaponValue(int type, int k) { return weaponRow(type > 33 ? 0 : type).v[size_t(k)]; }
inline bool thrownWeapon(const WeaponNode& w) { return (weaponValue(w.type, kValueModes) & kThrownBit) != 0; }

inline Vec3 unitPos(const Unit& u) { return u.body ? Vec3{u.body->x, u.body->y, u.body->z} : Vec3{}; }

// The unit's entry, created all zero when absent.
inline PortUnitState& touchState(const Unit* unit) { return ms()->portUnits[unit]; }
// The unit's entry, or null; never creates one.
inline PortUnitState* findState(const Unit* unit) {
    auto& map = ms()->portUnits;
    const auto it = map.find(unit);
    return it == map.end() ? nullptr : &it->second;
}

// Calls f(unit) for every living squad or friendly unit on foot (with a
// mover, not aboard a craft), teams in slot order up to the first empty
// slot, members up to the first empty member slot; stops when f answers true.
template <class F>
bool anyFriendlyOnFoot(F&& f) {
    const MissionState& s = *ms();
    for (int i = 0; i < kTeamSlots && s.teams[size_t(i)]; ++i) {
        const Team* t = s.teams[size_t(i)];
        if (t->kind != TeamType::Squad && t->kind != TeamType::Friendly) continue;
        for (int k = 0; k < kTeamMembers && t->members[size_t(k)]; ++k) {
            const Unit& u = *t->members[size_t(k)];
            if (isDead(u) || !u.mover || (u.mover->flags & kMoverAboard)) continue;
            if (f(u)) return true;
        }
    }
    return false;
}

// A living squad or friendly unit on foot within ground distance r of the point.
inline bool friendlyWithin(const Vec3& point, int r) {
    return anyFriendlyOnFoot([&](const Unit& u) { return geoDistance(point, unitPos(u)) <= r; });
}

// Hands the line to the air-strike observer when one is installed.
void phantomReport(const std::string& line);

}  // namespace mt::game::mission::modern
