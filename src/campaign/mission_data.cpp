#include "campaign/mission_data.h"

#include <vector>

#include "campaign/game_state.h"
#include "mission/world/mission_file_decode.h"
#include "platform/base/error.h"
#include "platform/base/log.h"
#include "platform/files/exeimage.h"
#include "platform/files/krlib.h"

namespace mt::game::campaign {

namespace {

constexpr size_t kBaseNameLength = 5;

MissionInfo decodeMci(std::span<const uint8_t> bytes, const std::string& name) {
    const MciFile f = decodeMciFile(bytes, name);
    MissionInfo m;
    m.startHour = f.startHour;
    m.startMinute = f.startMinute;
    m.area = f.world;
    m.insertionKind = f.insertionMethod;
    m.extractionKind = f.extractionMethod;
    m.insertionPoint = f.insertionPoint;
    m.extractionPoint = f.extractionPoint;
    m.block1 = f.block1;
    m.block2 = f.block2;
    m.fireSupportKind = f.supportCraft1;
    m.breakContactKind = f.supportCraft2;
    m.objectives = f.objectives;
    m.teamCount = f.teamCount;
    return m;
}

[[noreturn]] void outOfMemory() { fatal("Not enough memory."); }

}  // namespace

std::string missionBaseName(int i) {
    if (i < 0 || i >= kMissions) return {};
    std::string name = exe().dgString(exe().dgWord(kMissionNameWord));
    if (name.size() < kBaseNameLength) name.resize(kBaseNameLength, '0');
    const int number = i % 20 + 1;
    name[1] = char('1' + i / 20);
    name[3] = char('0' + number / 10);
    name[4] = char('0' + number % 10);
    return name;
}

bool missionLoad() {
    // The original built a name from any index; one outside the missions
    // names files of no mission, so it counts as missing.
    const uint32_t index = g().missionIndex;
    const std::string base = index < uint32_t(kMissions) ? missionBaseName(int(index)) : std::string();
    if (base.empty()) {
        logError("mission: index %u has no mission files", unsigned(index));
        outOfMemory();
    }

    const std::string mciName = base + exe().dgString(kMciExtension);
    std::vector<uint8_t> bytes;
    if (!resources().read(mciName, bytes)) {
        logError("mission: %s missing", mciName.c_str());
        outOfMemory();
    }
    if (bytes.size() != kMciFileSize) {
        logError("mission: %s has %zu bytes, not %zu", mciName.c_str(), bytes.size(), kMciFileSize);
        outOfMemory();
    }
    mci() = decodeMci(bytes, mciName);

    const std::string mtmName = base + exe().dgString(kMtmExtension);
    if (!resources().read(mtmName, bytes)) {
        logError("mission: %s missing", mtmName.c_str());
        outOfMemory();
    }
    if (bytes.size() > kMtmFileMaxSize) {
        logError("mission: %s has %zu bytes, more than %zu", mtmName.c_str(), bytes.size(), kMtmFileMaxSize);
        outOfMemory();
    }
    mtm() = decodeMtmFile(bytes, mtmName);
    return true;
}

void missionFreeMtm() { mtm().clear(); }

void mciObjective(std::span<const uint8_t> bytes, MciObjective& objective, bool full) {
    decodeMciObjective(bytes, objective, full);
}

}  // namespace mt::game::campaign
