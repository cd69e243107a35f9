// The mission areas' tables in the data segment and the scenes' team types.
#include <span>

#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "platform/files/exeimage.h"
#include "platform/files/krlib.h"

namespace mt::game::front {

namespace {

constexpr uint16_t kAreaStemTable = 7376;     // words: DS offset of the area's ".wd" stem
constexpr uint16_t kAreaRegionTable = 12608;  // i16 region number
constexpr uint16_t kAreaCampFrameTable = 12664;  // i16 camp picture frame
constexpr int16_t kByHelicopter = 8;

// Word a of the table at `table`, in the data segment's 16-bit arithmetic
// (the area comes from a mission file); 0 when the word is not in the image.
uint16_t areaWord(uint16_t table, int a) {
    const auto word = exe().dgTable(uint16_t(table + 2u * uint32_t(a)), 2);
    return word.empty() ? 0 : uint16_t(word[0] | word[1] << 8);
}

}  // namespace

std::string areaName(int a) {
    const std::string stem = exe().dgString(areaWord(kAreaStemTable, a));
    if (stem.empty()) return {};
    std::vector<uint8_t> file;
    if (!resources().read(stem + ".wd", file, Lookup::Optional) || file.size() < 2) return {};
    // Byte 0 is not part of the name.
    std::string name;
    for (size_t i = 1; i < file.size() && file[i] != 0; ++i) name += char(file[i]);
    return name;
}

int areaRegion(int a) { return int16_t(areaWord(kAreaRegionTable, a)); }
int areaCampFrame(int a) { return int16_t(areaWord(kAreaCampFrameTable, a)); }

int insertionTeamType() { return campaign::mci().insertionKind == kByHelicopter ? 2 : 1; }
int extractionTeamType() { return campaign::mci().extractionKind == kByHelicopter ? 2 : 1; }

int fireSupportTeamType() {
    switch (campaign::mci().fireSupportKind) {
        case 0: return 2;
        case 1: return 3;
        case kByHelicopter: return 2;
        default: return 1;
    }
}

int breakContactTeamType() {
    const campaign::MissionInfo& m = campaign::mci();
    if (m.extractionKind != m.insertionKind && m.fireSupportKind != 0) return -1;
    switch (m.breakContactKind) {
        case 0: return -1;
        case 1: return 3;
        case kByHelicopter: return 2;
        default: return 1;
    }
}

}  // namespace mt::game::front
