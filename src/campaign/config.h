#pragma once
// The two small save files beside the campaign slots, in memory: which save
// slots are used and what they are called ("s.cnf"), and the eight
// difficulty values ("mt1.dfr"). Plain data here; the files are read and
// written by the save-file code.
#include <array>
#include <cstdint>
#include <string>

#include "mission/world/file_records.h"

namespace mt::game {

constexpr int kSaveSlots = 8;  // slots 0..7 the player's
constexpr int kAutosaveSlot = 8;  // written before each briefing; also the practice slot
constexpr uint8_t kNoSlot = 255;

// "s.cnf" as it stands on disk (232 bytes); the fields this port does not
// interpret are kept so a rewrite gives them back.
struct ConfigFile {
    static constexpr size_t kSize = 232;
    static constexpr size_t kNameField = 26;

    int16_t word0 = 0;
    uint8_t byte2 = 0;
    uint8_t lastSlot = 0;
    std::array<uint8_t, kSaveSlots> used{};
    std::array<std::array<char, kNameField>, kSaveSlots> names{};
    std::array<uint8_t, 8> tail{};
    uint32_t tailLong = 0;
    bool operator==(const ConfigFile&) const = default;
};

struct SlotConfig {
    uint8_t lastSlot = kNoSlot;
    std::array<uint8_t, kSaveSlots> used{};
    std::array<std::string, kSaveSlots> names{};
    ConfigFile raw;  // the file last read; writing starts from it
};

SlotConfig& slotConfig();

struct DifficultyOptions {
    std::array<int16_t, 8> values = mission::kDefaultDifficulty;
    bool operator==(const DifficultyOptions&) const = default;
};

DifficultyOptions& difficulty();

}  // namespace mt::game
