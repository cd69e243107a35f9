#include "platform/base/write_target.h"

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <linux/capability.h>
#include <pwd.h>
#include <sys/statfs.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/base/given_descriptors.h"

namespace mt {
namespace {

// Links nest at most this deep, as the system allows them.
constexpr int kMaxLinks = 40;
// The file system of /proc (PROC_SUPER_MAGIC).
constexpr long kProcFileSystem = 0x9fa0;
// A file the walk's owner could not read (WalkRule::OwnerCouldRead): told
// as any file the user may not read, in the system's own words.
constexpr const char* kOwnerMayNotRead = "";
// The system could not be asked whether the walk's owner may read the file
// or search a folder on its way: the read is refused, with the reason after.
constexpr const char* kOwnerUnchecked = "could not check that the user whose folder or link leads to the file may read it";
// The group of a walk's owner the user database does not know: the
// system's group for ids it has no name for (the kernel's overflow gid).
constexpr gid_t kUnknownOwnersGroup = 65534;

void (*g_folderMadeHook)(int, const char*) = nullptr;
void (*g_workingFolderHook)(const char*) = nullptr;

// A link whose text is being walked.
struct LinkInText {
    uid_t owner;
    size_t restLen;  // the path left to walk once its text is walked
    size_t nameAt;   // its path, in Walk::names
    bool asFolder;   // met in a folder of the path, else under the file's name
};

// The moves of a walk. Each is judged by the rule, in move().
enum class Way {
    Root,  // onto the root folder: the start, or an absolute link text's first move
    Name,  // onto a folder or link under a name of the folder reached
    Up,    // `..`
    Made,  // onto a folder the walk made
    Link,  // onto a link, before its text is walked
    Text,  // a relative link text's first move: onto the folder the link stands in
};

struct Exit {
    Way way = Way::Name;
    bool asFolder = true;  // a folder of the path, else the file's own name
    bool own = false;      // the program user's own folder or file, in the owner's folder
    char path[PATH_MAX];   // the link or name; for `..` the folder it went up from
};

// The walk's state: fixed buffers only (the crash report walks from its
// signal handler).
struct Walk {
    int cur = -1;           // the folder reached, O_PATH
    char todo[PATH_MAX];    // the path still to walk, from `pos`
    size_t pos = 0, len = 0;
    char at[PATH_MAX];      // the path of `cur` as the links give it ("" the working folder)
    size_t atLen = 0;
    LinkInText inText[kMaxLinks];
    int depth = 0;
    char names[2 * PATH_MAX];  // the paths of the links in `inText`, one after another
    size_t namesLen = 0;
    int links = 0;
    uid_t self = 0;
    WalkRule rule = WalkRule::SafeSteps;
    // Whose walk it is: trusted (root's and the program user's only so
    // far), else `owner`'s.
    bool trusted = true;
    uid_t owner = 0;
    // The walk is `owner`'s and stands on root's, passing through: it may
    // go on, never end here.
    bool onRoots = false;
    Exit exit;  // where it last left `owner`'s things
    // The owner's group and groups, for WalkRule::OwnerCouldRead (whose
    // walks are never the crash report's: empty, this holds nothing).
    gid_t ownersGroup = kUnknownOwnersGroup;
    std::vector<gid_t> groups;
    int groupsErr = 0;  // the user database could not be read: groups unknown
    ~Walk() {
        if (cur >= 0) ::close(cur);
    }
};

bool fail(WriteTarget& t, int err, const char* words = nullptr) {
    t.err = err;
    t.words = words && *words ? words : nullptr;  // kOwnerMayNotRead: the system's words
    return false;
}

int failOpen(WriteTarget& t, int err, const char* words = nullptr) {
    fail(t, err, words);
    return -1;
}

// `at` with the name `n` bytes long added; false when that grows too long.
bool atAppend(Walk& w, const char* name, size_t n) {
    const bool slash = w.atLen != 0 && w.at[w.atLen - 1] != '/';
    if (w.atLen + (slash ? 1 : 0) + n >= sizeof w.at) return false;
    if (slash) w.at[w.atLen++] = '/';
    std::memcpy(w.at + w.atLen, name, n);
    w.atLen += n;
    w.at[w.atLen] = '\0';
    return true;
}

// `at` one folder up. It names folders as the walk reached them, with the
// links' texts in place of the links, so dropping its last name is what the
// system's `..` does.
bool atUp(Walk& w) {
    const bool upAlready = w.atLen >= 2 && w.at[w.atLen - 1] == '.' && w.at[w.atLen - 2] == '.' &&
                           (w.atLen == 2 || w.at[w.atLen - 3] == '/');
    if (w.atLen == 0 || upAlready) return atAppend(w, "..", 2);
    if (w.atLen == 1 && w.at[0] == '/') return true;
    size_t i = w.atLen;
    while (i > 0 && w.at[i - 1] != '/') --i;
    w.atLen = i == 0 ? 0 : i == 1 ? 1 : i - 1;
    w.at[w.atLen] = '\0';
    return true;
}

// `dst` (`size` bytes) = the folder `at`, then `/` and `name` when given.
void pathOf(char* dst, size_t size, const char* at, size_t atLen, const char* name) {
    size_t n = 0;
    auto put = [&](const char* s, size_t len) {
        for (size_t i = 0; i < len && n + 1 < size; ++i) dst[n++] = s[i];
    };
    put(at, atLen);
    if (name) {
        if (atLen != 0 && at[atLen - 1] != '/') put("/", 1);
        put(name, std::strlen(name));
    }
    dst[n] = '\0';
}

// The links whose text is walked to its end, `left` bytes of the path
// still to walk, are no longer what leads the walk.
void linksWalked(Walk& w, size_t left) {
    while (w.depth > 0 && w.inText[w.depth - 1].restLen >= left) {
        w.namesLen = w.inText[w.depth - 1].nameAt;
        --w.depth;
    }
}

// The innermost link of the walk owner's whose text is being walked, as
// the way the walk left their things; false when there is none.
bool byOwnersLink(const Walk& w, Exit& exit) {
    for (int i = w.depth - 1; i >= 0; --i) {
        const LinkInText& link = w.inText[i];
        if (link.owner != w.owner) continue;
        exit.way = Way::Link;
        exit.asFolder = link.asFolder;
        exit.own = false;
        pathOf(exit.path, sizeof exit.path, w.names + link.nameAt, std::strlen(w.names + link.nameAt), nullptr);
        return true;
    }
    return false;
}

// Where the walk leaves its owner's things at this move: within the text
// of a link of theirs, that link; else the move itself, `..` or the name
// `name` (a folder of the path when `asFolder`; `own`, the program user's).
void noteExit(Walk& w, Way way, const char* name, bool asFolder, bool own) {
    if (byOwnersLink(w, w.exit)) return;
    w.exit.way = way == Way::Up ? Way::Up : Way::Name;
    w.exit.asFolder = asFolder;
    w.exit.own = own;
    pathOf(w.exit.path, sizeof w.exit.path, w.at, w.atLen, way == Way::Up ? nullptr : name);
}

// The words for `exit`, kept in `t.told` where they name a path.
const char* tell(WriteTarget& t, const Exit& exit) {
    if (!exit.asFolder) return exit.way == Way::Link ? kOtherUsersLink : exit.own ? kInOthersFolder : kNotTheirs;
    const char* tail = exit.way == Way::Link ? " is a link another user made"
                       : exit.way == Way::Up ? "/.. leads out of another user's folder"
                       : exit.own            ? " stands in a folder another user may change"
                                             : " stands in another user's folder, and is not theirs";
    size_t n = 0;
    auto put = [&](const char* s) {
        for (; *s && n + 1 < sizeof t.told; ++s) t.told[n++] = *s;
    };
    put("the folder ");
    put(exit.path[0] ? exit.path : ".");
    put(tail);
    t.told[n] = '\0';
    return t.told;
}

bool refuse(WriteTarget& t, const Walk& w) {
    t.linkRefused = true;
    return fail(t, EACCES, tell(t, w.exit));
}

// The walk is another user's and passes through root's things: whatever
// goes wrong here is told as the refusal, so that no answer tells that user
// what stands in a folder of root's.
bool passingRoots(const Walk& w) { return w.rule == WalkRule::SafeSteps && !w.trusted && w.onRoots; }

// A failure of the walk: `err`, or the refusal while it passes root's.
bool failWalk(Walk& w, WriteTarget& t, int err, const char* words = nullptr) {
    if (passingRoots(w)) return refuse(t, w);
    return fail(t, err, words);
}

// The walk may end here, or make something here: it is trusted, or stands
// on its owner's folder.
bool mayEndHere(const Walk& w) { return w.rule != WalkRule::SafeSteps || w.trusted || !w.onRoots; }

// The owner's group and groups, as a login of theirs would have them, for
// asking the system what they may open. An owner with no entry in the user
// database has no groups but kUnknownOwnersGroup; one the database could
// not be read for has them unknown (`groupsErr`).
void loadOwnersGroups(Walk& w) {
    w.groups.clear();
    w.ownersGroup = kUnknownOwnersGroup;
    w.groupsErr = 0;
    std::vector<char> buffer(4096);
    struct passwd entry {};
    struct passwd* found = nullptr;
    int err = 0;
    while ((err = ::getpwuid_r(w.owner, &entry, buffer.data(), buffer.size(), &found)) == ERANGE)
        buffer.resize(buffer.size() * 2);
    // The answers the system's manual gives for a user not there.
    const bool notThere = err == 0 || err == ENOENT || err == ESRCH || err == EBADF || err == EPERM;
    if (!notThere) w.groupsErr = err;
    if (!found) return;
    w.ownersGroup = found->pw_gid;
    // All of them: a group left out could be one an entry denies. Too
    // small a list is answered with the count it needs.
    for (int room = 16;;) {
        w.groups.resize(size_t(room));
        int count = room;
        const bool whole = ::getgrouplist(found->pw_name, found->pw_gid, w.groups.data(), &count) >= 0;
        if (whole || count <= room) {
            w.groups.resize(size_t(count < 0 ? 0 : count < room ? count : room));
            return;
        }
        room = count;
    }
}

// The raw system calls: the C library's setgroups and setfs*id change the
// ids of every thread of the process, the system's change the caller's.
#ifdef SYS_setgroups32
constexpr long kSetGroups = SYS_setgroups32, kSetFsUid = SYS_setfsuid32, kSetFsGid = SYS_setfsgid32;
#else
constexpr long kSetGroups = SYS_setgroups, kSetFsUid = SYS_setfsuid, kSetFsGid = SYS_setfsgid;
#endif

enum class May { Yes, No, Unknown };

// Whether the walk's owner may `want` (R_OK, X_OK) on `fd` (a descriptor
// of what the walk looked at), as the system answers them, ACLs and all:
// asked on a thread of its own that takes their groups and file system
// ids, and gives up its capabilities (the system takes most of them on the
// change of ids, unless the process's secure bits keep them), then ends,
// its ids and its lost capabilities with it. Unknown, with `why`, where the
// question cannot be put; the read is then refused.
May ownerMay(const Walk& w, int fd, int want, const char*& why) {
    if (w.groupsErr != 0) {
        why = std::strerror(w.groupsErr);
        return May::Unknown;
    }
    // In /proc the system lets any thread of a process into what is the
    // process's own, whatever its ids: the answer would be this process's
    // (root's), not the owner's.
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) {
        why = std::strerror(errno);
        return May::Unknown;
    }
    if (long(fs.f_type) == kProcFileSystem) {
        why = "in /proc the system answers for the program, not for the user";
        return May::Unknown;
    }
    int setupErr = 0, accessErr = 0;
    const auto ask = [&] {
        if (::syscall(kSetGroups, w.groups.size(), w.groups.data()) != 0) {
            setupErr = errno;
            return;
        }
        // A change refused leaves the id as it was: asked back with an id
        // that is none (-1), the system tells which one holds.
        ::syscall(kSetFsGid, w.ownersGroup);
        ::syscall(kSetFsUid, w.owner);
        if (gid_t(::syscall(kSetFsGid, gid_t(-1))) != w.ownersGroup || uid_t(::syscall(kSetFsUid, uid_t(-1))) != w.owner) {
            setupErr = EPERM;
            return;
        }
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct caps[_LINUX_CAPABILITY_U32S_3] = {};
        if (::syscall(SYS_capget, &header, caps) != 0) {
            setupErr = errno;
            return;
        }
        for (auto& c : caps) c.effective = 0;
        if (::syscall(SYS_capset, &header, caps) != 0) {
            setupErr = errno;
            return;
        }
        accessErr = ::syscall(SYS_faccessat2, fd, "", want, AT_EACCESS | AT_EMPTY_PATH) == 0 ? 0 : errno;
    };
    try {
        std::thread(ask).join();
    } catch (const std::system_error& e) {
        setupErr = e.code().value() ? e.code().value() : EAGAIN;
    }
    if (setupErr != 0 || (accessErr != 0 && accessErr != EACCES && accessErr != EPERM)) {
        why = std::strerror(setupErr ? setupErr : accessErr);
        return May::Unknown;
    }
    return accessErr == 0 ? May::Yes : May::No;
}

// kOwnerUnchecked with the reason `why`, kept in `t.told`.
const char* unchecked(WriteTarget& t, const char* why) {
    size_t n = 0;
    for (const char* part : {kOwnerUnchecked, ": ", why})
        for (; *part && n + 1 < sizeof t.told; ++part) t.told[n++] = *part;
    t.told[n] = '\0';
    return t.told;
}

// The rule, for a move onto `st` (a folder, or a link by Way::Link). False,
// refused, with `t` saying why.
bool judge(Walk& w, WriteTarget& t, int fd, const struct stat& st, Way way, const char* name, bool asFolder) {
    const uid_t owner = st.st_uid;
    if (w.rule == WalkRule::OwnerCouldRead) {
        // A run as the user reads only what the system lets it anyway.
        if (w.self != 0) return true;
        if (w.trusted) {
            if (owner == 0) return true;
            w.trusted = false;
            w.owner = owner;
            loadOwnersGroups(w);
        }
        if (!S_ISDIR(st.st_mode)) return true;
        // A folder moved onto, or for a link's text the folder reached.
        const char* why = nullptr;
        const May may = ownerMay(w, fd >= 0 ? fd : w.cur, X_OK, why);
        if (may == May::Yes) return true;
        t.linkRefused = true;
        return fail(t, EACCES, may == May::No ? nullptr : unchecked(t, why));
    }
    if (w.trusted) {
        if (owner == 0 || owner == w.self) return true;
        w.trusted = false;
        w.owner = owner;
        w.onRoots = false;
        return true;
    }
    if (owner == w.owner) {
        w.onRoots = false;
        return true;
    }
    if (!w.onRoots) noteExit(w, way, name, asFolder, owner == w.self && w.self != 0);
    if (owner == 0 && (S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode))) {
        w.onRoots = true;
        return true;
    }
    return refuse(t, w);
}

