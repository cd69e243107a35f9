// Building the front end's scenes.
#include "mission/world/camp.h"

#include "mission/behaviour/services.h"
#include "mission/world/build.h"
#include "mission/world/campaign_link.h"
#include "mission/world/entity.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "platform/base/log.h"
#include "platform/files/exeimage.h"
#include "render/world_file.h"

namespace mt::game::mission {

namespace {

// Builds the front end's two scene worlds. simBuildWorld loads the mission's own world and fills
// it. campLoadScene finds the scene's camp world in the executable's table, loads it and fills it
// through campBuildTeams. Both call applySetup first, which resets the mission state, then
// msnLoad, and do the world load and population between worldBegin and worldEnd.
constexpr int kCampCraftStanding = 4;
constexpr uint32_t kCampLeaderFlags = 23;  // status, mover, animation: the player's unit has no mind
// Differs from the leader's flags only by kWithMind (8), so every other soldier gets a mind.
constexpr uint32_t kCampSoldierFlags = 31;
// Body coordinates shifted right by 8 give these units: a body x of 76800 becomes 300.
constexpr int kCampCraftFromSquad = 300;  // distance units
constexpr int kCampCraftSpacing = 1800;
constexpr int kCampSecondSupport = 1200;
constexpr int kCampSquadFromFirstObject = 30;
constexpr int kCampByHelicopter = 8;

// The camp world of a scene; -1 when the table word lies outside the image.
int campWorld(int scene) {
    // Each scene has two bytes, little-endian and read as signed 16 bits: bytes 3 and 0 give 3, so
    // world 31.
    const auto word = exe().dgTable(uint16_t(kCampWorldTable + 2u * uint32_t(scene)), 2);
    if (word.empty()) return -1;
    return int16_t(uint16_t(word[0] | word[1] << 8)) + kFirstCampWorld;
}

// A spawned craft stands (a helicopter high above the camp) in formation.
// Unknown craft types spawn nothing; the team fields then keep 255.
int campStandCraft(Team* team) {
    // A spawn that made nothing gives a null team, grpIndex returns -1, and the caller's field
    // receives kNoTeam.
    const int slot = grpIndex(team);
    if (slot < 0) return kNoTeam;
    grpSetCraftStatus(slot, kCampCraftStanding);
    evtTeamSnapFormation(slot);
    return slot;
}

void campBuildSquad() {
    MissionState& s = *ms();
    Team* squad = entGroupCreate(TeamType::Squad, 0, 1, -1, 8);
    int x = 0;
    int z = 0;
    // The file's objects count, not the hidden spares behind them.
    const auto& objects = worldObjects();
    // With no world-file objects or no first body, the squad stands at the origin.
    if (render::worldFileObjectCount() > 0 && objects[0] && objects[0]->body) {
        x = objects[0]->body->x >> 8;
        z = (objects[0]->body->z >> 8) + kCampSquadFromFirstObject;
    }
    for (size_t k = 0; k < s.loadout.size(); ++k) {
        // The loadout's first soldier becomes the player's unit. A ninth or later soldier is made
        // but not listed.
        entGroupAddUnit(squad, k == 0 ? kCampLeaderFlags : kCampSoldierFlags, UnitClass::Squad, s.loadout[k].soldierId, x, z);
    }
    // Snaps slot mainSquadTeam, which campBuildTeams has just set to 0, so the squad is expected
    // in the first slot.
    evtTeamSnapFormation(s.mainSquadTeam);
}

}  // namespace

bool simBuildWorld(const MissionSetup& setup) {
    applySetup(setup);
    if (!msnLoad(setup.missionNumber)) return false;
    worldBegin();
    if (!wldLoad(ms()->worldNumber)) return false;
    fxCreatePools();
    msnBuildWorld();
    worldEnd();
    misScanSpecials();
    mapInitMarkers();
    return true;
}

bool campLoadScene(const MissionSetup& setup, int scene) {
    // applySetup resets the mission state, so these two values from the mission just played are
    // saved first and written back before msnLoad; campPlaceAfterExtraction reads both.
    const int16_t squadKilled = ms()->tally.squadKilled;
    const int32_t extractionTeam = ms()->calledCraftTeam;
    applySetup(setup);
    ms()->tally.squadKilled = squadKilled;
    ms()->calledCraftTeam = extractionTeam;
    if (!msnLoad(setup.missionNumber)) return false;
    const int world = campWorld(scene);
    if (world < 0) {
        logError("camp scene %d: no camp world in mt.exe", scene);
        return false;
    }
    worldBegin();
    if (!wldLoad(world)) return false;
    fxCreatePools();
    campBuildTeams();
    worldEnd();
    return true;
}

void campBuildTeams() {
    MissionState& s = *ms();
    s.teamCount = 0;
    s.selectedTeam = 0;
    s.mainSquadTeam = 0;
    s.supportBoatTeam = kNoTeam;
    for (int32_t* field : {&s.helicopterTeam, &s.aircraftTeam, &s.insertionTeam, &s.pickupTeam, &s.emergencyTeam,
                           &s.firstMtmTeam, &s.fireSupportTeam, &s.secondSupportTeam}) {
        *field = kNoTeam;
    }
    campBuildSquad();

    const Unit* leader = s.teams[0] ? s.teams[0]->members[0] : nullptr;
    const int lx = leader && leader->body ? leader->body->x >> 8 : 0;
    const int lz = leader && leader->body ? leader->body->z >> 8 : 0;
    s.insertionTeam = campStandCraft(entSpawnInsertionCraft(s.insertionMethod, lx, lz + kCampCraftFromSquad));

    const int f = s.insertionPoint.x >> 8;
    const int h = s.insertionPoint.z >> 8;
    const int l = f + kCampCraftSpacing;
    int support1 = s.supportCraft1;
    // When one method serves both legs, the first support craft takes the extraction craft's spot
    // at (l, h - 1800) and is cleared so it is not spawned again below. Otherwise the extraction
    // craft stands at (l, h + 1800) and its slot goes into no field.
    if (s.extractionMethod == s.insertionMethod) {
        if (support1) {
            s.fireSupportTeam = campStandCraft(entSpawnSupportCraft(support1, l, h - kCampCraftSpacing));
            support1 = 0;
        }
    } else {
        campStandCraft(entSpawnInsertionCraft(s.extractionMethod, l, h + kCampCraftSpacing));
    }
    // The second support craft stands only when support1 is 0 here. With different methods and a
    // first support craft, it is left out.
    if (support1) {
        s.fireSupportTeam = campStandCraft(entSpawnSupportCraft(support1, l, h - kCampCraftSpacing));
    } else if (s.supportCraft2) {
        s.secondSupportTeam =
            campStandCraft(entSpawnSupportCraft(s.supportCraft2, f + kCampSecondSupport, h + kCampSecondSupport));
    }
    // While no earlier step has filled emergencyTeam, a helicopter (method 8) is placed at the
    // extraction point and set standing. Its slot is kept in no field and its formation is not
    // snapped.
    if (s.emergencyTeam == kNoTeam) {
        Team* helicopter = entSpawnInsertionCraft(kCampByHelicopter, s.extractionPoint.x >> 8, s.extractionPoint.z >> 8);
        if (const int slot = grpIndex(helicopter); slot >= 0) grpSetCraftStatus(slot, kCampCraftStanding);
    }
    if (s.fireSupportTeam == kNoTeam) s.fireSupportTeam = s.emergencyTeam;
}

}  // namespace mt::game::mission
