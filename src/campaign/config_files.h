#pragma once
// "s.cnf" and "mt1.dfr" in the original game's formats. Both are written
// back from the image last read, so a file loaded and saved unchanged comes
// back byte for byte (names up to 25 characters).
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "campaign/config.h"
#include "campaign/save_dir.h"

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

// Reads "s.cnf"; true when it was read whole. A missing file leaves no
// last slot and says nothing (the first run). One that cannot be read (a
// folder, a pipe, no permission) leaves no last slot and, where saves write
// it, is never written this run; one cut short, too long, or naming a last
// slot that is no slot, keeps every used flag and name it holds whole.
// Either is logged once, naming the file and its folder, and kept in
// `cfg.read` for the screens to tell. Whenever the file was not read whole,
// a slot whose campaign file stands counts as used; a whole file read from
// the Game folder while saves go to the save folder decides for the Game
// folder's slots only: a slot whose campaign file stands in the save folder
// counts as used too. The list written next keeps such a slot used.
bool cfgLoadSCnf(SlotConfig& cfg);
// Writes "s.cnf"; the write's result. Refused ("the file could not be read")
// when the file stood unreadable where saves write it when `cfg` was read.
bool cfgSaveSCnf(const SlotConfig& cfg);
// The slots the last cfgLoadSCnf took as used because their campaign file
// stands: "slot 0 counts as used: its campaign file stands", "slots 0 and
// 2 count as used: their campaign files stand"; "" for none. (The autosave,
// slot 8, is no slot of the list.)
std::string slotsTakenFromFiles(const SlotConfig& cfg);
// "slot 3", "slots 0 and 2", "slots 1, 4 and 6".
std::string slotList(const std::vector<int>& slots);
// The last failed write of "s.cnf" as the player is told of it: the file
// named with the folder saves write it in.
SaveFailure slotListSaveFailure();

// False when the file is shorter than kDifficultyFileSize.
bool parseDifficulty(const uint8_t* bytes, size_t size, DifficultyOptions& out);
void serializeDifficulty(const DifficultyOptions& opts, std::vector<uint8_t>& out);

// Reads "mt1.dfr" into difficulty(); true when it was read whole. A missing
// file keeps the values quietly; one that cannot be read keeps them and is
// never written this run; a short or long one gives the values it holds
// whole. Each fault is logged once, naming the file and its folder, and
// kept in difficultyRead().
bool cfgLoadDifficulty();
// The values of `opts` that no choice of their option on the difficulty
// screen has (an edited "mt1.dfr"), each with what the game makes of it:
// "byte 0 holds 99, not 0..1, played as 0; byte 12 holds 7, not 0..1, read
// by nothing"; "" when every value is a choice. The values are kept as they
// are: a mission reads them as before.
std::string difficultyOffChoices(const DifficultyOptions& opts);
// Writes difficulty() to "mt1.dfr"; the write's result, refused as
// cfgSaveSCnf refuses.
bool cfgSaveDifficulty();
// The last failed write of "mt1.dfr" as the player is told of it, as
// slotListSaveFailure tells the slot list's.
SaveFailure difficultySaveFailure();

}  // namespace mt::game