// Every move of the walk, judged: onto the folder `fd` (`st`), entered when
// the rule lets it; with `fd` -1, onto the link `st` (Way::Link) or the
// folder reached itself (Way::Text), which stays. `name` (`n` bytes) is the
// name moved onto. Nothing else changes the folder the walk stands in.
bool move(Walk& w, WriteTarget& t, Way way, int fd, const struct stat& st, const char* name = nullptr,
          size_t n = 0, bool asFolder = true) {
    if (!judge(w, t, fd, st, way, name, asFolder)) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    if (fd < 0) return true;
    if (w.cur >= 0) ::close(w.cur);
    w.cur = fd;
    bool named = true;
    switch (way) {
        case Way::Root:
            w.atLen = 0;
            named = atAppend(w, "/", 1);
            break;
        case Way::Up: named = atUp(w); break;
        case Way::Name:
        case Way::Made: named = atAppend(w, name, n); break;
        case Way::Link:
        case Way::Text: break;
    }
    return named || failWalk(w, t, ENAMETOOLONG);
}

// The move `way` onto the folder the system opens as `name` from the
// folder reached: the root folder, or `..`.
bool moveOpened(Walk& w, WriteTarget& t, Way way, const char* name) {
    const int fd = ::openat(w.cur, name, O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0) {
        const int err = errno;
        if (fd >= 0) ::close(fd);
        return failWalk(w, t, err);
    }
    return move(w, t, way, fd, st);
}

