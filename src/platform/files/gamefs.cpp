#include "platform/files/gamefs.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/base/atomic_file.h"
#include "platform/base/log.h"
#include "platform/base/write_target.h"

namespace fs = std::filesystem;

namespace mt {
namespace {

std::string utf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

fs::path fromUtf8(const std::string& s) { return fs::path(std::u8string(s.begin(), s.end())); }

std::string joined(const std::string& dir, const std::string& name) {
    return !dir.empty() && dir.back() == '/' ? dir + name : dir + "/" + name;
}

// True when the folder lists an entry called mt.exe in any case. The entry
// itself is not checked (a folder of that name qualifies too): loading the
// executable reports a bad one with a clearer message than "not found".
bool holdsExecutable(const fs::path& dir) {
    int listErr = 0;
    return lookUpName(utf8(dir), "mt.exe", listErr, WalkRule::OwnerCouldRead).kind != EntryKind::Missing;
}

// Why what stands under a name of the folder cannot be read, in the words
// the save files use for the same ("the file is a folder"), with its path;
// "" when nothing does.
std::string whyUnread(const FolderEntry& e, int err, const char* words) {
    std::string why;
    switch (e.kind) {
        case EntryKind::Missing: return {};
        case EntryKind::Folder: why = "the file is a folder"; break;
        case EntryKind::Other: why = "the file is not a regular file"; break;
        case EntryKind::DeadLink: why = kLinkTargetGone; break;
        case EntryKind::BadLink:
        case EntryKind::Refused: why = "the file cannot be read: " + e.why; break;
        case EntryKind::File:
            why = words ? std::string(words) : "the file cannot be read: " + std::string(std::strerror(err));
            break;
    }
    return why + " (" + e.path + ")";
}

fs::path withoutTrailingSeparator(fs::path p) {
    if (p.has_relative_path() && p.filename().empty()) p = p.parent_path();
    return p;
}

}  // namespace

// Names come from data files (archive tables, the executable's texts), so
// only a bare file name inside the folder is honoured.
bool isBareName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    const fs::path p = fromUtf8(name);
    return !p.is_absolute() && !p.has_root_name() && !p.has_root_directory();
}

GameFS& gameFS() {
    static GameFS fsys;
    return fsys;
}

bool equalsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; };
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool GameFS::init(const std::string& dataDir, const std::string& programDir) {
    std::vector<fs::path> candidates;
    if (!dataDir.empty()) {
        candidates.push_back(fromUtf8(dataDir));
    } else {
        if (!programDir.empty()) {
            const fs::path program = withoutTrailingSeparator(fromUtf8(programDir).lexically_normal());
            const fs::path parent = program.parent_path();
            candidates.push_back(program / "Game");
            candidates.push_back(parent / "Game");
            candidates.push_back(parent.parent_path() / "Game");
        }
        candidates.push_back("Game");
    }
    for (const fs::path& candidate : candidates) {
        if (!holdsExecutable(candidate)) continue;
        std::error_code ec;
        fs::path absolute = fs::absolute(candidate, ec);
        if (ec) continue;
        root_ = utf8(withoutTrailingSeparator(absolute.lexically_normal()));
        logInfo("Game data: %s", root_.c_str());
        return true;
    }
    return false;
}

std::string GameFS::resolve(const std::string& name) const {
    if (root_.empty()) return {};
    if (!isBareName(name)) {
        logWarn("refusing file name \"%s\": not a plain name inside the Game folder", name.c_str());
        return {};
    }
    int listErr = 0;
    const FolderEntry found = lookUpName(root_, name, listErr, WalkRule::OwnerCouldRead);
    return found.kind == EntryKind::File ? found.path : std::string();
}

bool GameFS::readFile(const std::string& name, std::vector<uint8_t>& out) const {
    std::string why;
    return readFile(name, out, why);
}

bool GameFS::readFile(const std::string& name, std::vector<uint8_t>& out, std::string& why) const {
    std::vector<uint8_t> bytes;
    if (!readFile(name, bytes, why, [](std::span<const uint8_t>) { return kLargestFile + 1; })) return false;
    if (bytes.size() > kLargestFile) {
        why = "the file is longer than " + std::to_string(kLargestFile >> 20) + " MiB (" + resolve(name) + ")";
        return false;
    }
    out = std::move(bytes);
    return true;
}

