#pragma once
// The records of a mission's two files: the objective blocks of the ".mci"
// file and the team records of the ".mtm" file. The mission world loads
// both files into its state and the front end keeps its own copy of them;
// this is the one decoder they share.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "mission/world/records.h"

namespace mt::game {

constexpr size_t kMciFileSize = 374;          // exactly this, or the file is refused
constexpr size_t kMtmFileMaxSize = 1631;      // larger files are refused
constexpr size_t kMciObjectiveSize = 98;      // objectives 1 and 2: both texts
constexpr size_t kMciLastObjectiveSize = 58;  // objective 3 ends after its first text
constexpr size_t kMciTextSize = 40;

// One objective block. With `full` the block holds both texts (98 bytes),
// else only the first (58 bytes) and the second text is zeroed. Throws
// mt::ReadError naming `name` when `bytes` is shorter.
void decodeMciObjective(std::span<const uint8_t> bytes, MciObjective& out, bool full,
                        std::string_view name = "mission file");

// One 102-byte team record, field by field. Throws mt::ReadError naming
// `name` when `bytes` is shorter.
MtmTeam decodeMtmTeam(std::span<const uint8_t> bytes, std::string_view name = "mission teams");

}  // namespace mt::game
