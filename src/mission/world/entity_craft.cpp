// Orders to the craft teams, and the questions the simulation asks about
// groups and craft.
#include "mission/behaviour/services.h"
#include "mission/world/build_internal.h"
#include "mission/world/entity.h"
#include "mission/world/wquery.h"
#include "mission/world/world.h"

namespace mt::game::mission {

namespace {

constexpr uint16_t kTypeBoatLanding = 14;  // world-object model types
constexpr uint16_t kTypeHelicopterPad = 15;
constexpr int16_t kOrderPickup = 3;  // a craft's order word
constexpr int16_t kOrderLanded = 0;
constexpr int kStateAway = 4;
constexpr int32_t kBoatMooring = 23040;  // world units along +x from the landing
constexpr int32_t kAwayHeight = 76800;   // world units: a helicopter sent away flies high

// A craft team's leader when it has a body and a mover.
Unit* craftLeader(int index) {
    Team* t = build::teamAt(index);
    Unit* leader = t ? t->members[0] : nullptr;
    // Answers null when no team stands at the index, when the team's slot 0 is empty, or when the
    // leader lacks a body or a mover.
    return leader && leader->body && leader->mover ? leader : nullptr;
}

bool isEnemy(const Team* t) { return t && (t->kind == TeamType::VC || t->kind == TeamType::NVA); }

}  // namespace

void entOrderExtraction(const Vec3& point) {
    MissionState* s = ms();
    // An emergency team, when one is set, takes the place of the pickup team.
    const int32_t index = s->emergencyTeam != kNoTeam ? s->emergencyTeam : s->pickupTeam;
    // The index is recorded before the null check below, so it is kept even when no team stands
    // there.
    s->calledCraftTeam = index;
    Team* team = build::teamAt(index);
    if (!team) return;
    // A craft whose leader cannot steer is still called: only his own
    // destination is left as it was.
    team->order = kOrderPickup;
    // The map's craft target is set for any team that is found, whether or not its leader can
    // steer.
    s->map.craftTarget = point;
    if (Unit* leader = craftLeader(index)) leader->mover->dest = point;
    // Merges any split squad groups back into the main squad, so the whole squad is together for
    // the pickup.
    entTeamRejoin();
}

void grpSetCraftStatus(int index, int state) {
    Unit* leader = craftLeader(index);
    // Without a steerable leader nothing changes, not even the team's order word.
    if (!leader) return;
    Team& team = *build::teamAt(index);
    const bool helicopter = team.kind == TeamType::Helo;
    Obj3D& body = *leader->body;
    Mover& m = *leader->mover;
    // Helicopters look for the nearest pad and boats for the nearest landing, measured from the
    // leader's body.
    const int landing = wldNearestObject(build::where(body), helicopter ? kTypeHelicopterPad : kTypeBoatLanding);
    const WorldObject* object = landing >= 0 ? worldObjects()[size_t(landing)] : nullptr;
    // The snap only happens for a landing order with a landing found; a landing order with no
    // landing falls through and only records order 0.
    if (object && object->body && state == kOrderLanded) {
        body.x = object->body->x;
        body.z = object->body->z;
        if (helicopter) {
            // The current and target heights both become the reference height, and body.y gets the
            // same height scaled by 256.
            m.height = m.targetHeight = m.refHeight2;
            body.y = m.refHeight2 * 256;
        } else {
            // The boat moors 23040 world units along +x from the landing, which is 90 distance
            // units at 256 each.
            body.x = build::wrapAdd(body.x, kBoatMooring);
        }
        // The destination is made the new position, so the mover has no distance left to travel.
        m.dest.x = body.x;
        m.dest.z = body.z;
        team.order = kOrderLanded;
        return;
    }
    // Only helicopters are lifted for state 4; a boat sent away just takes the order word.
    if (state == kStateAway && helicopter) body.y = kAwayHeight;
    team.order = int16_t(state);
}

bool entGroupIsPassiveNpc(const Team* team) { return team && int(team->kind) >= int(TeamType::NVA) && team->fireOrder == 0; }

bool entAnyCraftMoving() {
    const auto& teams = ms()->teams;
    for (int slot = 0; slot < kTeamSlots && teams[size_t(slot)]; ++slot) {
        const Team& t = *teams[size_t(slot)];
        const bool craft = t.kind == TeamType::Boat || t.kind == TeamType::Helo;
        // Order 2 or the pickup order 3 counts as moving; 0 and any other order does not.
        if (craft && (t.order == 2 || t.order == kOrderPickup)) return true;
    }
    return false;
}

bool entGroupHasSecuredMember(int index) {
    // An index at or beyond teamCount answers false.
    const Team* t = index < ms()->teamCount ? build::teamAt(index) : nullptr;
    return t && build::anyMemberWith(*t, kMoverDisabled);
}

bool entTeamAllExtracted() {
    const Team* squad = ms()->teams[0];
    bool all = true;
    // With no squad team, or a squad with no members visited, the answer stays true.
    if (squad) build::forEachMember(*squad, [&](const Unit& u) { all = all && build::hasMoverFlag(u, kMoverAboard); });
    return all;
}

bool entTeamEnemySighted() {
    const TargetRec& target = ms()->target;
    // A target of kind 0 is read as a unit, and it counts if that unit's team is VC or NVA.
    if (target.kind == 0 && target.target) {
        const Unit* aimed = static_cast<const Unit*>(target.target);
        if (isEnemy(aimed->team)) return true;
    }
    const Team* squad = ms()->teams[0];
    if (!squad) return false;
    // The loop starts at member 1, so the leader's own contacts are not checked; it stops at the
    // first empty slot.
    for (size_t d = 1; d < size_t(kTeamMembers) && squad->members[d]; ++d)
        if (aiMindHasContacts(squad->members[d]->mind)) return true;
    return false;
}

}  // namespace mt::game::mission
