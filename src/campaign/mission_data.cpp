#include "campaign/mission_data.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "campaign/config.h"
#include "campaign/game_state.h"
#include "mission/world/mission_file_decode.h"
#include "platform/base/byte_count.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/files/krlib.h"

namespace mt::game::campaign {

namespace {

constexpr size_t kBaseNameLength = 5;

MissionInfo infoOf(const MciFile& f) {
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

std::string bytesText(size_t size) { return byteCount(size); }

// One of the mission's files into `bytes`, or what is wrong with it:
// missing, unreadable (the archive has said why in a line of its own), or a
// size the mission cannot have (`sizeFault` says which, "" for a good one).
template <typename SizeFault>
std::optional<MissionFault> fetchMissionFile(const std::string& name, std::vector<uint8_t>& bytes,
                                             const SizeFault& sizeFault, EntryRead& r) {
    r = resources().fetch(name, bytes);
    if (!r.found()) return MissionFault{name + " missing", name + " is missing"};
    const std::string what = r.read ? sizeFault(bytes.size()) : std::string();
    if (r.read && what.empty()) return std::nullopt;
    return MissionFault{r.damaged(name, what), name + " is damaged"};
}

std::string mciSizeFault(size_t size) {
    return size == kMciFileSize ? std::string() : bytesText(size) + ", not " + std::to_string(kMciFileSize);
}

std::string mtmSizeFault(size_t size) {
    return size <= kMtmFileMaxSize ? std::string() : bytesText(size) + ", more than " + std::to_string(kMtmFileMaxSize);
}

// Both files of g()'s mission, decoded; mci() and mtm() are left alone
// unless both are whole.
std::optional<MissionFault> readMission() {
    // The original built a name from any index; one outside the missions
    // names files of no mission, so it counts as missing.
    const uint32_t index = g().missionIndex;
    const std::string base = index < uint32_t(kMissions) ? missionBaseName(int(index)) : std::string();
    if (base.empty())
        return MissionFault{"index " + std::to_string(index) + " has no mission files", "it has no files"};

    const std::string mciName = base + exe().dgString(kMciExtension);
    std::vector<uint8_t> mciBytes;
    EntryRead mciRead;
    if (auto fault = fetchMissionFile(mciName, mciBytes, mciSizeFault, mciRead)) return fault;
    const MciFile control = decodeMciFile(mciBytes, mciName);
    const std::string mtmName = base + exe().dgString(kMtmExtension);
    std::vector<uint8_t> mtmBytes;
    // Too large, or short of the teams the ".mci" names: the mission world
    // refuses both, so the flow must not go on to a mission that will not start.
    const auto mtmFault = [&](size_t size) {
        const std::string tooLarge = mtmSizeFault(size);
        return tooLarge.empty() ? mtmShortFault(size, control.teamCount, mciName) : tooLarge;
    };
    EntryRead mtmRead;
    if (auto fault = fetchMissionFile(mtmName, mtmBytes, mtmFault, mtmRead)) return fault;
    std::vector<MtmTeam> teams = decodeMtmFile(mtmBytes, mtmName);
    // A field the game does not have, or a world it cannot load: the
    // mission world would not start, and no screen may show it as playable.
    // The mission starts at the campaign's difficulty, which decides the
    // soldiers it spawns.
    if (auto fault = missionContentFault(control, mciName, mciRead, teams, mtmName, mtmRead, difficulty().values))
        return fault;

    mci() = infoOf(control);
    mtm() = std::move(teams);
    return std::nullopt;
}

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
    // The original stopped here with "Not enough memory.", whatever was
    // wrong with the files: the player needs their name and the fault.
    if (const auto fault = readMission()) fatal("mission: %s", fault->account.c_str());
    return true;
}

bool missionLoad(MissionFault& fault) {
    fault = {};
    const auto wrong = readMission();
    if (!wrong) return true;
    fault = *wrong;
    return false;
}

void missionFreeMtm() { mtm().clear(); }

void mciObjective(std::span<const uint8_t> bytes, MciObjective& objective, bool full) {
    decodeMciObjective(bytes, objective, full);
}

}  // namespace mt::game::campaign
