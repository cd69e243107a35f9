// Developer commands of the front end. --cmp-roundtrip loads every save file
// the game would load (the save folder's, else the Game folder's copy), saves
// it again into a folder of the developer's and compares the two byte for
// byte: the check that the save formats keep every byte they are given.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "campaign/campaign_file.h"
#include "campaign/config_files.h"
#include "campaign/game_state.h"
#include "campaign/roster.h"
#include "campaign/save_dir.h"
#include "campaign/save_slots.h"
#include "platform/base/devtools.h"
#include "platform/base/log.h"
#include "platform/files/gamefs.h"

namespace mt::game::front {
namespace {

namespace fs = std::filesystem;

fs::path fromUtf8(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }

struct ReadBack {
    bool read = false;
    std::vector<uint8_t> bytes;
    SaveDirReadFault fault;  // when not read
};
// What the save wrote into the save directory, found the way the writer
// found its target (a name there in another case is the one rewritten) and
// read as the game reads a save: a link another user put in its place since
// is not read through. Never the Game folder's file: that would compare the
// original with itself.
ReadBack savedBytes(const std::string& name, size_t largest) {
    ReadBack back;
    back.read = saveDirFileRead(name, largest, back.bytes, back.fault);
    return back;
}

// Where the used flags of "s.cnf" start, a byte a slot, and where the slot
// names start, a field of ConfigFile::kNameField bytes each.
constexpr size_t kUsedAt = 4;
constexpr size_t kNamesAt = kUsedAt + kSaveSlots;

// Why the re-saved file is not the one read, as far as the bytes tell.
// `fault` is what the loader told of the file (a damaged one whose whole
// values it kept); otherwise the first byte that differs, named where it is
// a field the save writes back on purpose in its own way.
std::string whyDifferent(const std::string& name, const std::vector<uint8_t>& original,
                         const std::vector<uint8_t>& saved, const std::string& fault) {
    if (!fault.empty()) return fault;
    size_t i = 0;
    while (i < original.size() && i < saved.size() && original[i] == saved[i]) ++i;
    if (i == original.size() || i == saved.size()) return "written back as " + std::to_string(saved.size()) + " bytes";
    const std::string was = std::to_string(original[i]), now = std::to_string(saved[i]);
    // KEPT: the campaign belongs to the slot it is loaded from, whatever
    // slot its file names.
    if (i == 0 && name.size() > 4 && name.compare(name.size() - 4, 4, ".cmp") == 0)
        return "the file names slot " + was + ", saved as slot " + now;
    // A list read from the Game folder while saves go to a save folder marks
    // the save folder's slots with a campaign file as used: the game's first
    // list there must not offer them as free. Each is named.
    if (name == "s.cnf" && i >= kUsedAt && i < kNamesAt && original[i] == 0 && saved[i] != 0) {
        std::vector<int> taken;
        for (size_t k = i; k < kNamesAt && k < original.size() && k < saved.size(); ++k)
            if (original[k] == 0 && saved[k] != 0) taken.push_back(int(k - kUsedAt));
        return slotList(taken) + (taken.size() == 1 ? " is listed free, and its campaign file stands"
                                                    : " are listed free, and their campaign files stand") +
               " in the save folder";
    }
    // KEPT: a name filling all 26 bytes comes back as 25 and a NUL.
    if (name == "s.cnf" && i >= kNamesAt && i < kNamesAt + kSaveSlots * ConfigFile::kNameField &&
        (i - kNamesAt) % ConfigFile::kNameField == ConfigFile::kNameField - 1)
        return "the name of slot " + std::to_string((i - kNamesAt) / ConfigFile::kNameField) +
               " fills its field, and a name keeps " + std::to_string(kSlotNameMax) + " characters";
    return "byte " + std::to_string(i) + " was " + was + ", saved as " + now;
}

bool identical(const std::vector<uint8_t>& original, const ReadBack& back) {
    return back.read && back.bytes == original;
}

// The save returned true: the file was written, and a read-back that
// finds nothing to read says so, not that nothing was written. `fault` is
// the loader's.
std::string verdict(const std::string& name, const std::vector<uint8_t>& original, const ReadBack& back,
                    const std::string& fault = {}) {
    if (identical(original, back)) return "identical";
    if (!back.read)
        return escapeForLog("DIFFERENT: written, but " +
                            std::string(back.fault.refused ? "reading it back was refused: "
                                                           : "it could not be read back: ") +
                            back.fault.why);
    return "DIFFERENT: " + whyDifferent(name, original, back.bytes, fault);
}

struct Tally {
    int checked = 0;
    int failures = 0;
};

// Where the check reads and writes.
struct Folders {
    std::string saves;  // the save folder the game reads first; "" none
    std::string out;    // DIR, where the saves are written again
};

// The file `name` as the game reads it: from the save folder when there is
// one and it holds the file, else from the Game folder. Nothing under the
// name is only missing; anything else that cannot be read (a folder, a
// pipe, a file that cannot be opened, a save folder that cannot be
// searched) is a save the check cannot take, and fails it. Leaves the save
// folder set for the load. Read no further than a byte past `largest`, the
// largest file of its format: the load tells a longer one. `line` gets
// the check's line for a file that cannot be read, which names the file or
// folder its reason speaks of, as the log does; with `loadTells` the log is
// left to the load, which tells such a file in its own words.
enum class OriginalRead { Read, Missing, Unreadable };
OriginalRead readOriginal(const char* name, size_t largest, const Folders& where, std::vector<uint8_t>& original,
                      Tally& t, std::string& line, bool loadTells = false) {
    setSaveDir(where.saves);
    SaveReadFault why;
    uint64_t size = 0;
    if (saveFileRead(name, largest, original, size, why)) {
        ++t.checked;
        return OriginalRead::Read;
    }
    if (why.reason == kSaveFileMissing) {
        std::printf("%s: missing\n", name);
        return OriginalRead::Missing;
    }
    if (!loadTells) logError("could not read %s: %s", name, why.logged().c_str());
    line = escapeForLog(std::string(name) + ": " + why.logged());
    ++t.checked;
    ++t.failures;
    return OriginalRead::Unreadable;
}

void checkSlot(int slot, const Folders& where, Tally& t) {
    char name[16];
    std::snprintf(name, sizeof name, "c%d.cmp", slot);
    std::vector<uint8_t> original;
    std::string unread;
    if (const OriginalRead got = readOriginal(name, kCampaignFileMaxSize, where, original, t, unread);
        got != OriginalRead::Read) {
        if (got == OriginalRead::Unreadable) std::printf("%s\n", unread.c_str());
        return;
    }
    g().mode = GameMode::ContinueCampaign;
    if (!campaign::load(slot)) {
        std::printf("%s: load failed: %s\n", name, escapeForLog(campaign::lastLoadFailureLogged()).c_str());
        ++t.failures;
        return;
    }
    setSaveDir(where.out);
    // A failed save counts even when an older identical copy stands in DIR.
    if (!campaign::save(slot)) {
        std::printf("%s: save failed\n", name);
        ++t.failures;
        campaign::rosterFree();
        return;
    }
    const CampaignHeader& h = campaign::header();
    const ReadBack saved = savedBytes(name, kCampaignFileMaxSize);
    std::printf("%s: %zu bytes, year %d mission %d pm %d score %d roster %zu -> %s\n", name, original.size(),
                h.campaign, h.mission, h.leaderId, h.score, campaign::roster().size(),
                verdict(name, original, saved).c_str());
    if (!identical(original, saved)) ++t.failures;
    campaign::rosterFree();
}

// s.cnf or mt1.dfr. Their loads log their own faults, one that cannot be
// read too, and keep them for the screens: the line says why, the log has
// it once. `taken` says what the game makes of what the load took that the
// file does not say as such (slots taken as used from their campaign
// files, values no choice has); "" for nothing.
struct SmallFile {
    const char* name;
    size_t largest;
    bool (*load)();
    bool (*save)();
    const SmallFileRead& (*read)();
    std::string (*taken)();
    bool verdictNamesTaken;  // a file that comes back otherwise says it in the verdict
};

void checkFile(const SmallFile& f, const Folders& where, Tally& t) {
    const char* name = f.name;
    std::vector<uint8_t> original;
    std::string unread;
    const OriginalRead got = readOriginal(name, f.largest, where, original, t, unread, true);
    if (got == OriginalRead::Missing) return;
    const bool loaded = f.load();
    setSaveDir(where.out);
    const std::string taken = f.taken();
    const std::string after = taken.empty() ? "" : "; " + taken;
    if (got == OriginalRead::Unreadable) {
        std::printf("%s%s\n", unread.c_str(), after.c_str());
        return;
    }
    if (!loaded) {
        const std::string& why = f.read().fault;
        std::printf("%s: load failed: %s%s\n", name, why.empty() ? "the file changed as it was read" : why.c_str(),
                    after.c_str());
        ++t.failures;
        return;
    }
    if (!f.save()) {
        std::printf("%s: save failed\n", name);
        ++t.failures;
        return;
    }
    const ReadBack saved = savedBytes(name, f.largest);
    const bool named = f.verdictNamesTaken && saved.read && saved.bytes != original;
    const std::string noted = taken.empty() || named ? "" : " (" + taken + ")";
    std::printf("%s: %zu bytes -> %s%s\n", name, original.size(),
                verdict(name, original, saved, f.read().fault).c_str(), noted.c_str());
    if (!identical(original, saved)) ++t.failures;
}

// DIR is written over: never a folder the check reads its saves from.
std::string writesOverItsSaves(const std::string& dir, const Folders& where) {
    std::error_code ec;
    if (!where.saves.empty() && fs::equivalent(fromUtf8(dir), fromUtf8(where.saves), ec))
        return dir + " is the save folder: the check would write over the saves it reads";
    if (!gameFS().root().empty() && fs::equivalent(fromUtf8(dir), fromUtf8(gameFS().root()), ec))
        return dir + " is the Game folder: the check would write over the saves it reads";
    return {};
}

// The save folder named after DIR, if any; what to say of the first word
// the command cannot take, "" when it takes them all.
std::string readCmpWords(const std::vector<std::string>& args, std::optional<std::string>& saveDirOption) {
    // An empty name is no folder: "no save folder" would write the Game folder's own files.
    if (args.empty() || args[0].empty()) return "usage: --cmp-roundtrip DIR [--save-dir SAVES]";
    for (size_t i = 1; i < args.size(); ++i) {
        if (args[i] != kSaveDirOption.name) return strayWord("--cmp-roundtrip", args[i]);
        const auto value = optionValue(args, i);
        if (!value || value->empty()) return value ? notAValue(kSaveDirOption, *value) : missingValue(kSaveDirOption);
        saveDirOption = *value;
    }
    return {};
}

int cmpRoundTrip(const std::vector<std::string>& args) {
    // Refusals are error lines on standard error; the checks' lines are the command's output.
    std::optional<std::string> saveDirOption;
    if (const std::string refused = readCmpWords(args, saveDirOption); !refused.empty()) return refuseWords(refused);
    Folders where{{}, args[0]};
    const std::string& dir = where.out;
    // The save folder is settled as the other commands settle it: made when
    // missing, refused when it cannot be a folder. The one named on the
    // command line wins over the environment's.
    if (saveDirOption) {
        if (const std::string told = saveDirRefusal(*saveDirOption); !told.empty()) {
            logError("%s", told.c_str());
            return 1;
        }
        where.saves = *saveDirOption;
    } else {
        if (const std::string error = environmentSaveDirError(); !error.empty()) {
            logError("%s", error.c_str());
            return 1;
        }
        where.saves = saveDir();
    }
    // Made as the save folder is: never through another user's link, and
    // the player's when made in the player's folder.
    if (const std::string told = saveDirRefusal(dir); !told.empty()) {
        logError("%s", told.c_str());
        return 1;
    }
    if (const std::string refused = writesOverItsSaves(dir, where); !refused.empty()) {
        logError("%s", refused.c_str());
        return 1;
    }
    // s.cnf is read once, with its check below: the campaign files' loads
    // do not use it, and a second read would tell its fault twice.
    Tally t;
    for (int slot = 0; slot <= kAutosaveSlot; ++slot) checkSlot(slot, where, t);
    const SmallFile slotNames{"s.cnf",
                              ConfigFile::kSize,
                              [] { return cfgLoadSCnf(slotConfig()); },
                              [] { return cfgSaveSCnf(slotConfig()); },
                              []() -> const SmallFileRead& { return slotConfig().read; },
                              [] { return slotsTakenFromFiles(slotConfig()); },
                              true};
    checkFile(slotNames, where, t);
    const SmallFile values{"mt1.dfr",
                           kDifficultyFileSize,
                           cfgLoadDifficulty,
                           cfgSaveDifficulty,
                           []() -> const SmallFileRead& { return difficultyRead(); },
                           []() -> std::string {
                               const std::string off = difficultyOffChoices(difficulty());
                               return off.empty() ? off : "values no choice has: " + off;
                           },
                           false};
    checkFile(values, where, t);
    if (t.checked == 0) {
        const std::string in = where.saves.empty() ? gameFS().root() : where.saves + " or " + gameFS().root();
        std::fputs((escapeForLog("no save file to check in " + in) + "\n").c_str(), stdout);
    }
    std::printf("%d failure(s)\n", t.failures);
    std::fflush(stdout);
    return t.failures != 0 || t.checked == 0 ? 1 : 0;
}

const DevCommand kCmpRoundTrip("--cmp-roundtrip",
                               "load and re-save c0..c8.cmp, s.cnf, mt1.dfr into DIR and compare [--save-dir SAVES]",
                               cmpRoundTrip, {std::string(kSaveDirOption.name)},
                               [](const std::vector<std::string>& args) {
                                   std::optional<std::string> saveDir;
                                   return readCmpWords(args, saveDir);
                               });

}  // namespace
}  // namespace mt::game::front
