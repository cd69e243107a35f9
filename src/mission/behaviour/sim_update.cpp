// The tick schedule: the periodic jobs of one update, the per-frame
// behaviour step and the fade the end of a mission asks for.
#include "mission/behaviour/ai.h"
#include "mission/behaviour/casualty.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/craft.h"
#include "mission/behaviour/modern.h"
#include "mission/behaviour/noise.h"
#include "mission/behaviour/ordnance.h"
#include "mission/behaviour/sim.h"
#include "mission/behaviour/sim_internal.h"
#include "mission/behaviour/teams.h"
#include "mission/world/build.h"
#include "mission/world/movement.h"
#include "mission/world/state.h"
#include "mission/world/world.h"

namespace mt::game::mission {

namespace {

constexpr int32_t kDoneWithin = 256;   // the done flag falls this close to the end time
constexpr int32_t kFadeWithin = 1024;  // the fade to black starts this close to it
constexpr int32_t kEngineSoundPeriod = kTicksPerMinute;

// A due job takes its stamp; at clock 0 it waits for its next period.
bool jobDue(int32_t& stamp, int period) {
    MissionState& s = *ms();
    s.elapsed = simElapsedSince(stamp);
    if (int64_t(s.clock) - stamp < period) return false;
    stamp = s.clock;
    return s.clock != 0;
}

// The same test without the job-elapsed value: the behaviour step's own stamps.
bool stepDue(int32_t& stamp, int period) {
    const MissionState& s = *ms();
    if (int64_t(s.clock) - stamp < period) return false;
    stamp = s.clock;
    return s.clock != 0;
}

bool endWithin(int32_t ticks) {
    const MissionState& s = *ms();
    return s.endTime != 0 && s.endTime > s.clock && int64_t(s.endTime) - s.clock < ticks;
}

}  // namespace

int simFrameUpdate() {
    MissionState& s = *ms();
    s.coverQueries = 0;
    if (endWithin(kDoneWithin)) s.done = 1;
    if (s.viewMode == kViewPlacement) return -1;

    if (jobDue(s.shotStamp, kShotJobPeriod)) shotUpdateAll(s.elapsed);
    if (jobDue(s.aiStamp, kAiJobPeriod)) {
        if (s.aiEnabled) aiUpdate(s.elapsed);
        if (s.timeCompression == 0) musUpdateMood();
        misCheckAlerts();
    }
    if (jobDue(s.slowStamp, kSlowJobPeriod)) {
        noiseUpdate();
        medBleedTick(s.elapsed);
        msnCheckObjectives();
    }
    evtMissionTick();
    if (jobDue(s.vegetationStamp, kVegetationJobPeriod)) simVegetation(true);

    return endWithin(kFadeWithin) ? kFadeToBlack : 0;
}

void evtMissionTick() {
    MissionState& s = *ms();
    evtUpdateSupportCraft();
    if (stepDue(s.engineSoundStamp, kEngineSoundPeriod)) evtPlayCraftEngineSounds();
    if (stepDue(s.splitTeamStamp, kSplitTeamPeriod)) evtSplitTeamsUpdate();
    evtUpdateExtractionPickup();
    evtExecuteAiCommands();
    evtAnnounceMedicAssignments();
    evtUpdateUnitMovement();
    for (int i = 0; i < kTeamSlots && s.teams[size_t(i)]; ++i) evtTeamFormationUpdate(i);
    // Empty and inactive slots are skipped, not an end.
    for (Projectile* p : s.projectiles)
        if (p && (p->control & Projectile::kActive)) evtUpdateOrdnance(p);
    modernPhantomUpdate();
    for (Obj3D* flyer : fxPools().flyers)
        if (flyer && (flyer->flags & kObjShown)) evtUpdateAmbientFlyer(flyer);
}

}  // namespace mt::game::mission
