#include "platform/base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/base/log.h"

namespace mt {
namespace {

// A leftover whose process is gone is still kept this long after its last
// write: its writer may be a copy of the game in another container or on
// another machine sharing the folder, whose process this one cannot see.
// No write of a save takes anywhere near it.
constexpr time_t kStaleAfterSeconds = 10 * 60;
constexpr int kNameAttempts = 100;

AtomicWriteHook g_hook;

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseNameOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Drawn once a process: it tells this run's temporary files from those an
// earlier process with the same number left (process numbers come round
// again, and in a container the game often gets the same one every start).
uint32_t runNumber() {
    static const uint32_t run = [] {
        uint32_t r = 0;
        if (::getrandom(&r, sizeof r, GRND_NONBLOCK) != ssize_t(sizeof r))
            r = uint32_t(::time(nullptr)) ^ uint32_t(::getpid()) * 2654435761u;
        return r;
    }();
    return run;
}

std::string temporaryName(const std::string& path, uint64_t count) {
    char tail[64];
    std::snprintf(tail, sizeof tail, ".%ld-%08x-%llu.tmp", long(::getpid()), unsigned(runNumber()),
                  static_cast<unsigned long long>(count));
    return path + tail;
}

// Digits only, at least one, at most `maxDigits`; the value in `out`.
bool readDecimal(std::string_view& s, size_t maxDigits, unsigned long long& out) {
    size_t n = 0;
    out = 0;
    while (n < s.size() && n < maxDigits + 1 && s[n] >= '0' && s[n] <= '9') out = out * 10 + unsigned(s[n++] - '0');
    if (n == 0 || n > maxDigits) return false;
    s.remove_prefix(n);
    return true;
}

// "BASE.PID-RUN-N.tmp", as temporaryName makes them for the file named BASE.
bool parseTemporaryName(std::string_view name, const std::string& base, pid_t& pid, uint32_t& run) {
    const std::string_view suffix = ".tmp";
    if (name.size() <= base.size() + 1 + suffix.size() || name.substr(0, base.size()) != base ||
        name[base.size()] != '.' || name.substr(name.size() - suffix.size()) != suffix)
        return false;
    std::string_view s = name.substr(base.size() + 1, name.size() - base.size() - 1 - suffix.size());
    unsigned long long number = 0, count = 0;
    if (!readDecimal(s, 10, number) || number == 0 || number > INT_MAX) return false;
    pid = pid_t(number);
    if (s.size() < 10 || s[0] != '-' || s[9] != '-') return false;
    run = 0;
    for (char c : s.substr(1, 8)) {
        const int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (digit < 0) return false;
        run = run << 4 | uint32_t(digit);
    }
    s.remove_prefix(10);
    return readDecimal(s, 20, count) && s.empty();
}

bool ownerGone(pid_t pid, uint32_t run) {
    if (pid == ::getpid()) return run != runNumber();
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

// Leftovers of earlier writes of this file that were killed between
// creating their temporary file and renaming it. Only regular files under
// this file's own temporary names go, and only when their writer is gone:
// a live writer's file is its own to rename or remove.
void removeLeftovers(const std::string& path) {
    DIR* dir = ::opendir(folderOf(path).c_str());
    if (!dir) return;  // the write itself says what is wrong with the folder
    const std::string base = baseNameOf(path);
    const time_t now = ::time(nullptr);
    while (const dirent* e = ::readdir(dir)) {
        pid_t pid = 0;
        uint32_t run = 0;
        struct stat st {};
        if (!parseTemporaryName(e->d_name, base, pid, run) ||
            ::fstatat(::dirfd(dir), e->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            now - st.st_mtime < kStaleAfterSeconds || !ownerGone(pid, run))
            continue;
        ::unlinkat(::dirfd(dir), e->d_name, 0);
    }
    ::closedir(dir);
}

// A new file under a name no one else uses. O_EXCL with O_NOFOLLOW: a file,
// link or folder found under the name is never opened, whoever put it there.
int createTemporary(const std::string& path, std::string& temp) {
    static std::atomic<uint64_t> count{0};
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temp = temporaryName(path, count++);
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;  // errno EEXIST
}

// The rename writes the new name into the folder, and only a sync of the
// folder makes that last: until then a power cut can bring back the old file.
// The file is in place and whole by now, so a failure here is told but does
// not make the write a failed one (which would say the old file stands).
void syncFolderOf(const std::string& path) {
    const std::string folder = folderOf(path);
    int err = 0;
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
    } else {
        if (::fsync(fd) != 0) err = errno;
        ::close(fd);
    }
    // EINVAL: a file system that cannot sync a folder, where there is nothing more to do.
    if (err != 0 && err != EINVAL)
        logWarn("%s is written, but its folder could not be synced (%s): a power cut may lose it", path.c_str(),
                std::strerror(err));
}

// What stands at the end of the links under a name: the path the write
// replaces (the name itself when it is no link) and, when something is
// there, its status. A link's text is taken relative to the link's folder.
struct Target {
    std::string path;
    bool exists = false;
    struct stat st {};
};

// Links nest at most this deep, as the system allows them.
constexpr int kMaxLinks = 40;

bool followLinks(const std::string& path, Target& out) {
    std::string p = path;
    for (int hop = 0; hop <= kMaxLinks; ++hop) {
        struct stat st {};
        if (::lstat(p.c_str(), &st) != 0) {
            if (errno != ENOENT) return false;
            // Nothing there (a link whose file is gone names the file to make).
            out.path = p;
            out.exists = false;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            out.path = p;
            out.exists = true;
            out.st = st;
            return true;
        }
        std::string text(PATH_MAX, '\0');
        const ssize_t n = ::readlink(p.c_str(), text.data(), text.size());
        if (n < 0) return false;
        if (size_t(n) >= text.size()) {
            errno = ENAMETOOLONG;
            return false;
        }
        text.resize(size_t(n));
        if (text.empty()) {
            errno = ENOENT;
            return false;
        }
        p = text[0] == '/' ? text : folderOf(p) + "/" + text;
    }
    errno = ELOOP;
    return false;
}

// A file the writer may not write, or one without a single write bit: the
// user made it read-only. Root may write any file, so the bits decide for it.
bool readOnly(const Target& t) {
    if ((t.st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) return true;
    return ::faccessat(AT_FDCWD, t.path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES;
}

// Sets errno and `why` for a failure; false, for the caller to answer.
bool failWith(int err, const char* words, std::string* why) {
    if (why) *why = words ? words : std::strerror(err);
    errno = err;
    return false;
}

}  // namespace

void setAtomicWriteHookForTests(AtomicWriteHook hook) { g_hook = std::move(hook); }

bool writeFileAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string* why) {
    Target target;
    if (!followLinks(path, target)) return failWith(errno, nullptr, why);
    if (target.exists) {
        // The rename would put a plain file in the place of any of these.
        if (S_ISDIR(target.st.st_mode)) return failWith(EISDIR, "the file is a folder", why);
        if (!S_ISREG(target.st.st_mode)) return failWith(EEXIST, "the file is not a regular file", why);
        if (readOnly(target)) return failWith(EACCES, "the file is read-only", why);
    }
    const std::string& file = target.path;
    removeLeftovers(file);
    std::string temp;
    int fd = createTemporary(file, temp);
    if (fd < 0) return failWith(errno, nullptr, why);
    bool ok = true;
    int err = 0;  // the first failing step's errno, for the caller's message
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            err = n < 0 ? errno : EIO;
        } else {
            done += size_t(n);
        }
    }
    if (ok && target.exists) {
        // The new file takes the old one's place with its permissions (a
        // private file stays private) and, where the writer may give it, its
        // owner: a run with sudo does not take the player's file from them.
        // Neither is worth failing the write for.
        if (target.st.st_uid != ::geteuid() || target.st.st_gid != ::getegid())
            (void)!::fchown(fd, target.st.st_uid, target.st.st_gid);
        (void)!::fchmod(fd, target.st.st_mode & 0777);
    }
    auto step = [&](bool failed) {
        if (ok && failed) {
            ok = false;
            err = errno;
        }
    };
    step(::fsync(fd) != 0);
    step(::close(fd) != 0);
    if (ok && g_hook) {
        if (const int answer = g_hook(path); answer != 0) {
            ok = false;
            err = answer;
        }
    }
    step(ok && std::rename(temp.c_str(), file.c_str()) != 0);
    if (!ok) {
        ::unlink(temp.c_str());
        return failWith(err, nullptr, why);
    }
    syncFolderOf(file);
    return true;
}

}  // namespace mt
