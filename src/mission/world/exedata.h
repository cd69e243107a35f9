#pragma once
// The numbers the mission's rules run on, copied once per process out of the
// original executable: weapons, items, wounds, the loudness of noises and the
// sine and arctangent tables of the mission's geometry. Also the readers of
// the data segment's texts, through which all mission code reads them.
#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace mt::game::mission {

// Where the tables lie (segment:offset as loaded).
constexpr uint16_t kDataSeg = 0x56BF;
constexpr uint16_t kWeaponTable = 0x48FE;  // 34 records of 34 bytes, in the data segment
constexpr uint16_t kItemSeg = 0x52E3;      // 12 records of 6 bytes at offset 0
constexpr uint16_t kWoundSeg = 0x525F;     // 88 records of 4 bytes at offset 0
constexpr uint16_t kNoiseSeg = 0x525C;     // 20 words at offset 0
constexpr uint16_t kSineSeg = 0x5327, kSineOff = 0x000A;
constexpr uint16_t kAtanSeg = 0x52E7, kAtanOff = 0x0008;

constexpr int kWeaponTypes = 34;
constexpr int kItemTypes = 12;
constexpr int kWoundRows = 88;
constexpr int kNoiseKinds = 20;
constexpr int kSineEntries = 721;  // 0..90 degrees in eighths; 16384 is 1
constexpr int kAtanEntries = 513;  // the angle in eighths of a degree whose tangent is i / 512

struct WeaponRow {
    std::string name;  // mission texts show a weapon by this one
    std::string name2;
    // Value k is word k + 2 of the record: 0 skill class, 2..4 short, medium
    // and maximum range, 5 rounds a magazine, 6 fire-mode set, 7 blast
    // radius, 9 noise, 12 reliability, 13 reload time.
    std::array<int16_t, 15> v{};
};

struct ItemRow {
    std::string name;
    std::string name2;  // mission texts show an item by this one
    int16_t value = 0;
};

struct WoundRow {
    uint8_t lo = 0;
    uint8_t hi = 0;
    int16_t value = 0;
};

struct GameData {
    std::array<WeaponRow, kWeaponTypes> weapons{};
    std::array<ItemRow, kItemTypes> items{};
    std::array<WoundRow, kWoundRows> wounds{};
    std::array<int16_t, kNoiseKinds> noise{};
    std::array<int16_t, kSineEntries> sine{};
    std::array<int16_t, kAtanEntries> atan{};
    bool loaded = false;
};

GameData& gd();

// Fills gd() from mt::exe() unless it is already loaded. Fatal "mt.exe table
// %04X:%04X missing" naming the first record the image does not hold.
void loadGameData();
// The tables of a whole load module as ExeImage holds it; the same fatal
// error. Leaves gd() alone.
GameData readGameData(std::span<const uint8_t> image);

// Rows by type; a type outside the table (negative ones too: files store
// them as signed bytes) reads row 0, as does a noise kind outside 0..19.
const WeaponRow& weaponRow(int type);
const ItemRow& itemRow(int type);
int16_t noiseLoudness(int kind);

// The value of the first wound row from `start` (0 when negative) to 87
// whose bounds hold `roll`; 0 when none does.
int16_t woundScan(int start, int roll);

// The text at a data-segment offset, and the text whose offset is the word
// stored at `offset`. Texts of the original are data, never formats.
std::string dsText(uint16_t offset);
std::string dsTextPtr(uint16_t offset);

}  // namespace mt::game::mission
