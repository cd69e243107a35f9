// The squad's split groups on their way to the points chosen on the map,
// with their demolition and sniping orders; the medics' announcements; and
// the player's handcuffs.
#include <algorithm>
#include <string>

#include "mission/behaviour/ai.h"
#include "mission/behaviour/ai_internal.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/modern.h"
#include "mission/behaviour/services.h"
#include "mission/behaviour/teams.h"
#include "mission/world/anim.h"
#include "mission/world/build.h"
#include "mission/world/exedata.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

// Split groups' mode and state words.
constexpr int16_t kSplitModeDemolition = 5;
constexpr int16_t kSplitModeSniping = 6;
// These are the values of team.order. Halted keeps a leader who has contact stopped; run and creep
// pick the gait a standing leader takes.
constexpr int16_t kStateHalted = 0;
constexpr int16_t kStateRun = 1;
constexpr int16_t kStateCreep = 2;

// Within kArrived of its point a leader stops and crouches. Beyond kOrdersReach it only moves and
// carries out no demolition or sniping.
constexpr int kArrived = 179;
constexpr int kOrdersReach = 1199;  // further from its point a group only moves
constexpr int kChargeReach = 600;
constexpr int kChargeBeside = 90;  // beyond the structure's radius
// With the charge spent and the structure still standing, a leader closer than this runs off.
// Further out it stops, crouches and faces the structure.
constexpr int kRunFromCharge = 1200;
constexpr int kSniperShot = 359;
constexpr int kChargeType = 12;
constexpr int kRifleType = 4;
constexpr int kObjectShot = 1;  // hit kind of a world object

constexpr uint16_t kTextChargePlaced = 2704;
constexpr uint16_t kTextSniperFires = 2727;
constexpr int kOrderLineTicks = 768;

// The medic's line: a role through its table, then the texts round the two names.
constexpr uint16_t kMedicRoleTable = 7316;
constexpr uint16_t kMedicTexts[] = {2745, 2747, 2751, 2767};
constexpr int kMedicLineTicks = 768;

// The player cuffs only an enemy unit target no further away than this.
constexpr int kCuffReach = 119;
constexpr uint16_t kTextPrisonerTaken = 2798;
constexpr uint16_t kTextNoPrisoner = 2817;
constexpr int kCuffLineTicks = 1024;

// Sets the mover's posture and the animation of the same number together, so the drawn pose
// matches it.
void splitPosture(Unit& u, int posture) {
    evtSetPosture(&u, posture);
    sprSetAnim(&u, posture);
}

void splitFace(Unit& u, const Vec3& at) {
    const Vec3 from = ai::where(u);
    evtSetDesiredHeading(&u, geoBearing(&from, &at));
}

// Bearings are in degrees, so adding 180 modulo 360 turns round: a point at bearing 300 gives
// heading 120.
void splitFaceAway(Unit& u, const Vec3& at) {
    const Vec3 from = ai::where(u);
    evtSetDesiredHeading(&u, (geoBearing(&from, &at) + 180) % 360);
}

// This reads the mover without a check, so it must only be given units that have one, as the
// update loop ensures for leaders.
bool splitStill(const Unit& u) { return u.mover->speed == 0; }

