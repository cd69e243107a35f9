// The team command executor and the engagement test of the craft orders.
#include "mission/behaviour/services.h"
#include "mission/world/state.h"

namespace mt::game::mission {

namespace {

constexpr int16_t kEngagedHolding = 4;      // going to a point and holding there
constexpr int16_t kEngagedWithdrawing = 6;

}  // namespace

// The team command executor keeps everything in the mission state.
void teamsReset() {}

bool evtTeamIsEngaged(int team) {
    if (team < 0 || team >= kTeamSlots) return false;
    const Team* t = ms()->teams[size_t(team)];
    if (!t) return false;
    if (t->order == kEngagedWithdrawing) return false;
    // A boat holding off still fights back; other craft holding off do not.
    if (t->order == kEngagedHolding && t->kind != TeamType::Boat) return false;
    for (const Unit* u : t->members) {
        if (!u) break;
        if (u->mind && ((u->mind->flags & Brain::kHasContact) || aiMindHasContacts(u->mind))) return true;
    }
    return false;
}

}  // namespace mt::game::mission
