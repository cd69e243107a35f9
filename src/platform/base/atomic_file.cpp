#include "platform/base/atomic_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string_view>
#include <vector>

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

// The part of a temporary name that tells one attempt from every other:
// drawn unpredictably each time, so no one can make the names a write will
// try ahead of it (a count would let anyone who saw one name take every
// next one). The game's own random draws are not touched.
uint64_t unpredictablePart() {
    uint64_t part = 0;
    ssize_t n;
    do {
        n = ::getrandom(&part, sizeof part, 0);
    } while (n < 0 && errno == EINTR);
    if (n == ssize_t(sizeof part)) return part;
    // A system without getrandom: the clock's nanoseconds, mixed.
    static std::atomic<uint64_t> calls{0};
    struct timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    part = uint64_t(now.tv_nsec) ^ uint64_t(now.tv_sec) << 30 ^ calls++ * 0x9E3779B97F4A7C15ull;
    return part * 0xBF58476D1CE4E5B9ull ^ part >> 31;
}

std::string temporaryName(const std::string& name) {
    char tail[64];
    std::snprintf(tail, sizeof tail, ".%ld-%08x-%016llx.tmp", long(::getpid()), unsigned(runNumber()),
                  static_cast<unsigned long long>(unpredictablePart()));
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

// Hex digits only, at least one, at most `maxDigits`.
bool skipHex(std::string_view& s, size_t maxDigits) {
    size_t n = 0;
    while (n < s.size() && n < maxDigits + 1 && ((s[n] >= '0' && s[n] <= '9') || (s[n] >= 'a' && s[n] <= 'f'))) ++n;
    if (n == 0 || n > maxDigits) return false;
    s.remove_prefix(n);
    return true;
}

// "BASE.PID-RUN-PART.tmp", as temporaryName makes them for the file named
// BASE; a PART of fewer digits is an earlier version's count, whose
// leftovers go the same way.
bool parseTemporaryName(std::string_view name, const std::string& base, pid_t& pid, uint32_t& run) {
    const std::string_view suffix = ".tmp";
    if (name.size() <= base.size() + 1 + suffix.size() || name.substr(0, base.size()) != base ||
        name[base.size()] != '.' || name.substr(name.size() - suffix.size()) != suffix)
        return false;
    std::string_view s = name.substr(base.size() + 1, name.size() - base.size() - 1 - suffix.size());
    unsigned long long number = 0;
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
    return skipHex(s, 20) && s.empty();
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
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        temp = temporaryName(target.name);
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
    // Unpredictable names all taken: not that the file exists.
    if (err == EEXIST) return failWith(err, kTemporaryNamesTaken, why);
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

namespace {

// POSIX ACLs as the system keeps them in a file's extended attributes: a
// 4-byte version (2), then 8-byte entries (tag, permission, id; little
// endian), sorted by tag.
constexpr const char* kAccessAcl = "system.posix_acl_access";
constexpr const char* kDefaultAcl = "system.posix_acl_default";
constexpr size_t kAclHeader = 4, kAclEntry = 8;
constexpr uint16_t kAclUserObj = 0x01, kAclGroupObj = 0x04, kAclMask = 0x10, kAclOther = 0x20;

uint16_t aclTag(const std::vector<uint8_t>& acl, size_t at) { return uint16_t(acl[at] | acl[at + 1] << 8); }
unsigned aclPerm(const std::vector<uint8_t>& acl, size_t at) { return acl[at + 2] & 7u; }

// The permission of the entry tagged `tag` (the owner's, the owning
// group's, the mask's, others'); -1 when the ACL has none.
int aclEntryPerm(const std::vector<uint8_t>& acl, uint16_t tag) {
    for (size_t at = kAclHeader; at + kAclEntry <= acl.size(); at += kAclEntry)
        if (aclTag(acl, at) == tag) return int(aclPerm(acl, at));
    return -1;
}

// An extended attribute of what `fd` is (opened O_PATH or not), read
// through the system's link to it: an O_PATH descriptor has no attributes
// of its own to read. 0 with `out` empty when it has none (or the file
// system keeps none), else the errno; ENOENT where /proc is not there.
int readAttribute(int fd, const char* attribute, std::vector<uint8_t>& out) {
    out.clear();
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    for (;;) {
        const ssize_t size = ::getxattr(link, attribute, nullptr, 0);
        if (size < 0) break;
        out.resize(size_t(size));
        const ssize_t n = ::getxattr(link, attribute, out.data(), out.size());
        if (n >= 0) {
            out.resize(size_t(n));
            return 0;
        }
        if (errno != ERANGE) break;  // grew meanwhile: ask again
    }
    out.clear();
    return errno == ENODATA || errno == EOPNOTSUPP ? 0 : errno;
}

// The access ACL of the file under `name` in `folder`, as long as that is
// still `replaced`. 0 with `known` false when another file stands there by
// now, whose ACL says nothing of the file replaced, or when it cannot be
// looked at without /proc.
int replacedAcl(int folder, const char* name, const struct stat& replaced, std::vector<uint8_t>& acl, bool& known) {
    acl.clear();
    known = false;
    const int fd = ::openat(folder, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return errno == ENOENT ? 0 : errno;
    struct stat now {};
    int err = ::fstat(fd, &now) != 0 ? errno : 0;
    if (err == 0 && now.st_dev == replaced.st_dev && now.st_ino == replaced.st_ino) {
        err = readAttribute(fd, kAccessAcl, acl);
        known = err == 0;
        if (err == ENOENT) err = 0;
    }
    ::close(fd);
    return err;
}

// The mode a new file made with mode 0644 gets in a folder with the
// default ACL `acl`: the system ignores the process's mask there, and takes
// the default ACL's owner, mask (else owning group) and others entries
// masked by that mode, which makes them the file's mode bits.
mode_t defaultAclMode(const std::vector<uint8_t>& acl) {
    const int owner = aclEntryPerm(acl, kAclUserObj), mask = aclEntryPerm(acl, kAclMask);
    const int group = mask >= 0 ? mask : aclEntryPerm(acl, kAclGroupObj), other = aclEntryPerm(acl, kAclOther);
    auto bits = [](int perm, int allowed) { return mode_t(perm < 0 ? 0 : perm & allowed); };
    return bits(owner, 06) << 6 | bits(group, 04) << 3 | bits(other, 04);
}

// A new file: its folder's owner and group when the folder is another
// user's (a run with sudo in the player's folder would leave a file the
// player's next save may not replace), and the mode a new file gets there.
// Made under the folder's default ACL, it took its entries: the mode sets
// the owner's, mask's and others' as a file made with 0644 has them, the
// process's mask counting for nothing.
int giveNewFileAccess(int fd, int folder) {
    struct stat folderStatus {};
    if (::fstat(folder, &folderStatus) != 0) return errno;
    if (folderStatus.st_uid != ::geteuid()) (void)!::fchown(fd, folderStatus.st_uid, folderStatus.st_gid);
    // The folder's default ACL, not what the new file took of it: one of
    // owner, group and others alone leaves the file no ACL of its own, yet
    // still sets its mode in place of the process's mask.
    std::vector<uint8_t> inherited;
    const int err = readAttribute(folder, kDefaultAcl, inherited);
    // Without /proc it cannot be read: what it shares, and with whom, is
    // not known, so the file stays its owner's.
    if (err == ENOENT) return ::fchmod(fd, newFileMode() & 0700) == 0 ? 0 : errno;
    if (err != 0) return err;
    const mode_t mode = inherited.size() > kAclHeader ? defaultAclMode(inherited) : newFileMode();
    return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

}  // namespace

int giveFinalAccess(int fd, int folder, const char* name, const struct stat* replaced) {
    if (!replaced) return giveNewFileAccess(fd, folder);
    std::vector<uint8_t> acl;
    bool known = false;
    if (const int err = replacedAcl(folder, name, *replaced, acl, known)) return err;
    // Its owner where the writer may give it (a run with sudo does not take
    // the player's file from them), else its group alone, which the system
    // lets a member of that group give. Neither is worth failing the write for.
    if ((replaced->st_uid != ::geteuid() || replaced->st_gid != ::getegid()) &&
        ::fchown(fd, replaced->st_uid, replaced->st_gid) != 0)
        (void)!::fchown(fd, uid_t(-1), replaced->st_gid);
    struct stat given {};
    if (::fstat(fd, &given) != 0) return errno;
    // A group that could not be kept is the writer's own: it was given
    // nothing by the file replaced, so it gets nothing.
    const bool groupKept = given.st_gid == replaced->st_gid;
    if (!acl.empty()) {
        // Its ACL whole, which sets the mode too: the users and groups it
        // was shared with keep their share, no more.
        if (!groupKept)
            for (size_t at = kAclHeader; at + kAclEntry <= acl.size(); at += kAclEntry)
                if (aclTag(acl, at) == kAclGroupObj) acl[at + 2] = acl[at + 3] = 0;
        return ::fsetxattr(fd, kAccessAcl, acl.data(), acl.size(), 0) == 0 ? 0 : errno;
    }
    // None, as the file replaced had none: one the folder's default ACL
    // gave it as it was made would share it with whoever that names, once
    // the mode opens its mask.
    if (::fremovexattr(fd, kAccessAcl) != 0 && errno != ENODATA && errno != EOPNOTSUPP) return errno;
    mode_t mode = replaced->st_mode & 0777;
    if (!groupKept) mode &= ~mode_t(070);
    // Another file under the name by now: what the one replaced shared
    // beyond its owner is not known.
    if (!known) mode &= 0700;
    return ::fchmod(fd, mode) == 0 ? 0 : errno;
}

void setAtomicWriteHookForTests(AtomicWriteHook hook) { g_hook = std::move(hook); }

bool writeFileAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string* why) {
    OpenTarget open;
    WriteTarget& target = open.t;
    if (!findWriteTarget(path.c_str(), target)) return failWith(target.err, target.words, why);
    // /dev/stdout, /proc/self/fd/N: the folder they stand in is the
    // system's list of descriptors, where no file can be made.
    if (namesDescriptor(target)) return failWith(EINVAL, kNoFolderForTemporary, why);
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
    // mode it is given later. Only then does it take the owner, group, ACL
    // and mode that the file it becomes has.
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
    if (ok) {
        if (const int failed = giveFinalAccess(fd, target.folder, target.name, target.exists ? &target.file : nullptr)) {
            ok = false;
            err = failed;
        }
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
