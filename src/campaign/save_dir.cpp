#include "campaign/save_dir.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

#include "platform/base/atomic_file.h"
#include "platform/base/log.h"
#include "platform/base/write_target.h"
#include "platform/files/gamefs.h"

namespace fs = std::filesystem;

namespace mt::game {
namespace {

constexpr const char* kSaveDirVariable = "ZUVERIDE_SAVE_DIR";

struct SaveLocation {
    bool known = false;  // the environment has been read
    std::string dir;
    // The saves (lower-cased names) this run found in the save folder or
    // wrote there since it was named.
    std::set<std::string> used;
};

SaveLocation& location() {
    static SaveLocation where;
    return where;
}

fs::path fromUtf8(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }

std::string utf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// The whole file, found under the writer's rule on links (platform/base/
// write_target.h): a run with sudo reads no save through another user's
// link from a file they may not read, which the next save would copy where
// they can. False with `why` saying why. No more than `limit` bytes are
// read; `size` gets the file's own size. `refused`, when given, says
// whether the read was refused rather than failed.
bool readWhole(const std::string& p, std::vector<uint8_t>& out, std::string& why, size_t limit, uint64_t& size,
               bool* refused = nullptr) {
    WriteTarget target;
    const int fd = openReadTarget(p.c_str(), O_NONBLOCK, target);
    if (fd < 0) {
        why = target.words ? target.words : std::strerror(target.err);
        if (refused) *refused = target.linkRefused || target.err == EACCES;
        closeWriteTarget(target);
        return false;
    }
    closeWriteTarget(target);
    std::vector<uint8_t> bytes;
    const int err = readToEnd(fd, bytes, limit);
    struct stat st {};
    size = ::fstat(fd, &st) == 0 && uint64_t(st.st_size) > bytes.size() ? uint64_t(st.st_size) : bytes.size();
    ::close(fd);
    if (err != 0) {
        why = std::strerror(err);
        return false;
    }
    out = std::move(bytes);
    return true;
}

SaveFailure& failure() {
    static SaveFailure last;
    return last;
}

std::string errnoText(int err) { return err != 0 ? std::strerror(err) : "unknown error"; }

}  // namespace

const std::string& saveDir() {
    SaveLocation& where = location();
    if (!where.known) {
        const char* env = std::getenv(kSaveDirVariable);
        where.dir = env ? env : "";
        where.known = true;
    }
    return where.dir;
}

void setSaveDir(const std::string& dir) {
    location().dir = dir;
    location().known = true;
    location().used.clear();
}

void saveDirReset() { location() = {}; }

// Each missing folder is made relative to the one before it, never through
// a link, and one made in another user's folder is theirs, as a file the
// writer makes there is: made by a run with sudo in the player's folder, it
// would refuse every save of the player's next run. A link on the way is
// followed under the writer's rule on links.
std::string saveDirProblem(const std::string& dir, bool* refused) {
    WriteTarget target;
    const bool made = findFolder(dir.c_str(), true, target);
    const std::string why = made ? "" : target.words ? target.words : errnoText(target.err);
    if (refused) *refused = !made && target.linkRefused;
    closeWriteTarget(target);
    return why;
}

namespace {

// `where` says where the name came from, when not from the command line.
std::string refusalNamed(const std::string& dir, const std::string& where) {
    bool refused = false;
    const std::string why = saveDirProblem(dir, &refused);
    if (why.empty()) return {};
    return (refused ? "refusing" : "cannot create") + std::string(" the save directory ") + dir + where + ": " + why;
}

}  // namespace

std::string saveDirRefusal(const std::string& dir) { return refusalNamed(dir, ""); }

std::string environmentSaveDirError() {
    const char* env = std::getenv(kSaveDirVariable);
    if (!env || !*env) return {};
    return refusalNamed(env, std::string(" (") + kSaveDirVariable + ")");
}

const SaveFailure& lastSaveFailure() { return failure(); }

bool saveFailed(const std::string& file, const std::string& path, const std::string& reason) {
    logError("could not save %s: %s", path.c_str(), reason.c_str());
    failure() = {file, reason};
    return false;
}

namespace {

// A folder, a pipe, socket or device, or a link that leads nowhere under a
// save's name is never read: it is no save, and a pipe would block the read
// for ever. Nor is it missing: the player is told what stands there.
std::string notAFile(const FolderEntry& entry) {
    switch (entry.kind) {
        case EntryKind::Folder: return "is a folder";
        case EntryKind::DeadLink: return "is a link whose target is gone";
        case EntryKind::BadLink: return "is a link that cannot be followed (" + entry.why + ")";
        default: return "is not a regular file";
    }
}

// Where a save's name leads, and why it cannot be read when it cannot.
struct SaveLookup {
    std::string path;    // the regular file to read; "" none
    bool inSaveDir = false;
    std::string reason;  // as the player is told: "" when there is a file or nothing at all
    std::string where;   // for the log: the entry or the folder the reason speaks of
    bool entryThere = false;  // the reason speaks of an entry under the name, not of the folder
    bool refused = false;     // the reason is a refusal of the rule of safe steps
};

// Names are kept lower-cased: the folder's names match ignoring case.
std::string lowered(const std::string& name) {
    std::string s = name;
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

bool usedInSaveDir(const std::string& name) { return location().used.count(lowered(name)) != 0; }
void markUsedInSaveDir(const std::string& name) { location().used.insert(lowered(name)); }

// The regular file under the name, or what else stands there; nothing
// found leaves `listErr` saying whether the folder could be listed. One the
// walk refuses is read all the same: the read tells why, naming the link.
SaveLookup lookUpInFolder(const std::string& folder, const std::string& name, bool inSaveDir, int& listErr) {
    const FolderEntry entry = lookUpName(folder, name, listErr);
    if (entry.kind == EntryKind::File || entry.kind == EntryKind::Refused)
        return {entry.path, inSaveDir, {}, {}, false};
    if (entry.kind != EntryKind::Missing) return {{}, inSaveDir, "the file " + notAFile(entry), entry.path, true};
    return {};
}

SaveLookup lookUpInGameFolder(const std::string& name) {
    const std::string& root = gameFS().root();
    int listErr = 0;
    return root.empty() ? SaveLookup{} : lookUpInFolder(root, name, false, listErr);
}

// Why the save folder cannot be used as it stands, reached as the writer
// reaches it: "is missing", "is not a folder", "cannot be reached (WHY)";
// "" when it is a folder. A refusal of the rule of safe steps is in
// `refused`, in its own words. It is never made here: that is done once,
// when the run starts.
std::string saveFolderFault(const std::string& dir, std::string* refused = nullptr) {
    WriteTarget reached;
    const bool found = findFolder(dir.c_str(), false, reached);
    const int err = reached.err;
    if (refused) *refused = !found && reached.linkRefused ? reached.words : "";
    const bool linkRefused = reached.linkRefused;
    closeWriteTarget(reached);
    if (found || linkRefused) return {};
    if (err == ENOTDIR) {
        // The last name no folder, or one before it: then there is none.
        WriteTarget last;
        const bool stands = findWriteTarget(dir.c_str(), last) && last.exists;
        closeWriteTarget(last);
        return stands ? "is not a folder" : "is missing";
    }
    if (err == ENOENT) return "is missing";
    return "cannot be reached (" + errnoText(err) + ")";
}

SaveLookup lookUpSave(const std::string& name) {
    const std::string& dir = saveDir();
    if (dir.empty()) return lookUpInGameFolder(name);
    auto folderFault = [&](const std::string& why) {
        return SaveLookup{{}, true, "the save folder " + why, dir, false};
    };
    // The folder as the writer would reach it: through a link another user
    // made (put there at any time of the run) it is not searched at all.
    std::string refused;
    if (const std::string why = saveFolderFault(dir, &refused); !why.empty()) return folderFault(why);
    if (!refused.empty()) return {{}, true, refused, dir, false, true};
    int listErr = 0;
    if (SaveLookup found = lookUpInFolder(dir, name, true, listErr); !found.path.empty() || !found.reason.empty())
        return found;
    if (listErr != 0) return folderFault("cannot be listed (" + errnoText(listErr) + ")");
    // A save this run found or wrote there is the player's latest: gone
    // from the folder, it is not stood in for by the Game folder's copy,
    // which is older.
    if (usedInSaveDir(name)) return {{}, true, "the file is missing from the save folder", dir, false};
    // Nothing of the player's under the name: the Game folder's copy, as on
    // the first run with an empty save folder.
    return lookUpInGameFolder(name);
}

}  // namespace

std::string saveDirFile(const std::string& name) {
    const std::string& dir = saveDir();
    if (dir.empty() || !isBareName(name)) return {};
    const SaveLookup found = lookUpSave(name);
    return found.inSaveDir ? found.path : std::string();
}

bool saveFileRead(const std::string& name, size_t largest, std::vector<uint8_t>& out, uint64_t& size,
                  SaveReadFault& fault) {
    if (!isBareName(name)) {
        fault = {"not a plain file name", {}, false};
        return false;
    }
    const SaveLookup found = lookUpSave(name);
    if (!found.reason.empty()) {
        fault = {found.reason, found.where, found.entryThere};
        return false;
    }
    if (found.path.empty()) {  // no save yet
        fault = {std::string(kSaveFileMissing), {}, false};
        return false;
    }
    if (std::string why; !readWhole(found.path, out, why, largest + 1, size)) {
        fault = {"the file cannot be read", found.path + ": " + why, true};
        return false;
    }
    if (found.inSaveDir) markUsedInSaveDir(name);
    fault = {};
    return true;
}

bool saveDirFileRead(const std::string& name, size_t largest, std::vector<uint8_t>& out, SaveDirReadFault& fault) {
    fault = {};
    if (saveDir().empty()) {
        fault.why = "no save folder";
        return false;
    }
    if (!isBareName(name)) {
        fault.why = "not a plain file name";
        return false;
    }
    const SaveLookup found = lookUpSave(name);
    if (!found.reason.empty()) {
        fault = {found.reason, found.refused};
        return false;
    }
    if (!found.inSaveDir || found.path.empty()) {
        fault.why = "the file is missing from the save folder";
        return false;
    }
    uint64_t size = 0;
    return readWhole(found.path, out, fault.why, largest + 1, size, &fault.refused);
}

std::string SaveReadFault::logged() const { return detail.empty() ? reason : reason + " (" + detail + ")"; }

SaveFileSpot saveFileSpot(const std::string& name) {
    if (!isBareName(name)) return {};
    const SaveLookup found = lookUpSave(name);
    return {found.inSaveDir, !found.path.empty() || found.entryThere};
}

std::string saveFileReadProblem(const std::string& name) {
    if (!isBareName(name)) return "not a plain file name";
    const SaveLookup found = lookUpSave(name);
    if (!found.reason.empty()) return found.reason;
    return found.path.empty() ? std::string(kSaveFileMissing) : "the file cannot be read";
}

bool saveFileWrite(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Save names come from mt.exe: only a bare name may be joined to a folder.
    if (!isBareName(name)) return saveFailed(name, name, "not a plain file name");
    const std::string& dir = saveDir();
    if (dir.empty()) {
        const GameFS& game = gameFS();
        if (game.root().empty()) return saveFailed(name, name, "no Game folder");
        const SaveLookup found = lookUpInGameFolder(name);
        const std::string path = !found.path.empty() ? found.path : utf8(fromUtf8(game.root()) / fromUtf8(name));
        std::string why;
        if (game.writeFile(name, bytes, &why)) return true;
        return saveFailed(name, path, why);
    }
    // The folder is made when the run starts, never by a write: a folder
    // that vanished during the run would come back empty but for this file,
    // and the next read of any other save would take the Game folder's
    // older copy for the player's.
    std::string target = saveDirFile(name);
    if (target.empty()) target = utf8(fromUtf8(dir) / fromUtf8(name));
    if (const std::string why = saveFolderFault(dir); !why.empty())
        return saveFailed(name, target, "the save folder " + why);
    // The writer refuses a folder, a pipe, a read-only file and a link
    // another user made in its own words.
    std::string why;
    if (!writeFileAtomic(target, bytes, &why)) return saveFailed(name, target, why);
    markUsedInSaveDir(name);
    return true;
}

}  // namespace mt::game
