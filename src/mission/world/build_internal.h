#pragma once
// What the mission building, objective and group files share (internal to them).
#include <array>
#include <cstdint>

#include "mission/behaviour/records.h"
#include "mission/world/geo.h"
#include "mission/world/records.h"
#include "mission/world/state.h"
#include "platform/files/exeimage.h"

namespace mt::game::mission::build {

inline Vec3 where(const Obj3D& o) { return {o.x, o.y, o.z}; }

using mission::wrapAdd;

// Set with the record flags by the original's spawners; no allocation reads it.
constexpr uint32_t kSpawnedFlag = 0x10;

// The team in a slot, null for an empty slot or an index outside 0..24.
inline Team* teamAt(int slot) { return slot >= 0 && slot < kTeamSlots ? ms()->teams[size_t(slot)] : nullptr; }

// The listed members of a team, up to the first empty slot.
template <class F>
void forEachMember(const Team& team, F&& f) {
    for (Unit* u : team.members) {
        if (!u) break;
        f(*u);
    }
}

// Every team of the table, up to the first empty slot.
template <class F>
void forEachTeam(F&& f) {
    const auto& teams = ms()->teams;
    for (int slot = 0; slot < kTeamSlots && teams[size_t(slot)]; ++slot) f(slot, *teams[size_t(slot)]);
}

inline bool hasMoverFlag(const Unit& u, uint8_t flag) { return u.mover && (u.mover->flags & flag); }

// Some listed member of the team carries the mover flag.
inline bool anyMemberWith(const Team& team, uint8_t flag) {
    bool found = false;
    forEachMember(team, [&](const Unit& u) { found = found || hasMoverFlag(u, flag); });
    return found;
}

// Some listed member of the squad's first team is not aboard a craft.
inline bool squadNotAllAboard() {
    const Team* squad = ms()->teams[0];
    if (!squad) return false;
    bool found = false;
    forEachMember(*squad, [&](const Unit& u) { found = found || !hasMoverFlag(u, kMoverAboard); });
    return found;
}

inline const Vec3& objectiveOne() { return ms()->objectives[0].pos; }

// What a craft spawner adds for a craft type of the ".mci" file: its
// units, and whether its team becomes the emergency team (a helicopter's).
struct CraftUnits {
    int units = 0;
    bool emergency = false;
};
CraftUnits insertionCraftUnits(int type);  // entSpawnInsertionCraft's
CraftUnits supportCraftUnits(int type);    // entSpawnSupportCraft's

// A ".mtm" team's stored member count as the mission spawns it.
int playedMembers(int stored, const std::array<int16_t, 8>& difficulty);

// Moves the unit's body straight away from objective 1 by `worldUnits` and
// makes the new position its mover's destination. Needs a body.
void pushAwayFromObjective(Unit& u, int worldUnits);

// The era's word of a table of four (the campaign number's low two bits pick it).
inline int eraWord(uint16_t table) { return int16_t(exe().dgWord(uint16_t(table + 2 * (ms()->campaignNumber & 3)))); }

// A unit now belongs to `team`, and so does its mind.
inline void rehome(Unit& u, Team* team) {
    u.team = team;
    if (u.mind) u.mind->team = team;
}

// Lists `from`'s members behind `into`'s; past the eighth they only take
// `into` as their team. `from`'s list is left as it was.
void appendMembers(Team& into, const Team& from);
// Empties the last team's slot after a merge.
void dropLastTeam(int slot);

}  // namespace mt::game::mission::build
