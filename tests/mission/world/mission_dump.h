#pragma once
// The mission state as lines of text, for tests that compare a whole built
// mission with an expected text written from the fixture's inputs: the
// objectives, the team-index fields, every team (kind, fire and order words,
// its AI's order kind) with every listed member (position in world units,
// body heading, name, weapons as type:magazines, hidden), the map points
// and the special flags. With `draws`, each member's posture too: it comes
// from the random generator, so only determinism checks compare it.
#include <string>

#include "mission/behaviour/records.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"

namespace test {

inline std::string dumpPoint(const mt::game::Vec3& p) {
    return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
}

inline std::string dumpMember(const mt::game::Unit& u, bool draws) {
    std::string line = "  ";
    if (u.body) {
        line += dumpPoint({u.body->x, u.body->y, u.body->z}) + " h" + std::to_string(u.body->heading);
        line += (u.body->flags & 1) ? "" : " hidden";
    }
    const std::string name = mt::game::mission::unitName(&u);
    line += " '" + name + "'";
    line += " w";
    size_t guard = 0;
    for (const mt::game::WeaponNode* n = u.loadout ? u.loadout->first : nullptr; n && guard < 16; n = n->next, ++guard)
        line += ' ' + std::to_string(n->type) + ":" + std::to_string(n->magazines);
    if (draws && u.mover) line += " p" + std::to_string(u.mover->posture);
    return line + "\n";
}

inline std::string dumpMission(bool draws = false) {
    const mt::game::mission::MissionState& s = *mt::game::mission::ms();
    std::string out;
    for (const mt::game::MciObjective& o : s.objectives)
        out += "objective " + std::to_string(o.kind) + " team " + std::to_string(o.targetTeam) + " structure " +
               std::to_string(o.targetStructure) + "\n";
    out += "teams " + std::to_string(s.teamCount) + " first-mtm " + std::to_string(s.firstMtmTeam) + " insertion " +
           std::to_string(s.insertionTeam) + " pickup " + std::to_string(s.pickupTeam) + " emergency " +
           std::to_string(s.emergencyTeam) + " helicopter " + std::to_string(s.helicopterTeam) + " aircraft " +
           std::to_string(s.aircraftTeam) + " fire-support " + std::to_string(s.fireSupportTeam) +
           " second-support " + std::to_string(s.secondSupportTeam) + " support-boat " +
           std::to_string(s.supportBoatTeam) + " called " + std::to_string(s.calledCraftTeam) + " extraction-kind " +
           std::to_string(s.extractionKind) + " splits " + std::to_string(s.splitCount) + "\n";
    for (int slot = 0; slot < mt::game::mission::kTeamSlots && s.teams[size_t(slot)]; ++slot) {
        const mt::game::Team& t = *s.teams[size_t(slot)];
        out += "team " + std::to_string(slot) + " " + mt::game::teamTypeName(t.kind) + " fire " +
               std::to_string(t.fireOrder) + " order " + std::to_string(t.order) + " ai " +
               (t.ai ? std::to_string(t.ai->orderKind) : std::string("-")) + "\n";
        for (const mt::game::Unit* u : t.members) {
            if (!u) break;
            out += dumpMember(*u, draws);
        }
    }
    out += "map squad " + dumpPoint(s.map.squadWaypoint) + " craft " + dumpPoint(s.map.craftTarget) + " extraction " +
           dumpPoint(s.map.extraction) + " split " + dumpPoint(s.map.splitA) + " " + dumpPoint(s.map.splitB) + "\n";
    out += "flags special " + std::to_string(s.specialModel) + " demolition " +
           std::to_string(s.demolitionObjective) + " team " + std::to_string(s.teamObjective) + "\n";
    return out;
}

}  // namespace test