bool moveToRoot(Walk& w, WriteTarget& t) { return moveOpened(w, t, Way::Root, "/"); }

// The file `st` at the walk's end, in the folder reached: a file that is
// not the walk owner's is neither read nor written in place (a rename may
// still replace its name, in the owner's folder).
void judgeFile(Walk& w, WriteTarget& t, const struct stat& st) {
    if (w.rule == WalkRule::OwnerCouldRead) {
        if (w.self != 0 || w.trusted) return;
        // Asked of the file looked at, not of whatever its name holds by
        // then: the read opens it by name and checks it is still that one.
        const int fd = ::openat(w.cur, t.name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        struct stat now {};
        const char* why = nullptr;
        May may = May::Unknown;
        if (fd < 0 || ::fstat(fd, &now) != 0) why = std::strerror(errno);
        else if (now.st_dev != st.st_dev || now.st_ino != st.st_ino) why = "the file changed while it was looked at";
        else may = ownerMay(w, fd, R_OK, why);
        if (fd >= 0) ::close(fd);
        if (may != May::Yes) t.fileWords = may == May::No ? kOwnerMayNotRead : unchecked(t, why);
        return;
    }
    if (w.trusted || st.st_uid == w.owner) return;
    Exit exit;
    t.fileWords = byOwnersLink(w, exit)                    ? tell(t, exit)
                  : st.st_uid == w.self && w.self != 0 ? kInOthersFolder
                                                       : kNotTheirs;
}

// A link of the system's own in /proc, of root's or the program user's: it
// names what a descriptor, a process's folder or the like is, and its text
// is no path (a pipe's is "pipe:[N]"). The system opens it.
bool openedBySystem(const Walk& w, int fd, const struct stat& st) {
    if (st.st_uid != 0 && st.st_uid != w.self) return false;
    struct statfs fs {};
    return ::fstatfs(fd, &fs) == 0 && long(fs.f_type) == kProcFileSystem;
}

// Puts the text of the link `fd` (the name `name` in the folder reached,
// whose status is `st`) in place of the name, the rest of the path after
// it, from `next`, kept, and makes the text's first move: onto the root
// folder for an absolute text, onto the folder the link stands in for a
// relative one.
bool follow(Walk& w, WriteTarget& t, int fd, const struct stat& st, const char* name, size_t next, bool slashAfter,
            bool asFolder) {
    char text[PATH_MAX];
    const ssize_t n = ::readlinkat(fd, "", text, sizeof text);
    const int readErr = errno;
    ::close(fd);
    if (n < 0) return failWalk(w, t, readErr);
    if (size_t(n) >= sizeof text) return failWalk(w, t, ENAMETOOLONG);
    if (n == 0) return failWalk(w, t, ENOENT);
    if (++w.links > kMaxLinks || w.depth == kMaxLinks) return failWalk(w, t, ELOOP);
    // Its path, for the words that name it.
    const size_t nameAt = w.namesLen;
    pathOf(w.names + nameAt, sizeof w.names - nameAt, w.at, w.atLen, name);
    w.namesLen = nameAt + std::strlen(w.names + nameAt) + 1;
    if (w.namesLen >= sizeof w.names) return failWalk(w, t, ENAMETOOLONG);
    const size_t restLen = w.len - next;
    w.inText[w.depth++] = {st.st_uid, restLen, nameAt, asFolder};
    if (!asFolder) t.linked = true;
    // The text, then the rest of the path.
    char joined[PATH_MAX];
    size_t total = size_t(n);
    const bool keepSlash = restLen != 0 || slashAfter;
    if (total + (keepSlash ? 1 : 0) + restLen >= sizeof joined) return failWalk(w, t, ENAMETOOLONG);
    std::memcpy(joined, text, total);
    if (keepSlash) joined[total++] = '/';
    std::memcpy(joined + total, w.todo + next, restLen);
    total += restLen;
    joined[total] = '\0';
    std::memcpy(w.todo, joined, total + 1);
    w.pos = 0;
    w.len = total;
    if (text[0] == '/') return moveToRoot(w, t);
    struct stat here {};
    if (::fstat(w.cur, &here) != 0) return failWalk(w, t, errno);
    return move(w, t, Way::Text, -1, here);
}

// Nothing but `.` and `..` in the folder `fd`.
bool isEmptyFolder(int fd) {
    alignas(struct dirent64) char buffer[2048];
    for (;;) {
        const ssize_t n = ::getdents64(fd, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const struct dirent64*>(buffer + at);
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) return false;
            at += e->d_reclen;
        }
    }
}

