// Which teams and structures the objectives name, and the special flags a
// mission start derives from them.
#include "mission/world/build.h"
#include "mission/world/build_internal.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"

namespace mt::game::mission {

namespace {

constexpr uint16_t kSpecialModel = 0xC4B2;  // a world object of this model sets special flag 1
constexpr int kTargetKindTeam = 2;
constexpr int kTargetKindTeamB = 6;
constexpr int kTargetKindStructure = 3;
constexpr int kNearEnough = 23999;  // distance units from `near`

bool validStructure(int i) { return i >= 0 && size_t(i) < worldObjects().size(); }

// The team of an objective when the slot holds one; -1 otherwise.
int teamCandidate(const MciObjective& o) {
    const int slot = o.targetTeam + ms()->firstMtmTeam;
    return build::teamAt(slot) ? slot : -1;
}

bool teamNear(int slot, const Vec3& near) {
    const Team* t = build::teamAt(slot);
    const Unit* leader = t ? t->members[0] : nullptr;
    return leader && leader->body && grpCountAlive(t) > 0 && geoDistance(build::where(*leader->body), near) <= kNearEnough;
}

bool structureNear(int i, const Vec3& near) {
    if (!validStructure(i) || wldObjectDestroyed(i)) return false;
    const WorldObject* o = worldObjects()[size_t(i)];
    return o && o->body && geoDistance(build::where(*o->body), near) <= kNearEnough;
}

// The last demolition objective's structure: objective 1's even when it
// names none, a later one's only when it names one.
int lastDemolitionStructure() {
    int found = -1;
    for (size_t i = 0; i < 3; ++i) {
        const MciObjective& o = ms()->objectives[i];
        if (o.kind == kTargetKindStructure && (i == 0 || o.targetStructure != -1)) found = o.targetStructure;
    }
    return found;
}

bool inWater(const WorldObject* o) {
    return o && (o->type == kTypeWater || o->type == kTypeWetGround || o->type == kTypeOtherWater);
}

}  // namespace

bool msnIsObjectiveStructure(const WorldObject* object) {
    if (!object) return false;
    for (const MciObjective& o : ms()->objectives)
        if (o.kind >= kTargetKindStructure && validStructure(o.targetStructure) &&
            worldObjects()[size_t(o.targetStructure)] == object)
            return true;
    return false;
}

bool msnIsObjectiveTeam(const Team* team) {
    if (!team) return false;
    for (const MciObjective& o : ms()->objectives)
        if (o.targetTeam >= 0 && build::teamAt(o.targetTeam + ms()->firstMtmTeam) == team) return true;
    return false;
}

int msnFindObjectiveTarget(int kind, const Vec3* near) {
    const auto& objectives = ms()->objectives;
    int result = -1;
    if (kind == kTargetKindTeam || kind == kTargetKindTeamB) {
        for (const MciObjective& o : objectives) {
            if (o.kind != kind || o.targetTeam == -1) continue;
            // An invalid candidate leaves the result as it was: callers index
            // the team table with it.
            const int slot = teamCandidate(o);
            if (slot >= 0 && (!near || teamNear(slot, *near))) result = slot;
        }
        return result;
    }
    if (kind != kTargetKindStructure) return -1;
    if (!near) {
        const int i = lastDemolitionStructure();
        return validStructure(i) ? i : -1;
    }
    for (const MciObjective& o : objectives)
        if (o.kind == kTargetKindStructure && structureNear(o.targetStructure, *near)) result = o.targetStructure;
    return result;
}

void entMarkEnemiesOnStructures() {
    build::forEachTeam([](int, const Team& t) {
        if (t.kind != TeamType::VC && t.kind != TeamType::NVA) return;
        build::forEachMember(t, [](Unit& u) {
            if (u.body && u.mover && inWater(wldProbeSolid(u.body))) u.mover->moreFlags |= kMoreNoGroundFx;
        });
    });
}

void misScanSpecials() {
    MissionState* s = ms();
    s->specialModel = 0;
    for (const WorldObject* o : worldObjects())
        if (o && modelOffset(o->model) == kSpecialModel) s->specialModel = 1;
    s->demolitionObjective = lastDemolitionStructure() != -1;
    s->teamObjective = 0;
    for (const MciObjective& o : s->objectives)
        if (o.kind == kTargetKindTeam && o.targetTeam != -1) s->teamObjective = 1;
    entMarkEnemiesOnStructures();
}

}  // namespace mt::game::mission
