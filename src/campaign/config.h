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

// How "s.cnf" or "mt1.dfr" stood when it was last read. Neither is ever
// written over when it could not be read: it may list slots or hold values
// the game does not know, and a pipe or folder there is no file to replace.
// (The Game folder's copy, read when the save folder has none, is never
// written over at all: saves go to the save folder.)
struct SmallFileRead {
    // "" when it was read whole or nothing stands there; else what is wrong,
    // as the player is told ("the file is too short (100 bytes)").
    std::string fault;
    // It was read but is cut short, longer than its records, or holds a
    // value that is none: what it holds whole was kept, and the next save
    // writes it whole.
    bool damaged = false;
    // It stands where saves write it but could not be read at all
    // (unreadable, a folder, a pipe, a link whose target is gone): not
    // written this run.
    bool unreadable = false;
    // The file as the player is told of it: "mt1.dfr", or "s.cnf in the
    // save folder" (or "in the Game folder", where it was read in place of
    // the save folder's).
    std::string file;
};

struct SlotConfig {
    uint8_t lastSlot = kNoSlot;
    std::array<uint8_t, kSaveSlots> used{};
    std::array<std::string, kSaveSlots> names{};
    ConfigFile raw;  // the file last read; writing starts from it
    SmallFileRead read;
    // Slots the last read takes as used because their campaign file stands,
    // where the list it read does not say so.
    std::array<bool, kSaveSlots> fromFile{};
};

SlotConfig& slotConfig();

struct DifficultyOptions {
    std::array<int16_t, 8> values = mission::kDefaultDifficulty;
    bool operator==(const DifficultyOptions&) const = default;
};

DifficultyOptions& difficulty();
// How "mt1.dfr" stood when difficulty() was last read from it.
SmallFileRead& difficultyRead();

}  // namespace mt::game
