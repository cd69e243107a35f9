#pragma once
// The records of a mission's two files: the objective blocks of the ".mci"
// file and the team records of the ".mtm" file. The mission world loads
// both files into its state and the front end keeps its own copy of them;
// this is the one decoder they share.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "mission/world/records.h"

namespace mt::game {

constexpr size_t kMciFileSize = 374;          // exactly this, or the file is refused
constexpr size_t kMtmFileMaxSize = 1631;      // larger files are refused
constexpr size_t kMciObjectiveSize = 98;      // objectives 1 and 2: both texts
constexpr size_t kMciLastObjectiveSize = 58;  // objective 3 ends after its first text
constexpr size_t kMciTextSize = 40;

// The whole ".mci" file, field by field in file order.
struct MciFile {
    int16_t startHour = 0;
    int16_t startMinute = 0;
    int16_t world = 0;             // the world file to load
    int16_t insertionMethod = 0;   // 1, 2 or 4 boat, 8 helicopter
    int16_t extractionMethod = 0;  // the same values; equal when one craft does both
    Vec3 insertionPoint;           // world units
    Vec3 extractionPoint;
    std::array<uint8_t, 40> block1{};  // 34..113: the mission does not read them
    std::array<uint8_t, 40> block2{};
    int16_t supportCraft1 = 0;  // 0 none, 1 aircraft, 8 helicopters, 2 or 4 boats
    int16_t supportCraft2 = 0;
    std::array<MciObjective, 3> objectives{};
    int16_t teamCount = 0;  // ".mtm" teams to spawn
    bool operator==(const MciFile&) const = default;
};

// The first 374 bytes as an ".mci" file; the caller checks the file's size.
// Throws mt::ReadError naming `name` when `bytes` is shorter.
MciFile decodeMciFile(std::span<const uint8_t> bytes, std::string_view name = "mission file");

// One objective block. With `full` the block holds both texts (98 bytes),
// else only the first (58 bytes) and the second text is zeroed. Throws
// mt::ReadError naming `name` when `bytes` is shorter.
void decodeMciObjective(std::span<const uint8_t> bytes, MciObjective& out, bool full,
                        std::string_view name = "mission file");

// One 102-byte team record, field by field. Throws mt::ReadError naming
// `name` when `bytes` is shorter.
MtmTeam decodeMtmTeam(std::span<const uint8_t> bytes, std::string_view name = "mission teams");
// Every complete record of a ".mtm" file in file order; a trailing part
// shorter than a record is ignored. The caller checks the file's size.
std::vector<MtmTeam> decodeMtmFile(std::span<const uint8_t> bytes, std::string_view name = "mission teams");

// What is wrong with an ".mtm" file of `size` bytes whose ".mci" file
// (`mciName`) names `teamCount` teams: "" when it holds a whole record for
// each of them, else "50 bytes hold 0 teams, c1m01.MCI names 3". The
// original spawned the teams there were: a cut file played on without the
// patrol an objective names.
std::string mtmShortFault(size_t size, int teamCount, std::string_view mciName);

// An objective's text field up to its first NUL: a text that fills all 40
// bytes has none, so it is read to the field's width and no further.
std::string mciText(const std::array<char, kMciTextSize>& field);

}  // namespace mt::game
