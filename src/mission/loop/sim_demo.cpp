// The demolition scripts: run to the first objective, place a satchel
// charge, run off (turned about first for demo-back) and report the charge
// and the squad's distances until it has gone off.
#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_player.h"
#include "mission/behaviour/sim.h"
#include "mission/behaviour/teams.h"
#include "mission/loop/sim_log.h"
#include "mission/loop/sim_scripts.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"

namespace mt::game::mission::simlog {

namespace {

constexpr int kSatchelCharge = 12;  // weapon type
constexpr int kPlaceWithin = 60;    // distance units from the objective
constexpr int32_t kPlaceBy = 5120;  // the charge is placed by this clock wherever he is
constexpr int kWeaponTries = 8;
constexpr int kHalfTurn = 60;  // turns of 3 degrees
constexpr int32_t kReportGap = 2048;

bool holdsCharge(const Unit& u) {
    return u.loadout && u.loadout->current && u.loadout->current->type == kSatchelCharge;
}

// The last shot slot in use that the point man fired with a satchel charge.
int chargeShotOf(const Unit* p) {
    const auto& shots = ms()->shots;
    for (int i = kShotSlots - 1; i >= 0; --i) {
        const ShotRec& s = shots[size_t(i)];
        if (s.free != 1 && s.shooter == p && s.weaponType == kSatchelCharge) return i;
    }
    return -1;
}

Vec3 projectilePos(const Projectile* prj) {
    if (!prj || !prj->body) return {};
    return {prj->body->x, prj->body->y, prj->body->z};
}

}  // namespace

void ScriptRun::demo() {
    Unit* p = player();
    const Vec3 at = bodyPos(p);
    if (phase_ == 0) {
        const Vec3 goal = ms()->objectives[0].pos;
        steerToward(goal);
        if (!phaseStarted_) {
            phaseStarted_ = true;
            startRunning();
        }
        if (geoDistance(at, goal) <= kPlaceWithin || ms()->clock >= kPlaceBy) placeCharge();
    } else if (phase_ == 1) {
        if (!phaseStarted_) {
            phaseStarted_ = true;
            startRunning();
        }
        const int d = geoDistance(bodyPos(p), charge_);
        if (d >= o_.demoRun) {
            evtPlayerSpeedStep(0);
            running_ = false;
            logf("script: stopped %d units from the charge", d);
            phase_ = 2;
        }
    }
    chargeReport();
}

void ScriptRun::placeCharge() {
    Unit* p = player();
    evtPlayerSpeedStep(0);
    running_ = false;
    for (int n = 0; n < kWeaponTries && p->loadout && p->loadout->current && !holdsCharge(*p); ++n)
        wpnSelectNextWeapon(p);
    tgtClear();
    playerViewPrologue(0);
    playerFire();
    chargeShot_ = chargeShotOf(p);
    const Vec3 at = bodyPos(p);
    const ShotRec* shot = chargeShot_ >= 0 ? &ms()->shots[size_t(chargeShot_)] : nullptr;
    if (shot) blastCentre_ = shot->aim;
    logf("script: satchel placed %d units from objective 1 at %s; shot %s, blast centre %s, charge %s",
         geoDistance(at, ms()->objectives[0].pos), posStr(at).c_str(), shot ? "fired" : "NOT fired",
         shot ? posStr(shot->aim).c_str() : "-",
         shot && shot->projectile ? posStr(projectilePos(shot->projectile)).c_str() : "-");
    charge_ = at;
    if (o_.script == Script::DemoBack)
        for (int n = 0; n < kHalfTurn; ++n) playerTurn(3);
    phase_ = 1;
    phaseStarted_ = false;
}

void ScriptRun::chargeReport() {
    if (chargeShot_ < 0 || ms()->clock < nextReportTime_) return;
    nextReportTime_ = ms()->clock + kReportGap;
    const ShotRec& shot = ms()->shots[size_t(chargeShot_)];
    // Once resolved, a later shot in the same slot is not the charge.
    chargeResolved_ = chargeResolved_ || shot.free == 1 || !shot.projectile;
    const bool resolved = chargeResolved_;
    const Vec3 at = bodyPos(player());
    const std::string charge = resolved ? "(resolved)" : posStr(projectilePos(shot.projectile));
    logf("script: charge %s, blast centre %s; Point Man %d units from the charge, %d from the blast centre",
         charge.c_str(), posStr(blastCentre_).c_str(), geoDistance(at, charge_), geoDistance(at, blastCentre_));
    if (!resolved) logf("script: squad distance from the charge / blast centre:%s", squadDistances(charge_, blastCentre_).c_str());
}

}  // namespace mt::game::mission::simlog
