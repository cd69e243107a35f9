#pragma once
// The campaign's tables out of mt.exe, read once: weapons and tools with
// their names, the mission flow of the four campaigns and the awards.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace mt::game::campaign {

// Where they lie (data-segment offsets, or segment:offset as loaded).
constexpr uint16_t kWeaponTable = 18686;    // 34 records of 34 bytes
constexpr uint16_t kWeaponReloads = 18718;  // a weapon record's last word: its reload count
constexpr uint16_t kToolSegment = 21219;    // 12 records of 6 bytes at offset 0
constexpr uint16_t kFlowPointers = 15450;   // 4 far pointers to 20 records of 14 bytes
constexpr uint16_t kAwardSegment = 21179;   // thresholds from offset 2, medals from 26

constexpr int kWeapons = 34;
constexpr int kTools = 12;
constexpr int kCampaigns = 4;
constexpr int kMissionsPerCampaign = 20;
constexpr int kMedals = 9;

struct WeaponInfo {
    // The statistics other rules read by number.
    static constexpr int kYearMask = 1;  // low byte: bit y, usable from campaign y on
    static constexpr int kReloadRule = 5;
    static constexpr int kClass = 6;  // low byte
    static constexpr int kWeight = 10;
    static constexpr int kReloadWeight = 11;  // 0: as kWeight
    static constexpr int kReloads = 14;       // low byte

    std::string name;
    std::string description;
    std::array<int16_t, 15> stat{};
};

struct ToolInfo {
    std::string name;
    std::string description;
    int16_t value = 0;  // the tool's weight
};

struct FlowRecord {
    static constexpr int kText = 1;       // index into the word table at 7056: the mission's name
    static constexpr int kOnFailure = 4;  // the mission after a failure
    static constexpr int kOnSuccess = 5;  // after a success; 0 the next campaign
    static constexpr int kFlag = 6;       // low byte read by the debrief and intelligence screens

    std::array<int16_t, 7> word{};
};

struct MedalRecord {
    uint16_t campaign = 0;
    uint16_t mission = 0;
    uint16_t points = 0;
};

struct CampaignTables {
    std::array<WeaponInfo, kWeapons> weapons{};
    std::array<ToolInfo, kTools> tools{};
    std::array<std::array<FlowRecord, kMissionsPerCampaign>, kCampaigns> flow{};
    std::array<MedalRecord, kMedals> medals{};
};

// The tables of a load module as ExeImage holds it. Fatal "tool table
// missing from mt.exe", "campaign flow table missing from mt.exe" or "award
// table missing from mt.exe" when the image does not hold one.
CampaignTables readTables(std::span<const uint8_t> image);
// Read from mt::exe() on the first call.
const CampaignTables& tables();
// Drops the tables: the next tables() reads them again.
void tablesReset();

// Fatal "bad weapon id %d" / "bad tool id %d" outside the tables.
const WeaponInfo& weapon(int id);
const ToolInfo& tool(int id);
// Campaign clamped to 0..3, mission to 0..19.
const FlowRecord& flow(int campaign, int mission);
const std::array<MedalRecord, kMedals>& mohRecords();

// The award table's word for a rank; 0xFFFF when the image lacks it.
uint16_t promotionThreshold(int rank);
// The original's reload count of a weapon: the low byte of its last
// statistic, read for any id as the original did.
uint8_t weaponReloadsByte(int id);
// The reload count a loadout gets; the enhanced rules change two weapons'.
uint8_t morvWeaponReloads(int id);

}  // namespace mt::game::campaign
