#include "platform/base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>

#include "platform/base/log.h"
#include "platform/base/write_target.h"

namespace mt {
namespace {

// A leftover whose process is gone is still kept this long after its last
// write: its writer may be a copy of the game in another container or on
// another machine sharing the folder, whose process this one cannot see.
// No write of a save takes anywhere near it.
constexpr time_t kStaleAfterSeconds = 10 * 60;
constexpr int kNameAttempts = 100;

AtomicWriteHook g_hook;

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

std::string temporaryName(const std::string& name, uint64_t count) {
    char tail[64];
    std::snprintf(tail, sizeof tail, ".%ld-%08x-%llu.tmp", long(::getpid()), unsigned(runNumber()),
                  static_cast<unsigned long long>(count));
    return name + tail;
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
// a live writer's file is its own to rename or remove. They are looked for
// in the folder the write found and opened, which the rule on links has
// passed: a link another user made never sends this into another folder.
void removeLeftovers(const WriteTarget& target) {
    const int fd = ::openat(target.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;  // the write itself says what is wrong with the folder
    DIR* dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return;
    }
    const std::string base = target.name;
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

}  // namespace

// The mask a new file's mode is made under is read from the system's status
// of the process: setting the mask and setting it back would give a file
// another thread makes meanwhile the wrong mode.
mode_t newFileMode() {
    const int fd = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        char text[2048];
        const ssize_t n = ::read(fd, text, sizeof text - 1);
        ::close(fd);
        text[n > 0 ? n : 0] = '\0';
        if (const char* line = std::strstr(text, "\nUmask:")) {
            char* end = nullptr;
            const unsigned long mask = std::strtoul(line + 7, &end, 8);
            if (end != line + 7 && mask <= 0777) return 0644 & ~mode_t(mask);
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return 0644 & ~mask;
}

namespace {

// A new file under a name no one else uses, made with `mode`. O_EXCL with
// O_NOFOLLOW: a file, link or folder found under the name is never opened,
// whoever put it there.
int createTemporary(const WriteTarget& target, std::string& temp, mode_t mode) {
    static std::atomic<uint64_t> count{0};
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temp = temporaryName(target.name, count++);
        const int fd =
            ::openat(target.folder, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;  // errno EEXIST
}

// The rename writes the new name into the folder, and only a sync of the
// folder makes that last: until then a power cut can bring back the old file.
// The file is in place and whole by now, so a failure here is told but does
// not make the write a failed one (which would say the old file stands).
void syncFolderOf(const WriteTarget& target, const std::string& file) {
    int err = 0;
    const int fd = ::openat(target.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        err = errno;
    } else {
        if (::fsync(fd) != 0) err = errno;
        ::close(fd);
    }
    // EINVAL: a file system that cannot sync a folder, where there is nothing more to do.
    if (err != 0 && err != EINVAL)
        logWarn("%s is written, but its folder could not be synced (%s): a power cut may lose it", file.c_str(),
                std::strerror(err));
}

// A folder marked append-only or immutable (chattr +a, +i) takes a new
// file but lets none be renamed or removed: the temporary file would stay,
// and no later write could remove it. Looked at before it is made; false
// where the file system keeps no such marks.
bool folderUnchangeable(const WriteTarget& t) {
    const int fd = ::openat(t.folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    const bool marked = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & (FS_APPEND_FL | FS_IMMUTABLE_FL)) != 0;
    ::close(fd);
    return marked;
}

// Sets errno and `why` for a failure; false, for the caller to answer.
bool failWith(int err, const char* words, std::string* why) {
    if (why) *why = words ? words : std::strerror(err);
    errno = err;
    return false;
}

// A folder the writer may not make its file in. Through a link the folder
// is not the one the player sees the name in: it is named.
bool folderRefused(const WriteTarget& t, int err, std::string* why) {
    if (err == EPERM) return failWith(err, kFolderUnchangeable, why);
    if (err != EACCES || !t.linked) return failWith(err, nullptr, why);
    const std::string words =
        std::string("the file the link names is in a folder that cannot be written: ") + t.folderPath;
    return failWith(err, words.c_str(), why);
}

struct OpenTarget {
    WriteTarget t;
    ~OpenTarget() { closeWriteTarget(t); }
};

}  // namespace

void setAtomicWriteHookForTests(AtomicWriteHook hook) { g_hook = std::move(hook); }

bool writeFileAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string* why) {
    OpenTarget open;
    WriteTarget& target = open.t;
    if (!findWriteTarget(path.c_str(), target)) return failWith(target.err, target.words, why);
    if (target.exists) {
        // The rename would put a plain file in the place of any of these.
        if (S_ISDIR(target.file.st_mode)) return failWith(EISDIR, "the file is a folder", why);
        if (!S_ISREG(target.file.st_mode)) return failWith(EEXIST, "the file is not a regular file", why);
        int err = 0;
        if (const char* words = writeRefusal(target, false, err)) return failWith(err, words, why);
    }
    if (folderUnchangeable(target)) return failWith(EPERM, kFolderUnchangeable, why);
    const std::string file = !target.linked ? path
                             : std::strcmp(target.folderPath, "/") == 0
                                 ? std::string("/") + target.name
                                 : std::string(target.folderPath) + "/" + target.name;
    removeLeftovers(target);
    // The temporary file is its writer's alone until it is written whole:
    // another user who opened it meanwhile would keep reading it, whatever
    // mode it is given later. Only then does it take the mode, and the
    // owner, that the file it becomes has.
    const mode_t finalMode = target.exists ? target.file.st_mode & 0777 : newFileMode();
    std::string temp;
    int fd = createTemporary(target, temp, finalMode & 0700);
    if (fd < 0) return folderRefused(target, errno, why);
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
        if (target.file.st_uid != ::geteuid() || target.file.st_gid != ::getegid())
            (void)!::fchown(fd, target.file.st_uid, target.file.st_gid);
    } else if (ok && target.folderStatus.st_uid != ::geteuid()) {
        // A new file in another user's folder is theirs, as the folder is: a
        // run with sudo in the player's folder would leave a file that the
        // player's next save may not replace.
        (void)!::fchown(fd, target.folderStatus.st_uid, target.folderStatus.st_gid);
    }
    // Opened to its final mode last, once whole and given its owner; made
    // under the process's mask, it may also lack bits of the owner's.
    if (ok) (void)!::fchmod(fd, finalMode);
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
    step(ok && ::renameat(target.folder, temp.c_str(), target.folder, target.name) != 0);
    if (!ok) {
        ::unlinkat(target.folder, temp.c_str(), 0);
        // An immutable or append-only file (or folder) cannot be renamed over.
        if (err == EPERM) return failWith(err, target.exists ? kUnchangeable : kFolderUnchangeable, why);
        return failWith(err, nullptr, why);
    }
    syncFolderOf(target, file);
    return true;
}

}  // namespace mt