// Mode 5: the charge laid beside the objective structure, then away.
void splitDemolition(Unit& leader) {
    const Vec3 pos = ai::where(leader);
    // Here the objective lookup yields a world-object index. An index outside the object list, or
    // a missing structure or charge, ends the step.
    const int index = msnFindObjectiveTarget(3, &pos);
    const auto& objects = worldObjects();
    if (index < 0 || size_t(index) >= objects.size()) return;
    WorldObject* structure = objects[size_t(index)];
    WeaponNode* charge = evtUnitFindWeapon(&leader, kChargeType);
    if (!structure || !charge) return;
    const Vec3 at = ai::where(structure->body);
    const int f = geoDistance(pos, at);
    // While the charge has rounds, a leader at kChargeReach or further does nothing. Nearer, it
    // faces the structure; inside the model's radius plus kChargeBeside it fires the charge at the
    // structure, shows the line and reloads.
    if (charge->rounds > 0) {
        if (f >= kChargeReach) return;
        splitFace(leader, at);
        if (f < objRadiusOrDefault(structure->model) + kChargeBeside) {
            shotFire(&leader, structure, at, 0, charge, f, kObjectShot);
            msgShowDs(kTextChargePlaced, kOrderLineTicks);
            wpnReload(charge);
        }
        // Rounds left after the reload keep the leader walking in, with walking only set from a
        // standstill. An empty charge turns the leader round and sets it running away.
        if (charge->rounds > 0) {
            if (splitStill(leader)) evtSetMoveMode(&leader, kMoveWalk);
        } else {
            splitFaceAway(leader, at);
            evtSetMoveMode(&leader, kMoveRun);
        }
        return;
    }
    // A destroyed structure needs nothing more. Otherwise, f = 800 runs away from it, while f =
    // 1300 stops, crouches and watches.
    if (structure->strength <= 0) return;
    if (f <= kRunFromCharge) {
        splitFaceAway(leader, at);
        evtSetMoveMode(&leader, kMoveRun);
    } else {
        evtSetMoveMode(&leader, kMoveStop);
        splitPosture(leader, kCrouching);
        splitFace(leader, at);
    }
}

// Mode 6: the target team's leader shot at from cover.
void splitSniping(Unit& leader) {
    const Vec3 pos = ai::where(leader);
    // Here the objective lookup yields a team slot, and the target is that team's first member.
    const int slot = msnFindObjectiveTarget(2, &pos);
    if (slot < 0 || slot >= kTeamSlots) return;
    const Team* target = ms()->teams[size_t(slot)];
    WeaponNode* rifle = evtUnitFindWeapon(&leader, kRifleType);
    if (!target || !target->members[0] || !rifle || rifle->rounds <= 0) return;
    Unit& t = *target->members[0];
    const Vec3 at = ai::where(t);
    const int d = geoDistance(pos, at);
    // Within reach, the leader faces the target and goes prone even when the target is dead or too
    // far to shoot. Only a living target within kSniperShot brings a stop and a shot.
    if (d > kOrdersReach) return;
    splitFace(leader, at);
    splitPosture(leader, kProne);
    if (isDead(t) || d > kSniperShot) return;
    evtSetMoveMode(&leader, kMoveStop);
    // KEPT: the shot goes out with the world object's hit kind at a
    // soldier; such a shot resolves no victim and wounds nobody.
    shotFire(&leader, &t, at, 0, rifle, d, kObjectShot);
    msgShowDs(kTextSniperFires, kOrderLineTicks);
}

void splitGroup(int slot, Team& team) {
    MissionState& s = *ms();
    Unit& leader = *team.members[0];
    // The last filled slot heads for splitB once two or more splits exist; every other group heads
    // for splitA. Example: with slots 1 and 2 filled and splitCount 2, slot 2 goes to splitB and
    // slot 1 to splitA.
    const bool lastTeam = slot + 1 >= kTeamSlots || !s.teams[size_t(slot + 1)];
    const Vec3 point = lastTeam && s.splitCount >= 2 ? s.map.splitB : s.map.splitA;
    // A leader on a detour keeps its own heading rather than turning to the point.
    if (!modernDetourActive(&leader)) splitFace(leader, point);
    // A gait is chosen only from a standstill. Contact sends the leader prone, and also keeps it
    // stopped when the order is halted; otherwise run or creep sets the gait.
    if (splitStill(leader)) {
        if (ai::hasFlag(leader.mind, Brain::kHasContact) || aiMindHasContacts(leader.mind)) {
            if (team.order == kStateHalted) evtSetMoveMode(&leader, kMoveStop);
            splitPosture(leader, kProne);
        } else if (team.order == kStateRun) {
            evtSetMoveMode(&leader, kMoveRun);
        } else if (team.order == kStateCreep) {
            splitPosture(leader, kCrouching);
            evtSetMoveMode(&leader, kMoveWalk);
        }
    }
    // A walking leader short of the point crouches first. Once crouched, it goes prone whenever
    // the range(3) draw comes out 0.
    const int d = geoDistance(ai::where(leader), point);
    if (d <= kArrived) {
        evtSetMoveMode(&leader, kMoveStop);
        splitPosture(leader, kCrouching);
    } else if (leader.mover->moveMode == kMoveWalk) {
        if (leader.mover->posture != kCrouching)
            splitPosture(leader, kCrouching);
        else if (engine::rng().range(3) == 0)
            splitPosture(leader, kProne);
    }
    if (d > kOrdersReach) return;
    // Each order also needs its mission objective, and a group carries out only the one its
    // fireOrder names.
    if (team.fireOrder == kSplitModeDemolition && s.demolitionObjective) splitDemolition(leader);
    if (team.fireOrder == kSplitModeSniping && s.teamObjective) splitSniping(leader);
}

}  // namespace