// Makes the folder `name` in the folder reached and moves into it. What
// stands under the name once made is opened without following a link and
// must be a folder of the program user's; to be given to the owner of the
// folder it stands in, an empty one, through the descriptor then given
// away: a file, a link or another folder put under the new name in the
// meantime is neither entered nor given away. False with `there` when
// something stood under the name before: the caller looks at it as at any
// name.
bool makeFolder(Walk& w, WriteTarget& t, const char* name, size_t n, bool& there) {
    there = false;
    struct stat folder {};
    if (::fstat(w.cur, &folder) != 0) return failWalk(w, t, errno);
    // Only root can give the folder to the owner of the one it is made in;
    // another run makes nothing in another user's folder, where that user
    // could swap it for a link of theirs.
    const bool giveAway = folder.st_uid != w.self && w.self == 0;
    if (!w.trusted && w.self != 0 && w.rule == WalkRule::SafeSteps) {
        noteExit(w, Way::Name, name, true, true);
        return refuse(t, w);
    }
    if (::mkdirat(w.cur, name, 0777) != 0) {
        if (errno == EEXIST) there = true;
        return there ? false : failWalk(w, t, errno);
    }
    if (g_folderMadeHook) g_folderMadeHook(w.cur, name);
    const int fd = ::openat(w.cur, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno == ELOOP ? ENOTDIR : errno;
        // A link put in its place stands for a folder other than the one
        // made, wherever it leads.
        struct stat put {};
        if (err == ENOTDIR && ::fstatat(w.cur, name, &put, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(put.st_mode))
            return failWalk(w, t, EEXIST, kNotTheFolderMade);
        return failWalk(w, t, err);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int err = errno;
        ::close(fd);
        return failWalk(w, t, err);
    }
    if (!S_ISDIR(st.st_mode) || st.st_uid != w.self || (giveAway && !isEmptyFolder(fd))) {
        ::close(fd);
        return failWalk(w, t, EEXIST, kNotTheFolderMade);
    }
    // A folder made in another user's folder is theirs, as the folder is:
    // made by a run with sudo, it would refuse the player's saves.
    if (giveAway && ::fchown(fd, folder.st_uid, folder.st_gid) == 0) {
        st.st_uid = folder.st_uid;
        st.st_gid = folder.st_gid;
    }
    return move(w, t, Way::Made, fd, st, name, n);
}

enum class End { File, Folder };

// Walks the names of `w.todo` from the folder reached. End::File: the walk
// stops at the file's folder, with the file (a link under its name
// followed) looked at there, its name in `t.name`. End::Folder: the path
// names a folder, made when missing and `make`. True when the walk got to
// its end; the caller judges that end.
bool walkNames(Walk& w, WriteTarget& t, End end, bool make) {
    for (;;) {
        while (w.pos < w.len && w.todo[w.pos] == '/') ++w.pos;
        linksWalked(w, w.len - w.pos);
        if (w.pos == w.len) return true;  // the path ends at a folder
        size_t compLen = 0;
        while (w.pos + compLen < w.len && w.todo[w.pos + compLen] != '/') ++compLen;
        if (compLen > NAME_MAX) return failWalk(w, t, ENAMETOOLONG);
        char name[NAME_MAX + 1];
        std::memcpy(name, w.todo + w.pos, compLen);
        name[compLen] = '\0';
        const size_t after = w.pos + compLen;
        size_t next = after;
        while (next < w.len && w.todo[next] == '/') ++next;
        const bool slashAfter = after < w.len;
        const bool isLast = next == w.len;
        w.pos = after;
        if (std::strcmp(name, ".") == 0) continue;
        if (std::strcmp(name, "..") == 0) {
            if (!moveOpened(w, t, Way::Up, "..")) return false;
            continue;
        }
        const bool fileName = end == End::File && isLast && !slashAfter;
        int fd = ::openat(w.cur, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT && fileName) {
            // Nothing under the file's name: the walk ends here, where a
            // file may be made.
            std::memcpy(t.name, name, compLen + 1);
            return true;
        }
        if (fd < 0 && errno == ENOENT && make) {
            if (!mayEndHere(w)) return refuse(t, w);
            bool there = false;
            if (makeFolder(w, t, name, compLen, there)) continue;
            if (!there) return false;
            fd = ::openat(w.cur, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0) return failWalk(w, t, errno);
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            return failWalk(w, t, err);
        }
        if (S_ISLNK(st.st_mode)) {
            if (!move(w, t, Way::Link, -1, st, name, compLen, !fileName)) {
                ::close(fd);
                return false;
            }
            if (fileName && openedBySystem(w, fd, st)) {
                ::close(fd);
                if (++w.links > kMaxLinks) return failWalk(w, t, ELOOP);
                std::memcpy(t.name, name, compLen + 1);
                if (::fstatat(w.cur, name, &t.file, 0) != 0) return failWalk(w, t, errno);
                t.exists = t.bySystem = true;
                return true;
            }
            if (!follow(w, t, fd, st, name, next, slashAfter, !fileName)) return false;
            continue;
        }
        if (fileName) {
            ::close(fd);
            std::memcpy(t.name, name, compLen + 1);
            t.file = st;
            t.exists = true;
            return true;
        }
        if (!S_ISDIR(st.st_mode)) {
            ::close(fd);
            return failWalk(w, t, ENOTDIR);
        }
        if (!move(w, t, Way::Name, fd, st, name, compLen)) return false;
    }
}

// The walk starts: at the root folder for an absolute path; for a relative
// one, at the working folder as reached from the root folder by its own
// path, every move of it judged, so that a relative path gets the answer of
// the working folder's path followed by it, however it is written (a `..`
// out of another user's working folder is refused as that path's would
// be). Messages then name the rest from the working folder, as the path
// does.
bool start(Walk& w, WriteTarget& t, bool absolute) {
    if (!moveToRoot(w, t)) return false;
    if (absolute) return true;
    if (!::getcwd(w.todo, sizeof w.todo)) return fail(t, errno);
    if (w.todo[0] != '/') return fail(t, ENOENT);  // outside the root folder: "(unreachable)"
    if (g_workingFolderHook) g_workingFolderHook(w.todo);
    w.len = std::strlen(w.todo);
    w.pos = 0;
    if (!walkNames(w, t, End::Folder, false)) return false;
    struct stat here {}, reached {};
    if (::stat(".", &here) != 0 || ::fstat(w.cur, &reached) != 0) return failWalk(w, t, errno);
    // Moved or renamed meanwhile: its path leads elsewhere.
    if (here.st_dev != reached.st_dev || here.st_ino != reached.st_ino) return failWalk(w, t, ENOENT);
    w.atLen = 0;
    w.at[0] = '\0';
    w.links = 0;
    return true;
}

// Walks `path` and judges where it ends: the one question every road
// asks, whether the walk may end in the folder reached, and, for a file
// that stands there, whether it may be read or written in place.
bool walkPath(const char* path, End end, bool make, WalkRule rule, WriteTarget& t) {
    Walk w;
    w.self = ::geteuid();
    w.rule = rule;
    const size_t n = std::strlen(path);
    if (n == 0) return fail(t, ENOENT);
    if (n >= sizeof w.todo) return fail(t, ENAMETOOLONG);
    if (!start(w, t, path[0] == '/')) return false;
    std::memcpy(w.todo, path, n + 1);
    w.len = n;
    w.pos = 0;
    if (!walkNames(w, t, end, make)) return false;
    if (w.atLen == 0) atAppend(w, ".", 1);
    std::memcpy(t.folderPath, w.at, w.atLen + 1);
    if (end == End::File && t.name[0] == '\0') {
        // The path ends at a folder.
        if (!mayEndHere(w)) return refuse(t, w);
        if (::fstat(w.cur, &t.file) == 0) t.exists = true;
        return fail(t, EISDIR, "the file is a folder");
    }
    if (!mayEndHere(w)) return refuse(t, w);
    if (::fstat(w.cur, &t.folderStatus) != 0) return fail(t, errno);
    if (t.exists && !t.bySystem) judgeFile(w, t, t.file);
    t.folder = w.cur;
    w.cur = -1;
    return true;
}

int mayNot(const WriteTarget& t, int mode) { return ::faccessat(t.folder, t.name, mode, AT_EACCESS) == 0 ? 0 : errno; }

enum class Use { Read, WriteInPlace };

// Why the file found may be neither read nor written in place: what the
// walk said of it, else a second name in a folder that someone other than
// the program user and the file's owner may write, who may have given it.
// A run that is not root's reads a file whatever its other names: what it
// may read is the file's to say, not the name's, so no second name lets it
// read what the first would not. Null when it may.
const char* fileRefusal(const WriteTarget& t, Use use) {
    if (t.bySystem) return nullptr;  // the program's own descriptor
    if (t.fileWords) return t.fileWords;
    const uid_t self = ::geteuid();
    if (use == Use::Read && self != 0) return nullptr;
    const struct stat& folder = t.folderStatus;
    const bool othersWrite =
        (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 || (folder.st_uid != t.file.st_uid && folder.st_uid != self);
    if (t.file.st_nlink > 1 && !S_ISDIR(t.file.st_mode) && othersWrite) return kOtherName;
    return nullptr;
}

// What was opened as `fd` is what was looked at: not a file put in its
// place since, nor one given another name since. 0, else the errno to
// answer, with `words` where the refusal has them.
int sameAsLooked(int fd, WriteTarget& t, Use use, const char*& words) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (st.st_dev != t.file.st_dev || st.st_ino != t.file.st_ino) return EAGAIN;
    t.file = st;
    words = fileRefusal(t, use);
    return words ? EACCES : 0;
}

}  // namespace

