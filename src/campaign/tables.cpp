#include "campaign/tables.h"

#include <algorithm>
#include <optional>

#include "platform/base/error.h"
#include "platform/base/settings.h"
#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"

namespace mt::game::campaign {

namespace {

constexpr uint32_t kLoadSegment = 0x1000;  // DOS loaded the module at this paragraph
constexpr uint16_t kDataSegment = 0x56BF;
constexpr size_t kWeaponRecord = 34;
constexpr size_t kToolRecord = 6;
constexpr size_t kFlowRecord = 14;
constexpr size_t kMedalRecord = 6;
constexpr uint16_t kMedalsOffset = 26;
constexpr uint16_t kThresholdsOffset = 2;

// The image addressed as the original addressed memory, every read checked.
class Image {
   public:
    explicit Image(std::span<const uint8_t> image) : r_(image, "mt.exe") {}

    // A record at segment:offset, or none when any byte lies outside. The
    // linear address never wraps: the original's far pointers into the
    // module never reached past 0xFFFF:0xFFFF.
    std::optional<ByteReader> record(uint32_t segment, uint32_t offset, size_t length) const {
        if (segment < kLoadSegment) return std::nullopt;
        const uint64_t index = (uint64_t(segment) - kLoadSegment) * 16 + offset;
        if (!r_.has(index, length)) return std::nullopt;
        return r_.sub(index, length);
    }

    // Data-segment words and texts; bytes outside the image read as zero.
    uint16_t dgWord(uint16_t offset) const {
        auto rec = record(kDataSegment, offset, 2);
        return rec ? rec->u16At(0) : 0;
    }
    std::string dgText(uint16_t offset) const {
        std::string s;
        for (uint32_t o = offset;; ++o) {
            auto rec = record(kDataSegment, o, 1);
            if (!rec || rec->u8At(0) == 0) return s;
            s.push_back(char(rec->u8At(0)));
        }
    }

   private:
    ByteReader r_;
};

void readWeapons(const Image& img, CampaignTables& t) {
    for (size_t id = 0; id < t.weapons.size(); ++id) {
        // KEPT: the original never checked this table; within the data
        // segment it is always there, and a record beyond the image reads as
        // zero like the original's data-group readers.
        auto rec = img.record(kDataSegment, kWeaponTable + kWeaponRecord * id, kWeaponRecord);
        if (!rec) continue;
        WeaponInfo& w = t.weapons[id];
        w.name = img.dgText(rec->u16At(0));
        w.description = img.dgText(rec->u16At(2));
        for (size_t k = 0; k < w.stat.size(); ++k) w.stat[k] = int16_t(rec->u16At(4 + 2 * k));
    }
}

void readTools(const Image& img, CampaignTables& t) {
    for (size_t id = 0; id < t.tools.size(); ++id) {
        auto rec = img.record(kToolSegment, kToolRecord * id, kToolRecord);
        if (!rec) fatal("tool table missing from mt.exe");
        t.tools[id] = {img.dgText(rec->u16At(0)), img.dgText(rec->u16At(2)), int16_t(rec->u16At(4))};
    }
}

void readFlow(const Image& img, CampaignTables& t) {
    for (size_t k = 0; k < t.flow.size(); ++k) {
        const uint16_t offset = img.dgWord(uint16_t(kFlowPointers + 4 * k));
        const uint32_t segment = uint32_t(img.dgWord(uint16_t(kFlowPointers + 4 * k + 2))) + kLoadSegment;
        for (size_t m = 0; m < t.flow[k].size(); ++m) {
            auto rec = segment > 0xFFFF ? std::nullopt : img.record(segment, offset + kFlowRecord * m, kFlowRecord);
            if (!rec) fatal("campaign flow table missing from mt.exe");
            for (size_t w = 0; w < 7; ++w) t.flow[k][m].word[w] = int16_t(rec->u16At(2 * w));
        }
    }
}

void readAwards(const Image& img, CampaignTables& t) {
    for (size_t i = 0; i < t.medals.size(); ++i) {
        auto rec = img.record(kAwardSegment, kMedalsOffset + kMedalRecord * i, kMedalRecord);
        if (!rec) fatal("award table missing from mt.exe");
        t.medals[i] = {rec->u16At(0), rec->u16At(2), rec->u16At(4)};
    }
}

std::optional<CampaignTables>& store() {
    static std::optional<CampaignTables> loaded;
    return loaded;
}

bool enhancedRules() { return enhancedPreset() && settings().modern_gameplay; }

}  // namespace

CampaignTables readTables(std::span<const uint8_t> image) {
    const Image img(image);
    CampaignTables t;
    readWeapons(img, t);
    readTools(img, t);
    readFlow(img, t);
    readAwards(img, t);
    return t;
}

const CampaignTables& tables() {
    auto& loaded = store();
    if (!loaded) loaded = readTables(exe().image());
    return *loaded;
}

void tablesReset() { store().reset(); }

const WeaponInfo& weapon(int id) {
    if (unsigned(id) >= unsigned(kWeapons)) fatal("bad weapon id %d", id);
    return tables().weapons[size_t(id)];
}

const ToolInfo& tool(int id) {
    if (unsigned(id) >= unsigned(kTools)) fatal("bad tool id %d", id);
    return tables().tools[size_t(id)];
}

const FlowRecord& flow(int campaign, int mission) {
    const int c = std::clamp(campaign, 0, kCampaigns - 1);
    const int m = std::clamp(mission, 0, kMissionsPerCampaign - 1);
    return tables().flow[size_t(c)][size_t(m)];
}

const std::array<MedalRecord, kMedals>& mohRecords() { return tables().medals; }

uint16_t promotionThreshold(int rank) {
    // KEPT: 16-bit offset arithmetic, as the original indexed the table.
    const auto word = exe().table(kAwardSegment, uint16_t(kThresholdsOffset + 2 * rank), 2);
    return word.empty() ? 0xFFFF : loadLE16(word.data());
}

uint8_t weaponReloadsByte(int id) {
    // KEPT: no range check; the offset wraps within the data segment.
    const auto byte = exe().dgTable(uint16_t(kWeaponReloads + 34 * id), 1);
    return byte.empty() ? 0 : byte[0];
}

uint8_t morvWeaponReloads(int id) {
    if (enhancedRules() && id <= 33) {
        if (id == 2) {
            const WeaponInfo& w2 = weapon(2);
            if (w2.stat[WeaponInfo::kReloadRule] > 0) {
                const WeaponInfo& w1 = weapon(1);
                return uint8_t(w1.stat[WeaponInfo::kReloadRule] * w1.stat[WeaponInfo::kReloads] /
                               w2.stat[WeaponInfo::kReloadRule]);
            }
        } else if (id == 9) {
            return 20;
        }
    }
    return weaponReloadsByte(id);
}

}  // namespace mt::game::campaign
