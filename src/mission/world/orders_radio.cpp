// The craft orders by radio: extraction, leave, stand-off and the emergency
// pick-up.
#include "mission/behaviour/services.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/orders.h"
#include "mission/world/orders_internal.h"
#include "mission/world/sfx.h"

namespace mt::game::mission::orders {

namespace {

// 384000 world units are 1500 distance units at 256 a unit; craftLeave adds this to x only, so the
// craft always leaves along +x from the target point, whatever its own position.
constexpr int32_t kLeaveDistance = 384000;  // world units along x beyond the craft target point

// Shows the text for kOrderTextTicks, plays an acknowledgement only when ack is nonzero, and
// returns MapOrder::None so each order can return the call directly.
int refuse(uint16_t text, int ack = 0) {
    msgShowDs(text, kOrderTextTicks);
    if (ack) sfxRadioAck(ack);
    return int(MapOrder::None);
}

// A craft of the squad's own (not a mission-file team, not the squad's
// main team, not the air-strike flight) that may be sent off; null otherwise.
Team* ownCraft(int slot) {
    const MissionState& s = *ms();
    Team* team = orderTeam(slot);
    // Slot 0, every slot from firstMtmTeam on and the phantom group are turned away, as well as an
    // empty slot.
    if (!team || slot == 0 || slot >= s.firstMtmTeam || modernIsPhantomGroup(slot)) return nullptr;
    return team;
}

}  // namespace

// The leader is moved to `from` only while the terrain destination is set, so the destination is
// chosen as if it stood there; the body ends where it started. Without a body nothing is set.
void boatDestFrom(Unit& leader, const Vec3& from) {
    if (!leader.body) return;
    const Vec3 home = bodyPos(*leader.body);
    placeBody(*leader.body, from);
    evtSetDestToTerrainObj(&leader, nullptr);
    placeBody(*leader.body, home);
}

int craftExtraction() {
    MissionState& s = *ms();
    // Checked before the team is looked up, so this refusal shows even when no craft is selected.
    if (entAnyCraftMoving()) return refuse(kTextCraftMoving);
    const int slot = s.selectedTeam;
    Team* team = orderTeam(slot);
    // Teams that are not boats or helicopters get neither text nor sound.
    if (!team || (team->kind != TeamType::Boat && team->kind != TeamType::Helo)) return int(MapOrder::None);
    const bool boat = team->kind == TeamType::Boat;
    if (boat && !onWater(s.map.craftTarget)) return refuse(kTextBoatExtractionNotWater);
    if (!radioCall(dsText(boat ? kTextBoatExtraction : kTextHelicopterExtraction), slot)) {
        // With the radio out, the failed call ends here without the refusal text or
        // acknowledgement.
        if (s.radioOut) return int(MapOrder::None);
        return boat ? refuse(kTextBoatExtractionFailed, kAckBoatFailed)
                    : refuse(kTextHelicopterExtractionFailed, kAckHelicopterExtractionFailed);
    }
    s.calledCraftTeam = slot;
    team->order = kOrderExtract;
    // The extraction point is a copy of the craft target, so a later change to the target does not
    // move it.
    s.map.extraction = s.map.craftTarget;
    setLeaderDest(*team, s.map.extraction);
    entTeamRejoin();
    sfxRadioAck(kAckExtraction);
    return int(MapOrder::Extraction);
}

int craftLeave() {
    MissionState& s = *ms();
    const int slot = s.selectedTeam;
    Team* team = ownCraft(slot);
    // Unlike extraction, there is no moving-craft check, and a failed call shows no text of its
    // own.
    if (!team || !radioCall(dsText(kTextLeave), slot)) return int(MapOrder::None);
    team->order = kOrderLeave;
    Vec3 away = s.map.craftTarget;
    // A target at x = 10000 sends the craft to x = 394000, with y and z unchanged.
    away.x += kLeaveDistance;
    setLeaderDest(*team, away);
    sfxRadioAck(kAckLeaving);
    return int(MapOrder::Leave);
}

int craftStandOff() {
    MissionState& s = *ms();
    const int slot = s.selectedTeam;
    Team* team = ownCraft(slot);
    if (!team) return int(MapOrder::None);
    if (!radioCall(dsText(kTextStandOff), slot)) {
        if (s.radioOut) return int(MapOrder::None);
        // KEPT: the craft holds off all the same, where it was going.
        refuse(kTextStandOffFailed, kAckBoatFailed);
        // The order is set with no new destination, yet the map screen is told None.
        team->order = kOrderStandOff;
        return int(MapOrder::None);
    }
    team->order = kOrderStandOff;
    Unit* leader = team->members[0];
    // Boats get a terrain destination chosen from the target point and get none when the leader
    // slot is empty; other craft head for the point itself.
    if (team->kind == TeamType::Boat) {
        if (leader) boatDestFrom(*leader, s.map.craftTarget);
    } else {
        setLeaderDest(*team, s.map.craftTarget);
    }
    sfxRadioAck(kAckLeaving);
    return int(MapOrder::StandOff);
}

int emergencyPickup() {
    MissionState& s = *ms();
    if (entAnyCraftMoving()) return refuse(kTextCraftMoving);
    Unit* me = player();
    const int craftSlot = s.emergencyTeam;
    Team* craft = orderTeam(craftSlot);
    if (!me || !me->body || !craft) return int(MapOrder::None);
    // The player's position replaces the craft target before the water check, so a refused boat
    // pickup still leaves the target moved.
    s.map.craftTarget = bodyPos(*me->body);
    uint16_t call = kTextHelicopterPickup;
    if (craft->kind == TeamType::Boat) {
        if (!onWater(s.map.craftTarget)) return refuse(kTextBoatPickupNotWater);
        call = kTextBoatPickup;
    }
    // The craft comes whether or not the call was heard; only a dead radio stops it.
    if (!radioCall(dsText(call), s.selectedTeam) && s.radioOut) return int(MapOrder::None);
    // The craft comes from emergencyTeam, while the call above goes out for the selected team.
    s.calledCraftTeam = craftSlot;
    craft->order = kOrderPickup;
    s.map.extraction = s.map.craftTarget;
    setLeaderDest(*craft, s.map.extraction);
    unit1UseTool();
    entTeamRejoin();
    sfxRadioAck(kAckOrdered);
    return int(MapOrder::EmergencyPickup);
}

}  // namespace mt::game::mission::orders
