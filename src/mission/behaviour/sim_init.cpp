// A mission's start from its set-up, and its shut-down.
#include "audio/sound.h"
#include "campaign/campaign.h"
#include "mission/behaviour/ai.h"
#include "mission/behaviour/combat.h"
#include "mission/behaviour/combat_player.h"
#include "mission/behaviour/craft.h"
#include "mission/behaviour/ordnance.h"
#include "mission/behaviour/sim.h"
#include "mission/behaviour/sim_internal.h"
#include "mission/world/build.h"
#include "mission/world/campaign_link.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/geo.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "mission/world/world.h"

namespace mt::game::mission {

namespace {

// A null roster lookup is passed on as an empty std::function, and hand signals become exactly 0
// or 1.
void copySetup(MissionState& s, const MissionSetup& setup) {
    s.missionNumber = setup.missionNumber;
    s.campaignNumber = setup.campaignNumber;
    s.gameMode = setup.gameMode;
    s.difficulty = setup.difficulty;
    s.loadout = setup.loadout;
    s.detail = setup.detail;
    s.handSignals = setup.handSignals ? 1 : 0;
    setRosterLookup(setup.rosterLookup ? setup.rosterLookup : std::function<RosterEntry*(int)>{});
    engine::sound().suppressed = setup.soundFlag != 0;
}

// The world load, effect pools and mission build sit between worldBegin and worldEnd; the specials
// are scanned only after worldEnd.
void buildWorld(MissionState& s) {
    worldBegin();
    wldLoad(s.worldNumber);
    fxCreatePools();
    msnBuildWorld();
    worldEnd();
    misScanSpecials();
}

// Every stamp and time from the shot job's to the split teams', and the
// player's own.
void zeroStamps(MissionState& s) {
    // frameDelta starts at 1, not 0, matching clockStep, which never stores less than one tick.
    s.clock = 0;
    s.frameDelta = 1;
    s.prevClock = 0;
    s.formationStamp = 0;
    s.squadFireStamp = 0;
    s.retargetStamp = 0;
    s.actionsLocked = 0;
    s.shotStamp = s.aiStamp = s.slowStamp = s.vegetationStamp = 0;
    s.alertUntil = 0;
    s.diveCooldown = 0;
    s.combatUntil = 0;
    s.movementStamp = s.obstacleStamp = 0;
    s.formationSlowStamp = 0;
    s.engineSoundStamp = s.splitTeamStamp = 0;
}

}  // namespace

// The done, quit, end-time and time-compression flags are cleared before msnLoad, so they are
// already reset when a failed load returns false. In that case nothing of the world is built.
bool simInit(const MissionSetup& setup) {
    loadGameData();
    resetMission();
    MissionState& s = *ms();
    copySetup(s, setup);
    s.timeCompression = 0;
    s.endTime = 0;
    s.done = 0;
    s.quit = 0;
    if (!msnLoad(setup.missionNumber)) return false;

    s.searchTotals = {};
    s.frameDelta = 1;
    s.clock = 0;
    s.prevClock = 0;
    engine::Sound& snd = engine::sound();
    snd.clock = 0;
    snd.timeCompression = false;
    snd.resetChannels();
    snd.loadSfxBank();

    buildWorld(s);
    simStartBuilt();
    return true;
}

// Runs after the world is built: the time of day comes from the mission's start hour, and the
// point man faces the objective before team 0's formation is snapped.
void simStartBuilt() {
    MissionState& s = *ms();
    todSet(s.startHour, s.startMinute);
    mapInitMarkers();
    if (Unit* p = player()) entUnitFaceObjective(p);
    evtTeamSnapFormation(0);

    s.viewMode = kViewFirstPerson;
    prjResetAll();
    s.aiEnabled = 1;
    aiInit();
    s.counters = {};
    s.score = 0;
    campaign::scoreResetStats();

    simChangeViewMode(kViewFirstPerson);
    s.hud.reloadUntil = 0;
    s.hud.grenadeReloadUntil = 0;
    s.hud.weaponLineUntil = s.hud.grenadeLineUntil = s.hud.toolLineUntil = 0;
    s.radioOut = 0;
    s.radioBackTime = 0;
    // Team 0's formation heading is the mathHeading from the first route point to the point man's
    // body position.
    if (Unit* p = player(); p && p->body) {
        const Vec3& route = s.map.route[0];
        s.teams[0]->formationHeading = int16_t(mathHeading(route.x, route.z, p->body->x, p->body->z));
    }
    // Zeroes the clock again, together with every job stamp and the action lock, after the steps
    // above have run.
    zeroStamps(s);
    msgQueueReset();
    // Comes after zeroStamps, so prologueEnd is reckoned from clock 0, i.e. 2560.
    simStartInsertion();
    playerViewPrologue(0);
    playerSetPosture(1, false);
    // The vegetation reset hook runs before the first forced vegetation pass.
    simVegetationReset();
    simVegetation(true);
    evtPlayCraftEngineSounds();
    tgtClear();
}

// Mission stats are copied first, while the AI and the world they are read from still exist; the
// world is freed last.
void simShutdown() {
    copyMissionStats();
    aiShutdown();
    engine::sound().unloadSfxBank();
    worldFree();
}

}  // namespace mt::game::mission
