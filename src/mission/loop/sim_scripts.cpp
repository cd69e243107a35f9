// The point man's scripts: steering toward a goal by small turns, starting
// and stopping with the speed keys, holding at a distance from an enemy
// team, the craft and air-strike orders of the attack script.
#include "mission/loop/sim_scripts.h"

#include "mission/behaviour/modern.h"
#include "mission/behaviour/combat_player.h"
#include "mission/behaviour/sim.h"
#include "mission/behaviour/teams.h"
#include "mission/loop/sim_log.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/orders.h"

namespace mt::game::mission::simlog {

namespace {

// Drives the point man from inside the simulation: ScriptRun::step runs once a frame and, by
// script, steers toward the first objective, or approaches the first shown enemy team and stops
// near it, and in Attack mode also issues a craft order or a series of Phantom strike orders.
// Steering and speed go through the player's turn and speed-step events, and the orders borrow the
// mission's selected team and craft target around a map order key. Progress lives in the ScriptRun
// fields, so each order is made once or up to its count, and never again after a refusal.
constexpr int kSteerEvery = 3;    // frames between turns
constexpr int kTurnStep = 3;      // degrees a turn
constexpr int kRunStep = 3072;    // a speed key up
constexpr int32_t kFirstOrderTime = 2000;
constexpr int32_t kPhantomOrderGap = 4096;
constexpr int kPhantomOrders = 4;
constexpr int kPhantomAimAhead = 102400;  // world units along the point man's heading
constexpr int32_t kPhantomStatusGap = 1024;

bool enemyKind(const Team* t) { return t && (t->kind == TeamType::VC || t->kind == TeamType::NVA); }

Unit* livingPointMan() {
    Unit* p = player();
    return p && p->body && !isDead(*p) ? p : nullptr;
}

// The first VC or NVA team of the mission file whose leader lives and is shown.
int firstEnemyTeam() {
    const MissionState& s = *ms();
    // The scan starts at the mission file's first team and stops at the first empty slot, so a
    // team after a gap is never found; a negative first index gives -1.
    for (int i = s.firstMtmTeam; i >= 0 && i < kTeamSlots && s.teams[size_t(i)]; ++i) {
        const Team* t = s.teams[size_t(i)];
        const Unit* leader = t->members[0];
        if (enemyKind(t) && leader && !isDead(*leader) && leader->body && (leader->body->flags & kObjShown)) return i;
    }
    return -1;
}

// Any letter but u or a, g and G included, maps to a boat.
TeamType craftKind(char letter) {
    if (letter == 'u') return TeamType::Helo;
    if (letter == 'a') return TeamType::Aircraft;
    return TeamType::Boat;
}

}  // namespace

ScriptRun::ScriptRun(const ScriptOptions& options) : o_(options) {
    phantom_ = o_.script == Script::Attack && (o_.craft == 'g' || o_.craft == 'G');
    holdDistance_ = phantom_ ? 450 : 250;
}

void ScriptRun::steerToward(const Vec3& goal) {
    const Unit* p = player();
    const Vec3 at = bodyPos(p);
    // The heading is divided by 8 to compare with the bearing, and the difference is wrapped into
    // -180..180: bearing 10 against heading 2800 gives -340, then 20, so the turn is +3.
    int d = geoBearing(&at, &goal) - p->body->heading / 8;
    while (d > 180) d -= 360;
    while (d < -180) d += 360;
    // A 3-degree turn is made only when the error exceeds 3 and more than three calls have passed
    // since the last turn; the counter keeps rising while on course, so a new error is corrected
    // at once.
    if (++steerFrames_ > kSteerEvery && (d > kTurnStep || d < -kTurnStep)) {
        playerTurn(d >= 1 ? kTurnStep : -kTurnStep);
        steerFrames_ = 0;
    }
}

void ScriptRun::startRunning() {
    evtPlayerSpeedStep(kRunStep);
    evtPlayerSpeedStep(kRunStep);
    running_ = true;
}

void ScriptRun::step() {
    // Nothing is scripted while the point man is missing, bodiless or dead.
    if (!livingPointMan()) return;
    switch (o_.script) {
        case Script::Walk:
            steerToward(ms()->objectives[0].pos);
            if (!running_) startRunning();
            break;
        case Script::Hold:
            approachAndHold();
            break;
        case Script::Attack:
            approachAndHold();
            if (phantom_)
                phantomOrders();
            else
                attackOrder();
            break;
        case Script::Demo:
        case Script::DemoBack:
            demo();
            break;
        default:
            break;
    }
}

void ScriptRun::approachAndHold() {
    MissionState& s = *ms();
    // The target team is picked once; until one is found the search repeats every frame.
    if (target_ < 0) {
        target_ = firstEnemyTeam();
        if (target_ < 0) return;
        logf("script: approaching team %d at %s", target_, posStr(bodyPos(s.teams[size_t(target_)]->members[0])).c_str());
    }
    const Unit* leader = s.teams[size_t(target_)]->members[0];
    if (!leader) return;
    const Vec3 goal = bodyPos(leader);
    steerToward(goal);
    const int d = geoDistance(bodyPos(player()), goal);
    // Holding is final: once within the hold distance the speed is set to 0 and the script never
    // starts running again, even if the team moves away.
    if (!holding_ && d <= holdDistance_) {
        evtPlayerSpeedStep(0);
        running_ = false;
        logf("script: holding %d units from team %d", d, target_);
        holding_ = true;
    } else if (!holding_ && !running_) {
        startRunning();
    }
}

void ScriptRun::attackOrder() {
    MissionState& s = *ms();
    // attackDone_ is set before the checks, so a missing craft or enemy is logged once and the
    // order is never retried.
    if (attackDone_ || s.clock < kFirstOrderTime) return;
    attackDone_ = true;
    const TeamType kind = craftKind(o_.craft);
    int craft = -1;
    for (int i = 0; i < kTeamSlots; ++i)
        if (s.teams[size_t(i)] && s.teams[size_t(i)]->kind == kind) {
            craft = i;
            break;
        }
    const int enemy = nearestEnemyTeam(bodyPos(player()));
    if (craft < 0 || enemy < 0) {
        logf("script: no attack order (craft team %d, enemy team %d)", craft, enemy);
        return;
    }
    const int32_t selected = s.selectedTeam;
    // mapOrderKey acts on the selected team, so the craft team is selected only for the call and
    // the player's choice is restored after it.
    s.selectedTeam = craft;
    s.map.craftTarget = bodyPos(s.teams[size_t(enemy)]->members[0]);
    const int result = mapOrderKey(o_.craft);
    s.selectedTeam = selected;
    const Team* t = s.teams[size_t(craft)];
    logf("script: attack order '%c' to team %d %s at %s (team %d): result %d, order %d", o_.craft, craft,
         teamTypeName(kind), posStr(s.map.craftTarget).c_str(), enemy, result, t ? t->order : 0);
}

void ScriptRun::phantomOrders() {
    MissionState& s = *ms();
    // At most four orders, at least 4096 ticks apart, each only while the strike is in phase 0;
    // the first waits for clock 2000.
    if (phantomRefused_ || phantomOrdersMade_ >= kPhantomOrders || s.clock < nextOrderTime_ ||
        modernPhantomPhase() != 0)
        return;
    nextOrderTime_ = s.clock + kPhantomOrderGap;
    // With 'G' no enemy is looked up and enemy stays 0, so only availability can refuse; with 'g'
    // a missing enemy refuses too.
    int enemy = 0;
    if (o_.craft == 'g') {
        enemy = nearestEnemyTeam(bodyPos(player()));
        if (enemy >= 0) s.map.craftTarget = bodyPos(s.teams[size_t(enemy)]->members[0]);
    } else {
        Vec3 ahead = bodyPos(player());
        posMovePolar(kPhantomAimAhead, 0, player()->body->heading, ahead);
        s.map.craftTarget = ahead;
    }
    if (!modernPhantomAvailable() || enemy < 0) {
        logf("script: no Phantom strike (flight team %d, enemy team %d)", s.airStrike.team, enemy);
        phantomRefused_ = true;
        return;
    }
    ++phantomOrdersMade_;
    const int32_t selected = s.selectedTeam;
    s.selectedTeam = s.airStrike.team;
    const int result = mapOrderKey('g');
    s.selectedTeam = selected;
    logf("script: Phantom strike order %d at %s (team %d): result %d, phase %d, strikes left %d", phantomOrdersMade_,
         posStr(s.map.craftTarget).c_str(), enemy, result, modernPhantomPhase(), modernPhantomStrikesLeft());
}

void ScriptRun::phantomStatus() {
    MissionState& s = *ms();
    // Runs every 1024 ticks while the strike is available; the lead's heading is shifted down by 3
    // in the line, as steering divides it by 8.
    if (!modernPhantomAvailable() || s.clock < nextStatusTime_) return;
    nextStatusTime_ = s.clock + kPhantomStatusGap;
    const int flight = s.airStrike.team;
    const Team* t = flight >= 0 && flight < kTeamSlots ? s.teams[size_t(flight)] : nullptr;
    const Unit* lead = t ? t->members[0] : nullptr;
    if (!lead) return;
    const Unit* wing = t->members[1];
    const std::string wingAt = wing ? posStr(bodyPos(wing)) : "";
    const Mover* m = lead->mover;
    logf("phantom: phase %d strikes left %d lead %s hdg %d spd %d alt %d%s%s", s.airStrike.phase,
         s.airStrike.strikesLeft, posStr(bodyPos(lead)).c_str(), lead->body ? lead->body->heading >> 3 : 0,
         m ? m->speed : 0, m ? m->height : 0, wing ? " wing " : "", wingAt.c_str());
}

}  // namespace mt::game::mission::simlog
