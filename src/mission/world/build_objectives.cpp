// The three objectives of a mission, checked while it runs against the
// squad leader's position. A completed objective marks its target (the
// structure's objective bit or the target team leader's objective-done
// flag), so it completes once only.
#include "mission/behaviour/services.h"
#include "mission/world/build.h"
#include "mission/world/build_internal.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/msg.h"
#include "mission/world/sfx.h"
#include "mission/world/world.h"

namespace mt::game::mission {

namespace {

// Objective kinds and the data-segment texts shown when one is completed.
constexpr int kReach = 1;
constexpr int kCaptureTeam = 2;
constexpr int kDemolish = 3;
constexpr int kDestroy = 4;
constexpr int kSecureTeam = 5;
constexpr int kSecureTeamB = 6;
constexpr int kPlaceTool = 7;
constexpr uint16_t kObjectiveTexts[8] = {0, 14877, 14895, 14821, 14802, 14931, 14913, 14843};

constexpr int kInRange = 2999;  // distance units from the leader; no kind completes farther
constexpr int kReachRange = 450;
constexpr int kTeamRange = 2400;
constexpr int kDestroyRange = 1200;
constexpr int kToolRange = 240;
constexpr int kEnemiesKilledEnough = 4;  // more dead enemies destroy any target but a model of type 0

constexpr int kTextTicks = 1024;
constexpr int kObjectiveSignal = 5;
constexpr int kObjectiveSound = 51;
constexpr int kObjectiveSoundTicks = 512;
constexpr uint16_t kStructureDone = 0x0001;
constexpr int kDemolitionWeapon = 12;

struct ObjectiveTarget {
    WorldObject* structure = nullptr;
    int teamSlot = -1;
    Team* team = nullptr;
    Unit* teamLeader = nullptr;
    Vec3 point;
};

WorldObject* structureOf(const MciObjective& o) {
    const auto& objects = worldObjects();
    const int i = o.targetStructure;
    return i >= 0 && size_t(i) < objects.size() ? objects[size_t(i)] : nullptr;
}

int teamSlotOf(const MciObjective& o) {
    if (o.targetTeam < 0) return -1;
    const int slot = o.targetTeam + ms()->firstMtmTeam;
    return slot < kTeamSlots ? slot : -1;
}

bool structureKind(int kind) { return kind == kReach || kind == kDemolish || kind == kDestroy || kind == kPlaceTool; }
bool teamKind(int kind) { return kind == kCaptureTeam || kind == kSecureTeam || kind == kSecureTeamB; }

// The objective's target while it is still to be done, with the point the
// leader's distance is taken to; false without one.
bool openTarget(const MciObjective& o, ObjectiveTarget& t) {
    if (structureKind(o.kind)) {
        t.structure = structureOf(o);
        if (!t.structure || !t.structure->body || (t.structure->flags & kStructureDone)) return false;
        t.point = build::where(*t.structure->body);
        return true;
    }
    if (teamKind(o.kind)) {
        t.teamSlot = teamSlotOf(o);
        t.team = build::teamAt(t.teamSlot);
        t.teamLeader = t.team ? t.team->members[0] : nullptr;
        const Unit* l = t.teamLeader;
        if (!l || !l->body || !l->mover || (l->mover->moreFlags & kMoreObjectiveDone)) return false;
        t.point = build::where(*l->body);
        return true;
    }
    return false;
}

int deadEnemies() { return statCountDead(TeamType::VC) + statCountDead(TeamType::NVA); }

// Whether the objective is done now, its target still open and d from the leader.
bool completed(int kind, const ObjectiveTarget& t, int d) {
    const bool securedMember =
        t.team && t.teamSlot < ms()->teamCount && build::anyMemberWith(*t.team, kMoverDisabled);
    switch (kind) {
        case kReach: return d < kReachRange && build::squadNotAllAboard();
        case kCaptureTeam: return d < kTeamRange && (grpCountAlive(t.team) == 0 || securedMember);
        case kDemolish: return d < kTeamRange && t.structure->strength <= 0;
        case kDestroy:
            if (d >= kDestroyRange) return false;
            return t.structure->type == 0 ? t.structure->strength <= 0 : deadEnemies() > kEnemiesKilledEnough;
        case kSecureTeam:
        case kSecureTeamB: return securedMember;
        case kPlaceTool: return d < kToolRange && build::squadNotAllAboard();
        default: return false;
    }
}

}  // namespace

int msnCheckObjective(int i) {
    if (i < 0 || i > 2) return 0;
    const MciObjective& o = ms()->objectives[size_t(i)];
    Unit* leader = player();
    ObjectiveTarget t;
    if (!leader || !leader->body || !openTarget(o, t)) return 0;
    const int d = geoDistance(build::where(*leader->body), t.point);
    if (d > kInRange || !completed(o.kind, t, d)) return 0;

    if (t.structure)
        t.structure->flags |= kStructureDone;
    else
        t.teamLeader->mover->moreFlags |= kMoreObjectiveDone;
    if (o.kind == kPlaceTool) unit1UseTool();
    msgShowDs(kObjectiveTexts[o.kind], kTextTicks);
    if (build::squadNotAllAboard()) {
        msgHandSignal(leader, kObjectiveSignal);
        const Vec3 at = build::where(*leader->body);
        sfxPlay(kObjectiveSound, kObjectiveSoundTicks, &at, kSfxParameter, leader);
    }
    return 1;
}

void msnCheckObjectives() {
    for (int i = 0; i < 3; ++i) msnCheckObjective(i);
}

int msnObjectiveDemoWeapon(int i) {
    if (i < 0 || i > 2) return -1;
    return ms()->objectives[size_t(i)].kind == kDemolish ? kDemolitionWeapon : -1;
}

}  // namespace mt::game::mission