bool GameFS::readFile(const std::string& name, std::vector<uint8_t>& out, std::string& why, const Reach& reach) const {
    why.clear();
    if (root_.empty()) return false;
    if (!isBareName(name)) {
        logWarn("refusing file name \"%s\": not a plain name inside the Game folder", name.c_str());
        return false;
    }
    int listErr = 0;
    const FolderEntry found = lookUpName(root_, name, listErr, WalkRule::OwnerCouldRead);
    if (found.kind != EntryKind::File) {
        why = whyUnread(found, 0, nullptr);
        return false;
    }
    const std::string& path = found.path;
    // Plain system calls: a stream waits for ever on a pipe put in the
    // file's place since the look, and reads a folder as an empty file.
    WriteTarget target;
    const int fd = openReadTarget(path.c_str(), O_NONBLOCK, target, WalkRule::OwnerCouldRead);
    if (fd < 0) why = whyUnread(found, target.err, target.words);
    closeWriteTarget(target);
    if (fd < 0) return false;
    struct stat st {};
    std::vector<uint8_t> bytes;
    bool whole = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!whole) why = "the file is not a regular file (" + path + ")";
    // Each pass reads up to where the format reaches by what is read so far.
    for (int err = 0; whole;) {
        const uint64_t need = reach(bytes);
        if (bytes.size() >= need) break;
        const uint64_t more = need - bytes.size();
        const size_t before = bytes.size();
        err = readToEnd(fd, bytes, more > SIZE_MAX ? SIZE_MAX : size_t(more));
        if (err == ENOMEM) {
            why = "there is not enough memory to read the file (" + path + ")";
            whole = false;
        } else if (err != 0) {
            why = std::string("the file cannot be read: ") + std::strerror(err) + " (" + path + ")";
            whole = false;
        } else if (bytes.size() - before < more) {
            break;  // the file ends before its format does
        }
    }
    ::close(fd);
    if (!whole) return false;
    out = std::move(bytes);
    return true;
}

namespace {

// What stands at `path`, a link under its last name followed as the walk
// follows it.
FolderEntry entryAt(const std::string& path, WalkRule rule) {
    WriteTarget t;
    const bool found = findWriteTarget(path.c_str(), t, rule);
    FolderEntry e{EntryKind::Missing, path, {}};
    if (found && t.exists) {
        e.kind = S_ISREG(t.file.st_mode)   ? EntryKind::File
                 : S_ISDIR(t.file.st_mode) ? EntryKind::Folder
                                           : EntryKind::Other;
    } else if (found || (t.err == ENOENT && !t.linkRefused)) {
        // Nothing there; a link that leads nowhere is no missing file: the
        // player made it, and the file it named is out of reach.
        e.kind = t.linked ? EntryKind::DeadLink : EntryKind::Missing;
    } else if (t.linkRefused) {
        e.kind = EntryKind::Refused;
        e.why = t.words ? t.words : std::strerror(t.err);
    } else if (t.linked) {
        e.kind = EntryKind::BadLink;
        e.why = std::strerror(t.err);
    }
    // Else a folder on the way cannot be searched: as far as this look
    // goes, nothing is there.
    closeWriteTarget(t);
    return e;
}

}  // namespace

FolderEntry lookUpName(const std::string& dir, const std::string& name, int& listErr, WalkRule rule) {
    listErr = 0;
    const FolderEntry exact = entryAt(joined(dir, name), rule);
    if (exact.kind == EntryKind::File) return exact;
    FolderEntry other;
    if (exact.kind != EntryKind::Missing) other = exact;
    WriteTarget held;
    const bool found = findFolder(dir.c_str(), false, held, rule);
    const int fd = found ? ::openat(held.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    listErr = found ? errno : held.err;
    closeWriteTarget(held);
    DIR* folder = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!folder) {
        if (fd >= 0) {
            listErr = errno;
            ::close(fd);
        }
        return other;
    }
    listErr = 0;
    for (;;) {
        errno = 0;
        const dirent* e = ::readdir(folder);
        if (!e) {
            listErr = errno;
            break;
        }
        if (!equalsIgnoreCase(e->d_name, name)) continue;
        const FolderEntry entry = entryAt(joined(dir, e->d_name), rule);
        if (entry.kind == EntryKind::File) {
            ::closedir(folder);
            return entry;
        }
        if (other.kind == EntryKind::Missing && entry.kind != EntryKind::Missing) other = entry;
    }
    ::closedir(folder);
    return other;
}

bool GameFS::writeFile(const std::string& name, const std::vector<uint8_t>& bytes, std::string* why) const {
    if (root_.empty() || !isBareName(name)) {
        if (!root_.empty()) logWarn("refusing file name \"%s\": not a plain name inside the Game folder", name.c_str());
        if (why) *why = root_.empty() ? "no Game folder" : "not a plain file name";
        return false;
    }
    int listErr = 0;
    const FolderEntry found = lookUpName(root_, name, listErr);
    return writeFileAtomic(found.kind == EntryKind::File ? found.path : joined(root_, name), bytes, why);
}

}  // namespace mt
