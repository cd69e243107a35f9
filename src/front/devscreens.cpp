// Developer commands of the front end. --cmp-roundtrip loads every save file
// of the Game folder, saves it again into a folder of the developer's and
// compares the two byte for byte: the check that the save formats keep
// every byte they are given.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>
#include <vector>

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

// The whole file; the vector stays as it was when the file cannot be read.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(fromUtf8(path), std::ios::binary);
    if (!in) return false;
    std::vector<uint8_t> all{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return false;
    bytes = std::move(all);
    return true;
}

// What the save wrote into the save directory, found the way the writer
// found its target (a name there in another case is the one rewritten).
// Never the Game folder's file: that would compare the original with itself.
std::vector<uint8_t> savedBytes(const std::string& name) {
    std::vector<uint8_t> bytes;
    const std::string path = saveDirFile(name);
    if (!path.empty()) readFile(path, bytes);
    return bytes;
}

const char* verdict(bool same) { return same ? "identical" : "DIFFERENT"; }

struct Tally {
    int checked = 0;
    int failures = 0;
};

// The Game folder's file `name`, which the check starts from. Nothing under
// the name is only missing; anything else that cannot be read there (a
// folder, a pipe, a file that cannot be opened) is a save the check cannot
// take, and fails it. Leaves the save directory cleared.
bool readOriginal(const char* name, std::vector<uint8_t>& original, Tally& t) {
    setSaveDir("");
    if (gameFS().readFile(name, original)) {
        ++t.checked;
        return true;
    }
    const std::string why = saveFileReadProblem(name);
    if (why == kSaveFileMissing) {
        std::printf("%s: missing\n", name);
        return false;
    }
    logError("could not read %s: %s", name, why.c_str());
    std::printf("%s: %s\n", name, why.c_str());
    ++t.checked;
    ++t.failures;
    return false;
}

void checkSlot(int slot, const std::string& dir, Tally& t) {
    char name[16];
    std::snprintf(name, sizeof name, "c%d.cmp", slot);
    std::vector<uint8_t> original;
    if (!readOriginal(name, original, t)) return;
    // The load reads the Game folder's file: no save directory.
    g().mode = GameMode::ContinueCampaign;
    if (!campaign::load(slot)) {
        std::printf("%s: load failed: %s\n", name, campaign::lastLoadFailure().reason.c_str());
        ++t.failures;
        return;
    }
    setSaveDir(dir);
    // A failed save counts even when an older identical copy stands in DIR.
    if (!campaign::save(slot)) {
        std::printf("%s: save failed\n", name);
        ++t.failures;
        campaign::rosterFree();
        return;
    }
    const CampaignHeader& h = campaign::header();
    const bool same = savedBytes(name) == original;
    std::printf("%s: %zu bytes, year %d mission %d pm %d score %d roster %zu -> %s\n", name, original.size(),
                h.campaign, h.mission, h.leaderId, h.score, campaign::roster().size(), verdict(same));
    if (!same) ++t.failures;
    campaign::rosterFree();
}

// s.cnf or mt1.dfr. Their loads log their own faults, and keep them for
// the screens: the line says why, the log has it once.
struct SmallFile {
    const char* name;
    bool (*load)();
    bool (*save)();
    const SmallFileRead& (*read)();
};

void checkFile(const SmallFile& f, const std::string& dir, Tally& t) {
    const char* name = f.name;
    std::vector<uint8_t> original;
    if (!readOriginal(name, original, t)) return;
    const bool loaded = f.load();
    setSaveDir(dir);
    if (!loaded) {
        const std::string& why = f.read().fault;
        std::printf("%s: load failed: %s\n", name, why.empty() ? "the file changed as it was read" : why.c_str());
        ++t.failures;
        return;
    }
    if (!f.save()) {
        std::printf("%s: save failed\n", name);
        ++t.failures;
        return;
    }
    const bool same = savedBytes(name) == original;
    std::printf("%s: %zu bytes -> %s\n", name, original.size(), verdict(same));
    if (!same) ++t.failures;
}

int cmpRoundTrip(const std::vector<std::string>& args) {
    // An empty name is no folder: "no save folder" would write the Game folder's own files.
    // Refusals are error lines on standard error; the checks' lines are the command's output.
    if (args.empty() || args[0].empty()) {
        logError("usage: --cmp-roundtrip DIR");
        return 1;
    }
    if (args.size() > 1) {
        logError("%s", strayWord("--cmp-roundtrip", args[1]).c_str());
        return 1;
    }
    const std::string& dir = args[0];
    // The environment's save folder is settled as the other commands settle
    // it: made when missing, refused when it cannot be a folder.
    if (const std::string error = environmentSaveDirError(); !error.empty()) {
        logError("%s", error.c_str());
        return 1;
    }
    std::error_code ec;
    fs::create_directories(fromUtf8(dir), ec);
    if (ec) {
        logError("%s", escapeForLog("cannot create " + dir + ": " + ec.message()).c_str());
        return 1;
    }
    // s.cnf is read once, with its check below: the campaign files' loads
    // do not use it, and a second read would tell its fault twice.
    Tally t;
    for (int slot = 0; slot <= kAutosaveSlot; ++slot) checkSlot(slot, dir, t);
    setSaveDir(dir);
    const SmallFile slotNames{"s.cnf", [] { return cfgLoadSCnf(slotConfig()); },
                              [] { return cfgSaveSCnf(slotConfig()); },
                              []() -> const SmallFileRead& { return slotConfig().read; }};
    checkFile(slotNames, dir, t);
    checkFile(
        {"mt1.dfr", cfgLoadDifficulty, cfgSaveDifficulty, []() -> const SmallFileRead& { return difficultyRead(); }},
        dir, t);
    if (t.checked == 0)
        std::fputs((escapeForLog("no save file to check in " + gameFS().root()) + "\n").c_str(), stdout);
    std::printf("%d failure(s)\n", t.failures);
    std::fflush(stdout);
    return t.failures != 0 || t.checked == 0 ? 1 : 0;
}

const DevCommand kCmpRoundTrip("--cmp-roundtrip", "load and re-save c0..c8.cmp, s.cnf, mt1.dfr into DIR and compare",
                               cmpRoundTrip);

}  // namespace
}  // namespace mt::game::front
