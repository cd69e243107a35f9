// Arranging a loaded camp scene for the insertion and after the extraction.
#include "mission/behaviour/services.h"
#include "mission/world/camp.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"

namespace mt::game::mission {

namespace {

constexpr int kHelicopterPad = 15;  // world-object types the craft land on
constexpr int kBoatLanding = 14;
constexpr int kCampMark = 5;             // the spot the squad walks toward
constexpr int kWalkOffInsertion = 15360;  // world units
constexpr int kWalkOffExtraction = 7680;
constexpr int16_t kCraftBoarding = 2;

Vec3 campPos(const Obj3D& b) { return {b.x, b.y, b.z}; }

void moveTo(Unit& unit, const Obj3D& to) {
    unit.body->x = to.x;
    unit.body->y = to.y;
    unit.body->z = to.z;
}

// The world object of the type nearest the point, or null.
const Obj3D* nearestOfType(const Obj3D& from, int type) {
    const int i = wldNearestObject(campPos(from), type);
    const auto& objects = worldObjects();
    if (i < 0 || size_t(i) >= objects.size() || !objects[size_t(i)]) return nullptr;
    return objects[size_t(i)]->body;
}

// The leader faces `bearing` (whole degrees) and walks `distance` world units along it.
void walkOff(Unit& leader, int bearing, int distance) {
    if (leader.mover) {
        leader.mover->heading = int16_t(bearing);
        leader.mover->desiredHeading = int16_t(bearing);
    }
    leader.body->heading = int16_t(bearing * 8);
    Vec3 p = campPos(*leader.body);
    posMovePolar(distance, 0, leader.body->heading, p);
    leader.body->x = p.x;
    leader.body->y = p.y;
    leader.body->z = p.z;
}

// The craft team of a slot and both leaders, when all are there with bodies.
struct Landing {
    Team* craft = nullptr;
    Unit* craftLeader = nullptr;
    Unit* squadLeader = nullptr;
};
bool findLanding(int slot, Landing& out) {
    const MissionState& s = *ms();
    out.craft = slot >= 0 && slot < kTeamSlots ? s.teams[size_t(slot)] : nullptr;
    out.craftLeader = out.craft ? out.craft->members[0] : nullptr;
    out.squadLeader = player();
    return out.craftLeader && out.craftLeader->body && out.squadLeader && out.squadLeader->body;
}

int padType(const Team& craft) { return craft.kind == TeamType::Helo ? kHelicopterPad : kBoatLanding; }

}  // namespace

void campPlaceAtInsertion() {
    MissionState& s = *ms();
    s.pickupTeam = s.insertionTeam;
    Landing l;
    if (!findLanding(s.insertionTeam, l)) return;
    grpSetCraftStatus(s.insertionTeam, 0);
    evtTeamSnapFormation(s.insertionTeam);
    Unit& leader = *l.squadLeader;
    moveTo(leader, *l.craftLeader->body);
    l.craft->order = kCraftBoarding;
    if (const Obj3D* pad = nearestOfType(*leader.body, padType(*l.craft))) moveTo(leader, *pad);
    if (const Obj3D* mark = nearestOfType(*leader.body, kCampMark)) moveTo(leader, *mark);
    const Vec3 from = campPos(*leader.body);
    const Vec3 craftAt = campPos(*l.craftLeader->body);
    walkOff(leader, geoBearing(&from, &craftAt), kWalkOffInsertion);
    evtSetMoveMode(&leader, 1);
    evtTeamSnapFormation(s.mainSquadTeam);
}

void campPlaceAfterExtraction() {
    MissionState& s = *ms();
    if (s.calledCraftTeam == kNoTeam) {
        s.calledCraftTeam = s.pickupTeam;
    } else {
        s.pickupTeam = s.calledCraftTeam;
    }
    const int slot = s.calledCraftTeam;
    Landing l;
    if (!findLanding(slot, l)) return;
    grpSetCraftStatus(slot, 0);
    evtSetMoveMode(l.craftLeader, 0);

    // The dead stay behind, the last soldier first.
    Team& squad = *s.teams[0];
    const int dead = s.tally.squadKilled < 4 ? s.tally.squadKilled : 4;
    for (int k = 3; k > 3 - dead; --k) {
        if (Unit* u = squad.members[size_t(k)]) unitHideChain(u);
    }

    Unit& leader = *l.squadLeader;
    if (const Obj3D* pad = nearestOfType(*l.craftLeader->body, padType(*l.craft))) moveTo(leader, *pad);
    if (const Obj3D* mark = nearestOfType(*leader.body, kCampMark)) {
        const Vec3 from = campPos(*leader.body);
        const Vec3 to = campPos(*mark);
        walkOff(leader, geoBearing(&from, &to), kWalkOffExtraction);
    }
    evtSetMoveMode(&leader, 1);
    evtTeamSnapFormation(s.mainSquadTeam);
}

}  // namespace mt::game::mission
