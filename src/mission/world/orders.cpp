// Map points and the order keys: craft attacks and the squad's fire order.
#include "mission/world/orders.h"

#include "mission/behaviour/services.h"
#include "mission/world/exedata.h"
#include "mission/world/msg.h"
#include "mission/world/orders_internal.h"
#include "mission/world/sfx.h"

namespace mt::game::mission {

namespace orders {

int craftExtraction();
int craftLeave();
int craftStandOff();
int emergencyPickup();

namespace {

// The texts and sounds of one kind of craft's attack.
struct CraftAttack {
    TeamType kind;
    uint16_t call;
    uint16_t failed;  // 0: the call cannot fail by radio silence, the order goes on
    uint16_t refused;
    int failedAck;
    MapOrder code;
};
constexpr CraftAttack kBoatAttack = {TeamType::Boat, 4250, 4263, 4283, kAckBoatFailed, MapOrder::BoatAttack};
constexpr CraftAttack kHelicopterAttack = {TeamType::Helo,           4305, 4321, 4346, kAckHelicopterFailed,
                                           MapOrder::HelicopterAttack};
constexpr CraftAttack kAircraftAttack = {TeamType::Aircraft, 4368, 0, 4387, 0, MapOrder::AircraftAttack};

int attack(const CraftAttack& a) {
    MissionState& s = *ms();
    const int slot = s.selectedTeam;
    Team* team = orderTeam(slot);
    if (!team || team->kind != a.kind) return int(MapOrder::None);
    if (!radioCall(dsText(a.call), slot)) {
        if (s.radioOut) return int(MapOrder::None);
        if (a.failed) {
            msgShowDs(a.failed, kOrderTextTicks);
            sfxRadioAck(a.failedAck);
            return int(MapOrder::None);
        }
    }
    if (!evtTeamIsEngaged(slot)) {
        team->order = kOrderAttack;
        setLeaderDest(*team, s.map.craftTarget);
        sfxRadioAck(kAckOrdered);
        return int(a.code);
    }
    msgShowDs(a.refused, kOrderTextTicks);
    sfxRadioAck(kAckRefused);
    return int(MapOrder::None);
}

// f, t and w set the main squad team's standing fire order, whichever team
// the map has selected.
int fireOrder(int16_t order, MapOrder code) {
    Team* squad = orderTeam(ms()->mainSquadTeam);
    if (!squad) return int(MapOrder::None);
    squad->fireOrder = order;
    return int(code);
}

}  // namespace

}  // namespace orders

void mapSetWaypoint(int x, int z) {
    MissionState& s = *ms();
    Vec3* point = nullptr;
    const int slot = s.selectedTeam;
    if (slot == 0) {
        point = &s.map.squadWaypoint;
    } else if (const Team* team = orders::orderTeam(slot)) {
        switch (team->kind) {
            case TeamType::Squad: {
                const bool lastOfTwoSplits = s.teamCount - slot == 1 && s.splitCount > 1;
                point = lastOfTwoSplits ? &s.map.splitB : &s.map.splitA;
                break;
            }
            case TeamType::Boat:
            case TeamType::Helo:
            case TeamType::Aircraft:
                point = &s.map.craftTarget;
                break;
            case TeamType::VC:
            case TeamType::NVA:
                point = &s.map.squadWaypoint;
                break;
            default:
                break;
        }
    }
    if (!point) return;
    point->x = x;
    point->z = z;
}

int mapOrderKey(int key) {
    using namespace orders;
    switch (key) {
        case 'a':
            if (modernIsPhantomGroup(ms()->selectedTeam)) return modernPhantomStrikeOrder();
            return attack(kAircraftAttack);
        case 'b':
            return attack(kBoatAttack);
        case 'u':
            return attack(kHelicopterAttack);
        case 'f':
            return fireOrder(0, MapOrder::FieldOfFire);
        case 't':
            return fireOrder(1, MapOrder::AtTarget);
        case 'w':
            return fireOrder(2, MapOrder::AtWill);
        case 'g':
            return modernPhantomStrikeOrder();
        case 'e':
            return craftExtraction();
        case 'k':
            return craftLeave();
        case 'o':
            return craftStandOff();
        case 'y':
            return emergencyPickup();
        default:
            return int(MapOrder::None);
    }
}

}  // namespace mt::game::mission
