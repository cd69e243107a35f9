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

// Arranges a camp scene that campLoadScene has populated. Each placer finds the craft team of its
// slot and the player's unit and sets the craft's status to 0. It then moves the leader onto the
// craft's pad or landing and the nearest mark, facing a bearing and moved a fixed distance along
// it. The squad's formation is snapped last so the other members follow the leader.
constexpr int kCampHelicopterPad = 15;  // world-object types the craft land on
constexpr int kCampBoatLanding = 14;
constexpr int kCampMark = 5;             // the spot the squad walks toward
constexpr int kCampWalkOffInsertion = 15360;  // world units
constexpr int kCampWalkOffExtraction = 7680;
// An order that entAnyCraftMoving counts as moving.
constexpr int16_t kCampCraftBoarding = 2;

Vec3 campPos(const Obj3D& b) { return {b.x, b.y, b.z}; }

void campMoveTo(Unit& unit, const Obj3D& to) {
    unit.body->x = to.x;
    unit.body->y = to.y;
    unit.body->z = to.z;
}

// The world object of the type nearest the point, or null.
const Obj3D* campNearestOfType(const Obj3D& from, int type) {
    const int i = wldNearestObject(campPos(from), type);
    const auto& objects = worldObjects();
    // An index outside the object list or an empty slot gives null, so callers leave the leader
    // where he is.
    if (i < 0 || size_t(i) >= objects.size() || !objects[size_t(i)]) return nullptr;
    return objects[size_t(i)]->body;
}

// The leader faces `bearing` (whole degrees) and walks `distance` world units along it.
void campWalkOff(Unit& leader, int bearing, int distance) {
    if (leader.mover) {
        leader.mover->heading = int16_t(bearing);
        leader.mover->desiredHeading = int16_t(bearing);
    }
    // The mover's headings are whole degrees and the body's are eighths: a bearing of 90 gives a
    // body heading of 720.
    leader.body->heading = int16_t(bearing * 8);
    Vec3 p = campPos(*leader.body);
    posMovePolar(distance, 0, leader.body->heading, p);
    leader.body->x = p.x;
    leader.body->y = p.y;
    leader.body->z = p.z;
}

// The craft team of a slot and both leaders, when all are there with bodies.
struct CampLanding {
    Team* craft = nullptr;
    Unit* craftLeader = nullptr;
    Unit* squadLeader = nullptr;
};
bool campFindLanding(int slot, CampLanding& out) {
    const MissionState& s = *ms();
    // A slot outside 0..kTeamSlots-1 gives no craft, and the lookup then returns false.
    out.craft = slot >= 0 && slot < kTeamSlots ? s.teams[size_t(slot)] : nullptr;
    out.craftLeader = out.craft ? out.craft->members[0] : nullptr;
    out.squadLeader = player();
    return out.craftLeader && out.craftLeader->body && out.squadLeader && out.squadLeader->body;
}

int campPadType(const Team& craft) { return craft.kind == TeamType::Helo ? kCampHelicopterPad : kCampBoatLanding; }

}  // namespace

void campPlaceAtInsertion() {
    MissionState& s = *ms();
    // pickupTeam is set even when no landing is found and nothing else moves.
    s.pickupTeam = s.insertionTeam;
    CampLanding l;
    if (!campFindLanding(s.insertionTeam, l)) return;
    grpSetCraftStatus(s.insertionTeam, 0);
    evtTeamSnapFormation(s.insertionTeam);
    Unit& leader = *l.squadLeader;
    // Each search starts where the previous step put the leader: at the craft leader, then its
    // nearest pad, then the mark nearest that pad.
    campMoveTo(leader, *l.craftLeader->body);
    // grpSetCraftStatus writes the team's order word, so the boarding order must come after it.
    l.craft->order = kCampCraftBoarding;
    if (const Obj3D* pad = campNearestOfType(*leader.body, campPadType(*l.craft))) campMoveTo(leader, *pad);
    if (const Obj3D* mark = campNearestOfType(*leader.body, kCampMark)) campMoveTo(leader, *mark);
    const Vec3 from = campPos(*leader.body);
    const Vec3 craftAt = campPos(*l.craftLeader->body);
    // The leader is set down 15360 world units along the bearing to the craft.
    campWalkOff(leader, geoBearing(&from, &craftAt), kCampWalkOffInsertion);
    evtSetMoveMode(&leader, 1);
    evtTeamSnapFormation(s.mainSquadTeam);
}

void campPlaceAfterExtraction() {
    MissionState& s = *ms();
    // The called craft wins. With none, the pick-up craft becomes the called craft, so both fields
    // name one slot.
    if (s.calledCraftTeam == kNoTeam) {
        s.calledCraftTeam = s.pickupTeam;
    } else {
        s.pickupTeam = s.calledCraftTeam;
    }
    const int slot = s.calledCraftTeam;
    CampLanding l;
    if (!campFindLanding(slot, l)) return;
    grpSetCraftStatus(slot, 0);
    evtSetMoveMode(l.craftLeader, 0);

    // The dead stay behind, the last soldier first.
    Team& squad = *s.teams[0];
    // At most four deaths count, hidden from slot 3 downward. Two killed hides members 3 and 2.
    // Four also hides slot 0, the leader. Zero or fewer hides none.
    const int dead = s.tally.squadKilled < 4 ? s.tally.squadKilled : 4;
    for (int k = 3; k > 3 - dead; --k) {
        if (Unit* u = squad.members[size_t(k)]) unitHideChain(u);
    }

    Unit& leader = *l.squadLeader;
    // The pad is searched from the craft leader, not from the player.
    if (const Obj3D* pad = campNearestOfType(*l.craftLeader->body, campPadType(*l.craft))) campMoveTo(leader, *pad);
    if (const Obj3D* mark = campNearestOfType(*leader.body, kCampMark)) {
        const Vec3 from = campPos(*leader.body);
        const Vec3 to = campPos(*mark);
        // Half the insertion's distance. Without a mark the leader stays on the pad.
        campWalkOff(leader, geoBearing(&from, &to), kCampWalkOffExtraction);
    }
    evtSetMoveMode(&leader, 1);
    evtTeamSnapFormation(s.mainSquadTeam);
}

}  // namespace mt::game::mission
