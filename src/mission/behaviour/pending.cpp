// Stand-ins for the services of pending.h, answering as a mission without
// that behaviour. Each body leaves when its own source is built.
#include "mission/behaviour/pending.h"

#include "mission/world/state.h"

namespace mt::game::mission {

// No groups are split or merged yet.
int entGroupSplit(int) { return -1; }
int entGroupMerge(int, int) { return -1; }

// The called craft goes to the point; the squad stays as it is.
void entOrderExtraction(const Vec3& point) {
    MissionState& s = *ms();
    const int index = s.emergencyTeam != kNoTeam ? s.emergencyTeam : s.pickupTeam;
    s.calledCraftTeam = index;
    if (index < 0 || index >= kTeamSlots || !s.teams[size_t(index)]) return;
    Team& team = *s.teams[size_t(index)];
    Unit* leader = team.members[0];
    if (!leader || !leader->mover) return;
    team.order = 3;
    s.map.craftTarget = point;
    leader->mover->dest = point;
}

void entGroupReplaceLeader(Team* team, Unit* unit) {
    if (!team || !unit || team->members[0] != unit) return;
    for (size_t k = 1; k < team->members.size() && team->members[k]; ++k) {
        Unit* u = team->members[k];
        const bool alive = !u->status || !(u->status->wounds & kWoundDead);
        if (!alive || (u->mover && (u->mover->flags & kMoverDisabled))) continue;
        team->members[k] = unit;
        team->members[0] = u;
        return;
    }
}

bool entAnyCraftMoving() {
    for (const Team* t : ms()->teams) {
        if (!t) break;
        if ((t->kind == TeamType::Boat || t->kind == TeamType::Helo) && (t->order == 2 || t->order == 3)) return true;
    }
    return false;
}

bool msnIsObjectiveStructure(const WorldObject*) { return false; }

// Nothing flies yet: a shot is resolved at the next resolution pass.
Projectile* prjFire(Unit*, WeaponNode*, const Vec3&, Unit*, int, int) { return nullptr; }
bool unitProjectileIdle(const ShotRec* shot) {
    const Projectile* p = shot ? shot->projectile : nullptr;
    return !p || (p->state & 7) || (p->control & Projectile::kLanded);
}
void unitProjectileStop(ShotRec* shot) {
    if (shot && shot->projectile && (shot->projectile->control & Projectile::kActive))
        shot->projectile->control |= Projectile::kFinished;
}
void fxPlaceAimMarker(int, int) {}

void noiseFromWeapon(const Unit*, const WeaponNode*) {}

void aiMemberDeactivate(Unit*) {}
int aiFindReserveGroup() { return -1; }
void aiGroupDeploy(Team*, const Vec3*) {}

void evtSplitTeamsUpdate() {}
bool evtTakePrisonerPhk() { return false; }
bool evtSearchBegin(Team*) { return false; }
int evtFindNearestSearchable(Unit*, bool) { return 300; }
void evtSearchEndReport() {}
void evtPlayerSpeedStep(int) {}

bool modernGameplayOn() { return false; }
bool modernSkipThrownForLongest(const WeaponNode*) { return false; }
void modernSatchelBlastAtCharge(ShotRec&) {}

}  // namespace mt::game::mission

namespace mt::game::mission {

// The simulation's view store, until the simulation's own (no hooks yet).
void simSetViewMode(int mode) { ms()->viewMode = uint8_t(mode); }

}  // namespace mt::game::mission
