#pragma once
// Where save files live. Without a save directory they stand in the Game
// folder beside the original files. With one (ZUVERIDE_SAVE_DIR, or a
// developer command's --save-dir) every write goes there, names match there
// ignoring ASCII case, and a file missing there is read from the Game folder:
// a player can keep saves apart from a read-only copy of the game. The Game
// folder's copy is older than anything saved there, so it never stands in
// for the player's own: a save directory that can no longer be searched
// (removed, replaced by a file, not listable), or a save this run found or
// wrote there that has gone, fails the read instead. The folder is made when
// the run starts (saveDirProblem), never by a write: one removed during the
// run stays missing, and every save fails and is told until it is back.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mt::game {

// Empty for none. Read from ZUVERIDE_SAVE_DIR on first use.
const std::string& saveDir();
// Also forgets which saves the run found or wrote in the folder before.
void setSaveDir(const std::string& dir);
// For tests: forget the directory, so the next use reads the environment again.
void saveDirReset();

// Creates the folder `dir` with its parents when it is missing: "" when it
// is a folder then, else why not (a file in its place, a folder that cannot
// be made, a step the rule of safe steps refuses: "the folder PATH is a link
// another user made"). Each is made in the folder before it as the path is
// walked (platform/base/write_target.h), never where that rule refuses, and
// is given that folder's owner and group when it is another user's. A save
// directory that cannot be one is refused when the run starts, wherever it
// was named: every save of the run would fail. `refused`, when given, says
// whether the rule refused it (the folder may well stand).
std::string saveDirProblem(const std::string& dir, bool* refused = nullptr);

// saveDirProblem's answer for `dir` as a line, in the words every road to
// a save folder uses (--save-dir, ZUVERIDE_SAVE_DIR, --cmp-roundtrip's
// folder): "cannot create the save directory DIR: WHY", or "refusing the
// save directory DIR: WHY" where the rule of safe steps refuses it; "" when
// the folder can be used.
std::string saveDirRefusal(const std::string& dir);

// What stops a run whose environment names a save folder
// (ZUVERIDE_SAVE_DIR, made when missing) that cannot be one: "cannot create
// the save directory DIR (ZUVERIDE_SAVE_DIR): WHY", or "refusing ..." as
// saveDirRefusal says; "" when it can, or when the variable is unset or
// empty. Read from the environment itself, not from saveDir(): a folder
// named on the command line wins, and the environment's is then neither
// checked nor used.
std::string environmentSaveDirError();

// The regular file in the save directory that `name` matches (exactly, else
// ignoring case), or "" when there is none, no save directory, or one that
// cannot be searched.
std::string saveDirFile(const std::string& name);
// Why saveDirFileRead read nothing.
struct SaveDirReadFault {
    // In the player's words, naming the folder where they speak of one.
    std::string why;
    // The read was refused (by the rule of safe steps, or the file's
    // permissions), as against nothing there to read or a read that failed:
    // the file may well stand.
    bool refused = false;
};
// That file's bytes, read under the rule of safe steps and no further than a
// byte past `largest`, as saveFileRead; false, with `fault` saying why, when
// there is none or it cannot be read. Never the Game folder's copy.
bool saveDirFileRead(const std::string& name, size_t largest, std::vector<uint8_t>& out, SaveDirReadFault& fault);

// Why a save could not be read.
struct SaveReadFault {
    // As the player is told of it, short enough for the screen (as
    // saveFileReadProblem words it, "the file cannot be read" for a file
    // that would not open).
    std::string reason;
    // For the log: the file or the folder the reason speaks of, and the
    // system's word where it gave one; "" for a file that is nowhere.
    std::string detail;
    // Something stands under the name that could not be read (a file that
    // would not open, a folder, a pipe, a link that leads nowhere), as
    // against nothing there or a save folder that cannot be searched.
    bool present = false;
    // "REASON (DETAIL)", or the reason alone.
    std::string logged() const;
};
// The whole file, found under the writer's rule on links: one another
// user's link leads to is "the file cannot be read", the detail naming the
// link; a save folder reached through such a link is no save folder, its
// reason the link's words. False when it is missing, cannot be read, is no regular
// file (a folder, a pipe: never opened; a link that leads nowhere), the save
// directory cannot be searched, a save this run used there has gone, or
// `name` is not a bare file name, with `fault` saying why. Never logs: the
// caller tells a failure once, with what it means for the player. Read no
// further than a byte past `largest`, the largest size the file's format
// allows: a longer file is read only so far as to know it is longer (`out`
// then holds largest + 1 bytes), however long it is. `size` gets the file's
// own size, for the words that say by how much.
bool saveFileRead(const std::string& name, size_t largest, std::vector<uint8_t>& out, uint64_t& size,
                  SaveReadFault& fault);
// Where a read of `name` goes as things stand, without reading it.
struct SaveFileSpot {
    // In the save folder: a file or what else stands there under the name,
    // or the folder itself when it cannot be searched. Else in the Game
    // folder (always, without a save folder).
    bool inSaveDir = false;
    // Something stands under the name (a file, a folder, a pipe, a link that
    // leads nowhere): a save written under the name replaces or hides it.
    bool stands = false;
};
SaveFileSpot saveFileSpot(const std::string& name);
// Why saveFileRead failed on `name`, as the player is told of it, short
// enough for the screen: kSaveFileMissing when nothing stands under the name
// anywhere it is looked for, else "the file cannot be read", "the file is a
// folder", "the file is not a regular file", "the file is missing from the
// save folder", "the file is a link whose target is gone", "the save folder
// is missing" (is not a folder, cannot be listed), or "not a plain file
// name". With no save directory it speaks of the Game folder's file.
std::string saveFileReadProblem(const std::string& name);
// Its answer for a file that is nowhere to be found.
inline constexpr std::string_view kSaveFileMissing = "the file is missing";
// The whole file through a temporary file and a rename, into the save
// directory as it stands: a missing one is not made again ("the save folder
// is missing"). False, with one error line naming the file and the reason,
// when anything fails; the old file is then unchanged.
bool saveFileWrite(const std::string& name, const std::vector<uint8_t>& bytes);

// A save that could not be written (or read), as the player is told of it:
// the file's own name (not its folder, which may not fit the screen) and the
// reason.
struct SaveFailure {
    std::string file;
    std::string reason;
};
// The last failed save write; empty before the first.
const SaveFailure& lastSaveFailure();
// Logs "could not save PATH: REASON" and makes {file, reason} the last
// failure; false, for the caller to answer.
bool saveFailed(const std::string& file, const std::string& path, const std::string& reason);

}  // namespace mt::game
