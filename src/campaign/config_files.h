#pragma once
// "s.cnf" and "mt1.dfr" in the original game's formats. Both are written
// back from the image last read, so a file loaded and saved unchanged comes
// back byte for byte (names up to 25 characters).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "campaign/config.h"

namespace mt::game {

constexpr size_t kDifficultyFileSize = 16;
constexpr size_t kSlotNameMax = 25;  // characters a slot name keeps; a NUL follows

// False when the file is shorter than ConfigFile::kSize.
bool parseConfig(const uint8_t* bytes, size_t size, ConfigFile& out);
// Exactly ConfigFile::kSize bytes.
void serializeConfig(const ConfigFile& cfg, std::vector<uint8_t>& out);

// The slot configuration of a file image: its last slot, flags and names
// (each up to its field's first NUL); the image becomes `raw`.
void applyConfig(const ConfigFile& file, SlotConfig& cfg);
// The file image of a slot configuration: `raw` with the last slot, the
// flags and each name (cut to kSlotNameMax, then a NUL) laid over it.
ConfigFile configImage(const SlotConfig& cfg);

// Reads "s.cnf"; a missing or short file answers false and leaves no last slot.
bool cfgLoadSCnf(SlotConfig& cfg);
// Writes "s.cnf"; the write's result.
bool cfgSaveSCnf(const SlotConfig& cfg);

// False when the file is shorter than kDifficultyFileSize.
bool parseDifficulty(const uint8_t* bytes, size_t size, DifficultyOptions& out);
void serializeDifficulty(const DifficultyOptions& opts, std::vector<uint8_t>& out);

// Reads "mt1.dfr" into difficulty(); a missing or short file keeps the values
// and answers false.
bool cfgLoadDifficulty();
// Writes difficulty() to "mt1.dfr"; the write's result.
bool cfgSaveDifficulty();

}  // namespace mt::game
