// Reinsertion: the insertion craft brings the squad in again at a point
// chosen on the map, and the mission starts over from its insertion.
#include "mission/behaviour/services.h"
#include "mission/world/build.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/orders.h"
#include "mission/world/orders_internal.h"

namespace mt::game::mission {

namespace {

constexpr int kReinsertView = 12;
constexpr int kReinsertBoatLaunch = 46080;      // world units the boat starts off its landing point
constexpr int16_t kReinsertHelicopterHeight = 6;  // a helicopter comes in low

}  // namespace

int reinsertBegin() {
    using namespace orders;
    simSetViewMode(kReinsertView);
    msgQueueClear();
    msgShowDs(kTextReinsertPrompt, kPromptTicks);
    MissionState& s = *ms();
    s.selectedTeam = s.insertionTeam;
    return s.selectedTeam;
}

bool reinsertConfirm() {
    using namespace orders;
    MissionState& s = *ms();
    Team* craft = orderTeam(s.insertionTeam);
    Unit* craftLeader = craft ? craft->members[0] : nullptr;
    Unit* me = player();
    // The original went on without the squad or the craft's leader; here
    // nothing changes without them.
    if (!craftLeader || !craftLeader->body || !me || !me->body) return false;
    const bool boat = craft->kind == TeamType::Boat;
    if (boat && !onWater(s.map.craftTarget)) {
        msgQueueClear();
        msgShowDs(kTextReinsertRefused, kOrderTextTicks);
        msgShowDs(kTextReinsertPromptAgain, kPromptTicks);
        return false;
    }
    placeBody(*craftLeader->body, s.map.craftTarget);
    placeBody(*me->body, s.map.craftTarget);
    if (boat) {
        evtSetDestToTerrainObj(craftLeader, nullptr);
        Vec3 p = bodyPos(*craftLeader->body);
        posMovePolar(kReinsertBoatLaunch, 0, craftLeader->body->heading, p);
        placeBody(*craftLeader->body, p);
    } else if (craftLeader->mover) {
        craftLeader->mover->height = kReinsertHelicopterHeight;
    }
    entUnitFaceObjective(me);
    evtTeamSnapFormation(0);
    misStartInsertion();
    s.clock = 0;
    s.frameDelta = 1;
    s.selectedTeam = s.mainSquadTeam;
    return true;
}

}  // namespace mt::game::mission