bool findWriteTarget(const char* path, WriteTarget& out, WalkRule rule) {
    closeWriteTarget(out);
    if (walkPath(path, End::File, false, rule, out)) return true;
    // The text of a link under the file's name leads nowhere: as a read of
    // it says, not the system's "No such file or directory".
    if (out.err == ENOENT && out.linked && !out.words) out.words = kLinkTargetGone;
    return false;
}

bool findFolder(const char* path, bool make, WriteTarget& out, WalkRule rule) {
    closeWriteTarget(out);
    return walkPath(path, End::Folder, make, rule, out);
}

void setFolderMadeHookForTests(void (*hook)(int folder, const char* name)) { g_folderMadeHook = hook; }
void setWorkingFolderHookForTests(void (*hook)(const char* path)) { g_workingFolderHook = hook; }

void closeWriteTarget(WriteTarget& target) {
    if (target.folder >= 0) ::close(target.folder);
    target.folder = -1;
    target.linked = target.exists = target.linkRefused = target.bySystem = false;
    target.name[0] = '\0';
    target.err = 0;
    target.words = target.fileWords = nullptr;
}

const char* writeRefusal(const WriteTarget& t, bool inPlace, int& err) {
    const int write = mayNot(t, W_OK);
    if (write == EPERM) {
        err = EPERM;
        return kUnchangeable;
    }
    const uid_t self = ::geteuid();
    const bool noWriteBits = (t.file.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (write != EACCES && !noWriteBits) {
        // A file written in place keeps its owner, who then reads what is
        // written: one of another user's in a folder of root's or of the
        // program user's (where the walk stayed trusted, as the system's
        // temporary folder) was left there for the program to fill. In
        // another user's folder the walk has it be theirs.
        if (!inPlace || t.file.st_uid == self || t.file.st_uid == t.folderStatus.st_uid) return nullptr;
        err = EACCES;
        return "the file belongs to another user";
    }
    err = EACCES;
    if (write == EACCES && t.file.st_uid != self) return "the file belongs to another user";
    // Root reads any file: one without read bits is no unreadable one for it.
    if (mayNot(t, R_OK) != 0) return "the file may be neither read nor written";
    return "the file is read-only";
}

namespace {

bool sameDevIno(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// The folder `up` holds, under the name "fd", the folder `folder`.
bool holdsAsFd(int up, const struct stat& folder) {
    struct stat fds {};
    return ::fstatat(up, "fd", &fds, AT_SYMLINK_NOFOLLOW) == 0 && sameDevIno(fds, folder);
}

// The folder above the folder `fd` is the one `path` names; `up` holds it
// (-1 when it could not be opened), for the caller to close.
bool upIs(int fd, const char* path, int& up) {
    up = ::openat(fd, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
    struct stat st {}, named {};
    return up >= 0 && ::fstat(up, &st) == 0 && ::stat(path, &named) == 0 && sameDevIno(st, named);
}

// The number of the descriptor of this process that the file `t` names in
// the system's folder of this process's descriptors, or of one of its
// threads' (/proc/self/fd/N, /dev/stdout's end, /proc/thread-self/fd/N,
// /proc/PID/task/TID/fd/N), whether anything is open under it or not; -1
// for a name in any other folder, another process's among them, or a name
// that is no descriptor's.
int ownDescriptor(const WriteTarget& t) {
    if (!t.name[0] || (t.name[0] == '0' && t.name[1])) return -1;  // the system names none "01"
    int n = 0;
    for (const char* c = t.name; *c; ++c) {
        if (*c < '0' || *c > '9' || n > (INT_MAX - 9) / 10) return -1;
        n = n * 10 + (*c - '0');
    }
    struct stat folder {};
    if (::fstat(t.folder, &folder) != 0) return -1;
    int process = -1, tasks = -1;
    bool ours = false;
    if (upIs(t.folder, "/proc/self", process) && holdsAsFd(process, folder)) {
        ours = true;
    } else if (process >= 0 && holdsAsFd(process, folder) && upIs(process, "/proc/self/task", tasks)) {
        ours = true;
    }
    if (process >= 0) ::close(process);
    if (tasks >= 0) ::close(tasks);
    return ours ? n : -1;
}

// The words for a descriptor the program was not given, in `t.told`.
const char* notGiven(WriteTarget& t, int n) {
    char digits[16];
    size_t d = 0;
    do {
        digits[d++] = char('0' + n % 10);
        n /= 10;
    } while (n != 0);
    size_t at = 0;
    auto put = [&](const char* s) {
        for (; *s && at + 1 < sizeof t.told; ++s) t.told[at++] = *s;
    };
    put("no descriptor ");
    while (d != 0 && at + 1 < sizeof t.told) t.told[at++] = digits[--d];
    put(" was given to the program");
    t.told[at] = '\0';
    return t.told;
}

}  // namespace

bool namesDescriptor(const WriteTarget& t) { return t.bySystem || ownDescriptor(t) >= 0; }

int openWriteTarget(const char* path, int flags, WriteTarget& out) {
    if (!findWriteTarget(path, out)) return -1;
    const char* words = nullptr;
    int err = 0;
    if (const int own = ownDescriptor(out); own >= 0) {
        // One of the program's own descriptors. Only one it was given is
        // written through: any other number is one it or a library opened
        // since, whose file the writing would take for its own.
        if (!wasGivenDescriptor(own)) return failOpen(out, EBADF, notGiven(out, own));
        struct stat now {};
        if (!out.exists || !out.bySystem || ::fstat(own, &now) != 0 || !sameDevIno(now, out.file))
            return failOpen(out, EAGAIN);
        // As the shell gave it: a new open of its file would start at its
        // beginning, without appending, and emptying it would lose what
        // stands there (`>> f`) and what the program already wrote to it.
        // A copy keeps its offset and its appending; `flags` are left off,
        // as they would change the shell's open file too.
        if (S_ISDIR(out.file.st_mode)) return failOpen(out, EISDIR, "the file is a folder");
        const int access = ::fcntl(own, F_GETFL);
        if (access < 0) return failOpen(out, errno);
        if ((access & O_ACCMODE) == O_RDONLY) return failOpen(out, EBADF, "the descriptor it names is not open for writing");
        const int fd = ::fcntl(own, F_DUPFD_CLOEXEC, 0);
        return fd >= 0 ? fd : failOpen(out, errno);
    }
    if (out.bySystem) {
        // What a descriptor of another process is: opened and emptied as
        // any file the program names.
        const int fd = ::openat(out.folder, out.name, O_WRONLY | O_CLOEXEC | flags);
        if (fd < 0) return failOpen(out, errno);
        if ((err = sameAsLooked(fd, out, Use::WriteInPlace, words)) == 0 && S_ISREG(out.file.st_mode) && ::ftruncate(fd, 0) != 0)
            err = errno;
        if (err == 0) return fd;
        ::close(fd);
        return failOpen(out, err, words);
    }
    if (out.exists) {
        if ((words = fileRefusal(out, Use::WriteInPlace))) return failOpen(out, EACCES, words);
        if (S_ISREG(out.file.st_mode) && (words = writeRefusal(out, true, err))) return failOpen(out, err, words);
    }
    flags |= O_WRONLY | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::openat(out.folder, out.name, flags | O_CREAT | O_EXCL, 0644);
    if (fd >= 0) {
        // A new file in another user's folder is theirs, as the folder is: a
        // run with sudo would leave a file the player may not replace.
        if (out.folderStatus.st_uid != ::geteuid())
            (void)!::fchown(fd, out.folderStatus.st_uid, out.folderStatus.st_gid);
        return fd;
    }
    if (errno != EEXIST || !out.exists) return failOpen(out, errno);
    fd = ::openat(out.folder, out.name, flags);
    if (fd < 0) return failOpen(out, errno);
    err = sameAsLooked(fd, out, Use::WriteInPlace, words);
    if (err == 0 && S_ISREG(out.file.st_mode)) {
        words = writeRefusal(out, true, err);
        if (!words && ::ftruncate(fd, 0) != 0) err = errno;
    }
    if (err == 0) return fd;
    ::close(fd);
    return failOpen(out, err, words);
}

int openReadTarget(const char* path, int flags, WriteTarget& out, WalkRule rule) {
    if (!findWriteTarget(path, out, rule)) return -1;
    // A number the program was not given is one it or a library opened
    // since: what it holds is none of the path's.
    if (const int own = ownDescriptor(out); own >= 0 && !wasGivenDescriptor(own))
        return failOpen(out, EBADF, notGiven(out, own));
    if (!out.exists) return failOpen(out, ENOENT, out.linked ? kLinkTargetGone : nullptr);
    // The walk's answer on what stands there comes first, as for a writer.
    if (out.fileWords) return failOpen(out, EACCES, out.fileWords);
    if (S_ISDIR(out.file.st_mode)) return failOpen(out, EISDIR, "the file is a folder");
    if (!S_ISREG(out.file.st_mode)) return failOpen(out, EINVAL, "the file is not a regular file");
    if (const char* words = fileRefusal(out, Use::Read)) return failOpen(out, EACCES, words);
    const int fd = ::openat(out.folder, out.name, O_RDONLY | O_CLOEXEC | flags | (out.bySystem ? 0 : O_NOFOLLOW));
    if (fd < 0) return failOpen(out, errno);
    const char* words = nullptr;
    if (const int err = sameAsLooked(fd, out, Use::Read, words); err != 0) {
        ::close(fd);
        return failOpen(out, err, words);
    }
    return fd;
}

int readToEnd(int fd, std::vector<uint8_t>& out, size_t limit) {
    uint8_t buffer[65536];
    for (size_t left = limit; left != 0;) {
        const ssize_t n = ::read(fd, buffer, left < sizeof buffer ? left : sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) return 0;
        // A file larger than memory holds is told as such by the caller, with
        // its name, rather than ending the program.
        try {
            out.insert(out.end(), buffer, buffer + n);
        } catch (const std::bad_alloc&) {
            return ENOMEM;
        }
        left -= size_t(n);
    }
    return 0;
}

namespace {

bool copyText(char* dst, size_t size, const char* src) {
    const size_t n = std::strlen(src);
    if (n >= size) return false;
    std::memcpy(dst, src, n + 1);
    return true;
}

// `p` becomes the path a link at `p` with text `text` names: the text
// itself when absolute, else taken relative to the link's folder.
bool followText(char (&p)[PATH_MAX], const char* text) {
    if (text[0] == '/') return copyText(p, sizeof p, text);
    const char* slash = std::strrchr(p, '/');
    size_t keep = slash ? size_t(slash - p) + 1 : 0;
    const size_t n = std::strlen(text);
    if (keep + n >= sizeof p) return false;
    std::memcpy(p + keep, text, n + 1);
    return true;
}

}  // namespace

bool linkEnd(const char* path, char (&p)[PATH_MAX]) {
    if (!copyText(p, sizeof p, path)) {
        errno = ENAMETOOLONG;
        return false;
    }
    for (int links = 0;; ++links) {
        struct stat st {};
        if (::lstat(p, &st) != 0) return errno == ENOENT;
        if (!S_ISLNK(st.st_mode)) return true;
        if (links == kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        char text[PATH_MAX];
        const ssize_t n = ::readlink(p, text, sizeof text);
        if (n < 0) return false;
        if (size_t(n) >= sizeof text || n == 0) {
            errno = n == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        text[n] = '\0';
        if (!followText(p, text)) {
            errno = ENAMETOOLONG;
            return false;
        }
    }
}

}  // namespace mt
