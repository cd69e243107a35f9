#pragma once
// Records read from the mission's files (".se" soldiers, ".mci" objectives,
// ".mtm" teams), what a mission starts from (MissionSetup) and one line of
// the mission's message ring. Part of mission/world/records.h.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "mission/world/records.h"

namespace mt::game {

// A soldier's ".se" record: the file's first 144 bytes, the same bytes in
// the same order in memory (numbers little-endian).
struct SeRecord {
    static constexpr size_t kSize = 144;
    static constexpr uint8_t kListEnd = 0xFF;  // ends the weapon and item lists

    std::array<char, 12> firstName{};     // NUL-padded
    std::array<char, 20> lastName{};      // NUL-padded; the name a mission shows
    std::array<char, 26> leaderName{};    // 32..57: the leader's name in practice
    std::array<char, 32> bioText{};       // 58..89
    std::array<uint8_t, 3> bioNumbers{};  // 90..92
    uint8_t bioTable = 0;                 // 93: index into a data-segment word table; bit 0 picks a text variant
    uint8_t rankLine = 0;                 // 94
    uint8_t shownNumber = 0;              // 95: shown with the campaign number added
    uint8_t byte96 = 0;
    uint8_t rank = 0;                 // 97
    uint8_t tableIndex = 0;           // 98: a word-table index; a mission character's cache slot
    std::array<int8_t, 8> weapons{};  // 99..106: weapon types, kListEnd ends the list after the first
    std::array<int8_t, 8> items{};    // 107..114: item types, kListEnd ends the list
    uint8_t byte115 = 0;
    Status status;  // 116..143, copied into the unit's status
    bool operator==(const SeRecord&) const = default;
};
static_assert(sizeof(SeRecord) == SeRecord::kSize);
static_assert(offsetof(SeRecord, leaderName) == 32 && offsetof(SeRecord, rank) == 97 &&
              offsetof(SeRecord, weapons) == 99 && offsetof(SeRecord, items) == 107 &&
              offsetof(SeRecord, status) == 116);

// One team record of a ".mtm" file (102 bytes there). In memory the fields
// keep their order and widths; the reader copies them one by one, so the
// alignment gaps of this struct are not part of the file.
struct MtmTeam {
    static constexpr size_t kFileSize = 102;

    int16_t side = 0;  // 0 civilian, 1 VC, 2 NVA, 3 friendly; others read as VC
    Vec3 pos;
    int16_t memberCount = 0;            // as stored; population writes back the count it spawned
    std::array<int16_t, 8> soldiers{};  // soldier record numbers 1..21
    int16_t formation = 0;
    int16_t order = 0;  // low byte: order kind (1 patrol, 3 hidden or delayed start)
    int16_t delay = 0;  // delay code 0..9 for order kind 3
    int16_t word38 = 0;
    int16_t heading = 0;              // the first member's, in degrees
    std::array<Vec3, 5> waypoints{};  // y unused; x = z = 0 is skipped
    bool operator==(const MtmTeam&) const = default;
};

// A mission objective of the ".mci" file.
struct MciObjective {
    int16_t kind = 0;  // 0 none; the checks of each kind are the objective rules'
    Vec3 pos;
    int16_t targetTeam = 0;       // a ".mtm" record number, -1 none
    int16_t targetStructure = 0;  // a world-object index, -1 none
    std::array<char, 40> text1{};
    std::array<char, 40> text2{};  // all zero for the third objective
    bool operator==(const MciObjective&) const = default;
};

// One squad member of the campaign's loadout (12 bytes).
struct LoadoutEntry {
    int8_t soldierId = 0;               // the campaign soldier's id (its roster entry's), -1 none
    uint8_t recordByte = 0;             // the soldier record's byte 98; not read by the mission
    std::array<int8_t, 4> weapons{};    // -1 none
    std::array<int8_t, 4> magazines{};  // for each of those weapons
    std::array<int8_t, 2> items{};      // -1 none
    bool operator==(const LoadoutEntry&) const = default;
};
static_assert(sizeof(LoadoutEntry) == 12);
using SquadLoadout = std::array<LoadoutEntry, 4>;  // the leader first

}  // namespace mt::game

namespace mt::game::mission {

constexpr std::array<int16_t, 8> kDefaultDifficulty = {1, 2, 2, 2, 1, 1, 1, 1};

// What a mission starts from.
struct MissionSetup {
    int32_t missionNumber = 0;   // campaign x 20 + mission
    int32_t campaignNumber = 0;  // 0..3; its low two bits are the era
    int16_t gameMode = 6;        // 1 continue, 2 new campaign, 3 practice, 6 from the command line
    std::array<int16_t, 8> difficulty = kDefaultDifficulty;
    SquadLoadout loadout{};
    std::function<RosterEntry*(int)> rosterLookup;
    int32_t detail = 5;  // 0..5
    bool handSignals = true;
    uint8_t soundFlag = 0;  // suppresses sound output for the mission
};

// One slot of the mission's message ring.
struct Message {
    int16_t kind = 0;      // -1 empty; 0 speech, 2 text, 3 hand signal
    int16_t hold = 0;      // non-zero: stays while it is the only one
    int16_t duration = 0;  // ticks once started; 0 leaves with the message before it
    int32_t expiry = 0;    // clock at which it leaves; -1 while not started
    int16_t channel = 0;   // 1 speech, 3 messages
    std::string text;
    int16_t signal = 0;  // hand-signal lines: the signal number
    bool operator==(const Message&) const = default;
};

}  // namespace mt::game::mission
