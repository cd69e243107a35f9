// The mission's two files into the mission state, and the map points they give.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "mission/world/build.h"
#include "mission/world/exedata.h"
#include "mission/world/mission_file_check.h"
#include "mission/world/mission_file_decode.h"
#include "mission/world/state.h"
#include "platform/base/log.h"
#include "platform/files/krlib.h"

namespace mt::game::mission {

namespace {

// "c1m01" for mission 0: the campaign digit, then the mission within it.
std::string missionFileStem(int mission) {
    char name[32];
    std::snprintf(name, sizeof name, "c%cm%02d", char('1' + mission / 20), mission % 20 + 1);
    return name;
}

// The name a number outside the missions is reported by; it names no file.
std::string strayMissionStem(int mission) {
    char name[32];
    std::snprintf(name, sizeof name, "c%dm%02d", mission / 20 + 1, mission % 20 + 1);
    return name;
}

void storeMci(MissionState& s, const MciFile& f) {
    s.startHour = f.startHour;
    s.startMinute = f.startMinute;
    s.worldNumber = f.world;
    s.insertionMethod = f.insertionMethod;
    s.extractionMethod = f.extractionMethod;
    s.insertionPoint = f.insertionPoint;
    s.extractionPoint = f.extractionPoint;
    s.supportCraft1 = f.supportCraft1;
    s.supportCraft2 = f.supportCraft2;
    s.objectives = f.objectives;
    s.mtmTeamCount = f.teamCount;
}

}  // namespace

bool msnLoad(int mission) {
    MissionState* s = ms();
    s->missionNumber = mission;
    // The original built a name from any number; past the missions its
    // campaign character wraps in 8 bits and names another mission's files.
    if (mission < 0 || mission >= kMissionCount) {
        logError("mission: %s.mci missing or wrong size", strayMissionStem(mission).c_str());
        return false;
    }
    const std::string stem = missionFileStem(mission);

    const std::string mciName = stem + dsText(kMciExtensionText);
    std::vector<uint8_t> mci;
    const EntryRead mciRead = resources().fetch(mciName, mci);
    if (!mciRead.read || mci.size() != kMciFileSize) {
        logError("mission: %s.mci missing or wrong size", stem.c_str());
        return false;
    }
    const std::string mtmName = stem + dsText(kMtmExtensionText);
    std::vector<uint8_t> mtm;
    const EntryRead mtmRead = resources().fetch(mtmName, mtm);
    if (!mtmRead.read || mtm.size() > kMtmFileMaxSize) {
        logError("mission: %s.mtm missing or too large", stem.c_str());
        return false;
    }

    const MciFile control = decodeMciFile(mci, mciName);
    // Fewer teams than the control file names is a damaged file, told as
    // one too large is; the campaign's copy of the files refuses it alike.
    if (const std::string what = mtmShortFault(mtm.size(), control.teamCount, mciName); !what.empty()) {
        logError("mission: %s", mtmRead.damaged(mtmName, what).c_str());
        return false;
    }
    std::vector<MtmTeam> teams = decodeMtmFile(mtm, mtmName);
    // What the game does not have (a time outside the day, a position on
    // no map, a world it cannot load) is refused before anything is built,
    // in the words the front end tells the player.
    if (const auto fault = missionContentFault(control, mciName, mciRead, teams, mtmName, mtmRead, s->difficulty)) {
        logError("mission: %s", fault->account.c_str());
        return false;
    }
    storeMci(*s, control);
    s->mtmTeams = std::move(teams);
    return true;
}

void mapInitMarkers() {
    MissionState* s = ms();
    MapPoints& p = s->map;
    const Vec3 objective1 = s->objectives[0].pos;
    const MciObjective& objective2 = s->objectives[1];
    p.squadWaypoint = objective1;
    p.craftTarget = s->insertionPoint;
    p.extraction = s->extractionPoint;
    p.splitA = objective1;
    p.splitB = objective1;
    p.route[0] = s->insertionPoint;
    p.route[1] = objective1;
    p.route[2] = objective2.kind != 0 && objective2.kind != -1 ? objective2.pos : s->extractionPoint;
    p.route[3] = s->extractionPoint;
}

}  // namespace mt::game::mission
