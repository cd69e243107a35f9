// Suppression wearing off, the squad's automatic first aid, and the
// reserve teams: waiting out their start timer, and deployment into play.
#include "mission/behaviour/ai.h"
#include "mission/behaviour/ai_internal.h"
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/services.h"
#include "mission/world/geo.h"
#include "mission/world/wquery.h"

namespace mt::game::mission {

namespace {

constexpr int kArriveMin = 720, kArriveMax = 1200;  // a deployed team turns up this far off the player
constexpr int kRouteMin = 120, kRouteMax = 600;     // its destination and route round the point
constexpr uint8_t kRouteForward = 255;
// Only the first four members of the main squad record their patient in the mission's medic table.
constexpr int kMedicSlots = 4;

// Only the worst medical status, 2 on the 0..2 scale, needs care; the dead and members without a
// status are skipped.
bool reserveNeedsCare(const Unit& u) { return !isDead(u) && u.status && medStatus(u.status) > 1; }

// The table holds patient indices and is compared without regard to which team wrote them.
bool reserveMedicAssigned(int member) {
    for (int16_t slot : ms()->medics)
        if (slot == member) return true;
    return false;
}

// A waiting team is not due yet: its members without a script forget what was pushed.
bool reserveKeepWaiting(Team& team) {
    // Always true, so callers return it directly as still waiting.
    aiGroupClearPending(&team);
    return true;
}

Vec3 reserveNear(const Vec3& q, int minimum, int maximum) {
    Vec3 p = q;
    geoRandomOffsetDry(p, minimum, maximum);
    return p;
}

}  // namespace

// Timer 50 with dt 20 leaves 30; timer 15 with dt 20 becomes 0 and lifts the suppressed mark.
void aiGroupTickSuppression(Team* team, int dt) {
    if (!team) return;
    ai::forEachMind(*team, [dt](Unit&, Brain& b) {
        if (!(b.flags & Brain::kSuppressed)) return;
        // Both taken as signed 16-bit values: a timer wrapped negative has run out.
        if (b.suppressTimer > int16_t(dt)) {
            b.suppressTimer = int16_t(b.suppressTimer - int16_t(dt));
        } else {
            b.suppressTimer = 0;
            b.flags &= uint8_t(~Brain::kSuppressed);
        }
    });
}

// Each living member with a med kit, other than the player's soldier, treats the member in
// greatest need, himself included. Because the comparison is strict, ties go to the lower index. A
// patient recorded by an earlier medic of the main squad is passed over by later ones.
void aiSquadAutoFirstAid(Team* team) {
    if (!team) return;
    MissionState& s = *ms();
    const Unit* p = player();
    const bool mainTeam = s.mainSquadTeam >= 0 && s.mainSquadTeam < kTeamSlots && s.teams[size_t(s.mainSquadTeam)] == team;
    for (int i = 0; i < kTeamMembers && team->members[size_t(i)]; ++i) {
        Unit* medic = team->members[size_t(i)];
        if (medic == p || isDead(*medic) || invCountItems(medic, kToolMedKit) <= 0) continue;
        int patient = -1;
        int worst = 0;
        for (int j = 0; j < kTeamMembers && team->members[size_t(j)]; ++j) {
            const Unit* u = team->members[size_t(j)];
            if (u == p || !reserveNeedsCare(*u) || reserveMedicAssigned(j)) continue;
            const int need = medStatus(u->status);
            if (need > worst) {
                worst = need;
                patient = j;
            }
        }
        if (patient < 0) continue;
        medTreat(medic, team->members[size_t(patient)]);
        if (mainTeam && i < kMedicSlots) s.medics[size_t(i)] = int16_t(patient);
    }
}

// False lets the pass go on: there is no leader, he is the player's soldier, or he is already
// active. A dead leader or a team without AI waits for ever. Timer 100 with dt 30 leaves 70; when
// the timer reaches 0 the team deploys, which makes it active, and acts in the same pass.
bool aiGroupReinforcementTick(Team* team, int dt) {
    if (!team) return false;
    Unit* leader = team->members[0];
    if (!leader || leader == player() || ai::hasFlag(leader->mind, Brain::kActive)) return false;
    if (isDead(*leader) || !team->ai) return reserveKeepWaiting(*team);
    int32_t& timer = team->ai->startTimer;
    const int step = int16_t(dt);
    timer = timer < step ? 0 : timer - step;
    if (timer > 0) return reserveKeepWaiting(*team);
    aiGroupDeploy(team, nullptr);
    return false;
}

// The search starts at firstMtmTeam and stops at the first empty slot. It returns -1 when
// firstMtmTeam is negative or every enemy leader is active.
int aiFindReserveGroup() {
    const MissionState& s = *ms();
    for (int slot = s.firstMtmTeam; slot >= 0 && slot < kTeamSlots && s.teams[size_t(slot)]; ++slot) {
        const Team& t = *s.teams[size_t(slot)];
        const Unit* leader = t.members[0];
        if (ai::isEnemyTeam(&t) && leader && !ai::hasFlag(leader->mind, Brain::kActive)) return slot;
    }
    return -1;
}

// Given a point, the leader lands on it and the route is drawn round it. Otherwise everything is
// drawn round the player's soldier, or the origin without him: arrival 720 to 1200 away,
// destination and two waypoints 120 to 600 away. Only the leader's x and z are set before the
// formation snap. Every mind's flags are then replaced outright, clearing any other marks; the
// earlier alert still zeroes the scan timer.
void aiGroupDeploy(Team* team, const Vec3* at) {
    if (!team) return;
    const Unit* p = player();
    const Vec3 q = at ? *at : p ? ai::where(*p) : Vec3{};
    const Vec3 arrival = at ? *at : reserveNear(q, kArriveMin, kArriveMax);
    Unit* leader = team->members[0];
    if (leader && leader->body) {
        leader->body->x = arrival.x;
        leader->body->z = arrival.z;
    }
    evtTeamSnapFormation(grpIndex(team));
    if (team->ai) {
        TeamAi& ai = *team->ai;
        entClearWaypoints(team);
        ai.patrolForward = kRouteForward;
        ai.dest = reserveNear(q, kRouteMin, kRouteMax);
        entAddWaypoint(team, reserveNear(q, kRouteMin, kRouteMax));
        entAddWaypoint(team, reserveNear(q, kRouteMin, kRouteMax));
    }
    aiGroupAlert(team);
    ai::forEachMember(*team, [](Unit& u) {
        if (u.mind) u.mind->flags = Brain::kActive | Brain::kAlerted;
        unitShow(&u);
    });
    if (team->ai) team->ai->orderFlags = ai::kOrderEngaged;
}

}  // namespace mt::game::mission