// Slot 0 is skipped, and the scan stops at the first empty slot.
void evtSplitTeamsUpdate() {
    MissionState& s = *ms();
    for (int slot = 1; slot < kTeamSlots && s.teams[size_t(slot)]; ++slot) {
        Team& team = *s.teams[size_t(slot)];
        Unit* leader = team.members[0];
        if (!ai::isSquadTeam(&team) || !leader || isDead(*leader) || !leader->mover) continue;
        splitGroup(slot, team);
    }
}

// Entry i, from 1 up, holds the index j of the member that member i is paired with. Each entry is
// cleared to -1 as it is read, so a pairing is announced once; entry 0 is never read.
void evtAnnounceMedicAssignments() {
    MissionState& s = *ms();
    const int main = s.mainSquadTeam;
    const Team* squad = main >= 0 && main < kTeamSlots ? s.teams[size_t(main)] : nullptr;
    for (int i = 1; i < int(s.medics.size()); ++i) {
        const int j = s.medics[size_t(i)];
        s.medics[size_t(i)] = -1;
        // Slots name members 0..7 only; anything else announces nobody.
        if (!squad || j < 0 || j >= kTeamMembers || i == j) continue;
        const Unit* medic = squad->members[size_t(i)];
        const Unit* patient = squad->members[size_t(j)];
        // Both members must lie within the team's member count: i = 2 with j = 5 needs at least
        // six members.
        if (!medic || !patient || teamMemberCount(squad) <= std::max(i, j)) continue;
        // The line is the role text reached through member i's two-byte pointer, then the medic's
        // name between the first two texts and the other member's name between the last two.
        std::string line = dsTextPtr(uint16_t(kMedicRoleTable + 2 * i));
        line += dsText(kMedicTexts[0]) + unitName(medic) + dsText(kMedicTexts[1]);
        line += dsText(kMedicTexts[2]) + unitName(patient) + dsText(kMedicTexts[3]);
        msgShow(line, kMedicLineTicks);
    }
}

bool evtTakePrisonerPhk() {
    MissionState& s = *ms();
    const TargetRec& target = s.target;
    // A target that is not a unit, or is empty, fails without any message.
    if (target.kind != 0 || !target.target) return false;
    Unit* me = player();
    Unit& prisoner = *target.target;
    const bool enemy = ai::isEnemyTeam(prisoner.team);
    // An unmovable pair, a non-enemy, a target beyond kCuffReach or a player who already has a
    // partner shows the no-prisoner text instead.
    if (!me || !me->mover || !prisoner.mover || !enemy || target.distance > kCuffReach || me->partner) {
        msgShowDs(kTextNoPrisoner, kCuffLineTicks);
        return false;
    }
    // The prisoner is marked captured and disabled and the player carrying, with the partners
    // linked both ways. Total 2 is the same total the search report adds its counter 2 to.
    prisoner.mover->flags |= kMoverCaptured | kMoverDisabled;
    me->mover->flags |= kMoverCarrying;
    prisoner.partner = me;
    me->partner = &prisoner;
    s.searchTotals[2] = int16_t(s.searchTotals[2] + 1);
    if (prisoner.mind) prisoner.mind->captive = 1;
    evtSetMoveMode(&prisoner, kMoveWalk);
    msgShowDs(kTextPrisonerTaken, kCuffLineTicks);
    return true;
}

}  // namespace mt::game::mission
