#include "platform/base/write_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>

namespace mt {
namespace {

// Links nest at most this deep, as the system allows them.
constexpr int kMaxLinks = 40;

// A link met on the walk whose text is not walked to its end yet: what it
// names, and so whether it may be followed, is known only there.
struct PendingLink {
    uid_t owner;     // whose link it counts as
    size_t restLen;  // the text left to walk once the link's own text is walked
    size_t nameAt;   // its path, in Walk::names
    bool asFolder;   // met in a folder of the path, else under the file's name
};

// The walk's state: fixed buffers only (the crash report walks from its
// signal handler).
struct Walk {
    int cur = -1;           // the folder reached, O_PATH
    char todo[PATH_MAX];    // the path still to walk, from `pos`
    size_t pos = 0, len = 0;
    char at[PATH_MAX];      // the path of `cur` as the links give it ("" the working folder)
    size_t atLen = 0;
    PendingLink pending[kMaxLinks];
    int depth = 0;
    char names[2 * PATH_MAX];  // the pending links' paths, one after another
    size_t namesLen = 0;
    int links = 0;
    ~Walk() {
        if (cur >= 0) ::close(cur);
    }
};

bool fail(WriteTarget& t, int err, const char* words = nullptr) {
    t.err = err;
    t.words = words;
    return false;
}

int failOpen(WriteTarget& t, int err, const char* words = nullptr) {
    fail(t, err, words);
    return -1;
}

void enter(Walk& w, int fd) {
    if (w.cur >= 0) ::close(w.cur);
    w.cur = fd;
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

bool startAt(Walk& w, bool absolute) {
    const int fd = ::open(absolute ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    enter(w, fd);
    w.atLen = 0;
    w.at[0] = '\0';
    if (absolute) atAppend(w, "/", 1);
    return true;
}

bool setLinkWords(WriteTarget& t, const Walk& w, const PendingLink& link) {
    t.linkRefused = true;
    if (!link.asFolder) return fail(t, EACCES, kOtherUsersLink);
    const char* path = w.names + link.nameAt;
    constexpr const char head[] = "the folder ";
    constexpr const char tail[] = " is a link another user made";
    size_t n = 0;
    auto put = [&](const char* s) {
        for (; *s && n + 1 < sizeof t.told; ++s) t.told[n++] = *s;
    };
    put(head);
    put(path);
    put(tail);
    t.told[n] = '\0';
    return fail(t, EACCES, t.told);
}

// The pending links whose text ends where the walk is, `left` bytes of it
// still to walk, judged against the owner of what they name: all of them
// when `all` (the walk stands at the end, or at a name that is missing).
bool judge(Walk& w, WriteTarget& t, size_t left, bool all, uid_t named) {
    const uid_t self = ::geteuid();
    while (w.depth > 0 && (all || w.pending[w.depth - 1].restLen >= left)) {
        const PendingLink& link = w.pending[w.depth - 1];
        if (link.owner != self && link.owner != 0 && link.owner != named) return setLinkWords(t, w, link);
        w.namesLen = link.nameAt;
        --w.depth;
    }
    return true;
}

// The owner of the folder reached; the judge of links that name it.
bool curOwner(const Walk& w, uid_t& owner) {
    struct stat st {};
    if (::fstat(w.cur, &st) != 0) return false;
    owner = st.st_uid;
    return true;
}

// Puts the text of the link `fd` (the name `name` in the folder reached,
// whose status is `st`) in place of the name, the rest of the path after
// it, from `next`, kept.
bool follow(Walk& w, WriteTarget& t, int fd, const struct stat& st, const char* name, size_t next, bool slashAfter,
            bool asFolder) {
    char text[PATH_MAX];
    const ssize_t n = ::readlinkat(fd, "", text, sizeof text);
    const int readErr = errno;
    ::close(fd);
    if (n < 0) return fail(t, readErr);
    if (size_t(n) >= sizeof text) return fail(t, ENAMETOOLONG);
    if (n == 0) return fail(t, ENOENT);
    if (++w.links > kMaxLinks || w.depth == kMaxLinks) return fail(t, ELOOP);
    // A link with more than one name may be a hard link of another user's
    // link, put here by whoever may write the folder: theirs, not its owner's.
    uid_t owner = st.st_uid;
    if (st.st_nlink > 1 && !curOwner(w, owner)) return fail(t, errno);
    // Its path, for the words that name it.
    const size_t nameAt = w.namesLen;
    const size_t nameLen = std::strlen(name);
    const bool slash = w.atLen != 0 && w.at[w.atLen - 1] != '/';
    const size_t pathLen = w.atLen + (slash ? 1 : 0) + nameLen;
    if (nameAt + pathLen + 1 > sizeof w.names) return fail(t, ENAMETOOLONG);
    std::memcpy(w.names + nameAt, w.at, w.atLen);
    if (slash) w.names[nameAt + w.atLen] = '/';
    std::memcpy(w.names + nameAt + w.atLen + (slash ? 1 : 0), name, nameLen + 1);
    w.namesLen = nameAt + pathLen + 1;
    const size_t restLen = w.len - next;
    w.pending[w.depth++] = {owner, restLen, nameAt, asFolder};
    if (!asFolder) t.linked = true;
    // The text, then the rest of the path.
    char joined[PATH_MAX];
    size_t total = size_t(n);
    const bool keepSlash = restLen != 0 || slashAfter;
    if (total + (keepSlash ? 1 : 0) + restLen >= sizeof joined) return fail(t, ENAMETOOLONG);
    std::memcpy(joined, text, total);
    if (keepSlash) joined[total++] = '/';
    std::memcpy(joined + total, w.todo + next, restLen);
    total += restLen;
    joined[total] = '\0';
    std::memcpy(w.todo, joined, total + 1);
    w.pos = 0;
    w.len = total;
    if (text[0] == '/' && !startAt(w, true)) return fail(t, errno);
    return true;
}

enum class End { File, Folder };

// Walks `path`. End::File: the walk stops at the file's folder, with the
// file (a link under its name followed) looked at there. End::Folder: the
// path names a folder, made when missing and `make`.
bool walkPath(const char* path, End end, bool make, WriteTarget& t) {
    Walk w;
    const size_t n = std::strlen(path);
    if (n == 0) return fail(t, ENOENT);
    if (n >= sizeof w.todo) return fail(t, ENAMETOOLONG);
    std::memcpy(w.todo, path, n + 1);
    w.len = n;
    if (!startAt(w, path[0] == '/')) return fail(t, errno);
    for (;;) {
        while (w.pos < w.len && w.todo[w.pos] == '/') ++w.pos;
        const size_t left = w.len - w.pos;
        // The links whose text is walked to its end name the folder reached.
        if (w.depth > 0 && w.pending[w.depth - 1].restLen >= left) {
            uid_t owner = 0;
            if (!curOwner(w, owner)) return fail(t, errno);
            if (!judge(w, t, left, left == 0, owner)) return false;
        }
        if (left == 0) break;  // the path ends at a folder
        size_t compLen = 0;
        while (w.pos + compLen < w.len && w.todo[w.pos + compLen] != '/') ++compLen;
        if (compLen > NAME_MAX) return fail(t, ENAMETOOLONG);
        char name[NAME_MAX + 1];
        std::memcpy(name, w.todo + w.pos, compLen);
        name[compLen] = '\0';
        const size_t after = w.pos + compLen;
        size_t next = after;
        while (next < w.len && w.todo[next] == '/') ++next;
        const bool slashAfter = after < w.len;
        const bool isLast = next == w.len;
        if (std::strcmp(name, ".") == 0) {
            w.pos = after;
            continue;
        }
        if (std::strcmp(name, "..") == 0) {
            const int fd = ::openat(w.cur, "..", O_PATH | O_DIRECTORY | O_CLOEXEC);
            if (fd < 0) return fail(t, errno);
            enter(w, fd);
            if (!atUp(w)) return fail(t, ENAMETOOLONG);
            w.pos = after;
            continue;
        }
        const bool fileName = end == End::File && isLast && !slashAfter;
        int fd = ::openat(w.cur, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
        bool made = false;
        if (fd < 0 && errno == ENOENT && (fileName || make)) {
            // Nothing under the name: the links still walked name something
            // to be made in this folder, and are judged by its owner.
            struct stat folder {};
            if (::fstat(w.cur, &folder) != 0) return fail(t, errno);
            if (!judge(w, t, 0, true, folder.st_uid)) return false;
            if (fileName) {
                std::memcpy(t.name, name, compLen + 1);
                t.folderStatus = folder;
                break;
            }
            if (::mkdirat(w.cur, name, 0777) == 0) {
                made = true;
            } else if (errno != EEXIST) {
                return fail(t, errno);
            }
            fd = ::openat(w.cur, name, O_PATH | O_NOFOLLOW | O_CLOEXEC);
            // A folder made in another user's folder is theirs, as the folder
            // is: made by a run with sudo, it would refuse the player's saves.
            if (made && fd >= 0 && folder.st_uid != ::geteuid())
                (void)!::fchownat(fd, "", folder.st_uid, folder.st_gid, AT_EMPTY_PATH);
        }
        if (fd < 0) return fail(t, errno);
        struct stat st {};
        if (::fstat(fd, &st) != 0) {
            const int err = errno;
            ::close(fd);
            return fail(t, err);
        }
        if (S_ISLNK(st.st_mode)) {
            if (!follow(w, t, fd, st, name, next, slashAfter, !fileName)) return false;
            continue;
        }
        if (fileName) {
            ::close(fd);
            if (!judge(w, t, 0, true, st.st_uid)) return false;
            if (::fstat(w.cur, &t.folderStatus) != 0) return fail(t, errno);
            std::memcpy(t.name, name, compLen + 1);
            t.file = st;
            t.exists = true;
            break;
        }
        if (!S_ISDIR(st.st_mode)) {
            ::close(fd);
            return fail(t, ENOTDIR);
        }
        enter(w, fd);
        if (!atAppend(w, name, compLen)) return fail(t, ENAMETOOLONG);
        w.pos = after;
    }
    if (w.atLen == 0) atAppend(w, ".", 1);
    std::memcpy(t.folderPath, w.at, w.atLen + 1);
    if (t.exists || t.name[0] != '\0') {
        t.folder = w.cur;
        w.cur = -1;
        return true;
    }
    // The path ends at a folder.
    if (end == End::File) {
        if (::fstat(w.cur, &t.file) == 0) t.exists = true;
        return fail(t, EISDIR, "the file is a folder");
    }
    if (::fstat(w.cur, &t.folderStatus) != 0) return fail(t, errno);
    t.folder = w.cur;
    w.cur = -1;
    return true;
}

int mayNot(const WriteTarget& t, int mode) { return ::faccessat(t.folder, t.name, mode, AT_EACCESS) == 0 ? 0 : errno; }

}  // namespace

bool findWriteTarget(const char* path, WriteTarget& out) {
    closeWriteTarget(out);
    return walkPath(path, End::File, false, out);
}

bool findFolder(const char* path, bool make, WriteTarget& out) {
    closeWriteTarget(out);
    return walkPath(path, End::Folder, make, out);
}

void closeWriteTarget(WriteTarget& target) {
    if (target.folder >= 0) ::close(target.folder);
    target.folder = -1;
    target.linked = target.exists = target.linkRefused = false;
    target.name[0] = '\0';
    target.err = 0;
    target.words = nullptr;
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
        if (!inPlace) return nullptr;
        // Emptied in place, a file with another name is emptied under that
        // name too: a hard link of any file the writer may write, put in a
        // folder by whoever may write the folder. Only the writer's own file
        // in the writer's own folder is sure to be no one else's doing. A
        // file of a third owner is no file the folder's owner could write.
        const char* words = nullptr;
        if (t.file.st_nlink > 1 && (t.file.st_uid != self || t.folderStatus.st_uid != self))
            words = "the file has another name, which another user may have made";
        else if (t.file.st_uid != self && t.file.st_uid != t.folderStatus.st_uid)
            words = "the file belongs to another user";
        if (words) err = EACCES;
        return words;
    }
    err = EACCES;
    if (write == EACCES && t.file.st_uid != self) return "the file belongs to another user";
    // Root reads any file: one without read bits is no unreadable one for it.
    if (mayNot(t, R_OK) != 0) return "the file may be neither read nor written";
    return "the file is read-only";
}

int openWriteTarget(const char* path, int flags, WriteTarget& out) {
    if (!findWriteTarget(path, out)) return -1;
    if (out.exists && S_ISREG(out.file.st_mode)) {
        int err = 0;
        if (const char* words = writeRefusal(out, true, err)) return failOpen(out, err, words);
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
    // What was opened is what was looked at: not a file put in its place,
    // nor one given another name since.
    struct stat st {};
    int err = 0;
    const char* words = nullptr;
    if (::fstat(fd, &st) != 0) {
        err = errno;
    } else if (st.st_dev != out.file.st_dev || st.st_ino != out.file.st_ino) {
        err = EAGAIN;
    } else if (S_ISREG(st.st_mode)) {
        out.file = st;
        words = writeRefusal(out, true, err);
        if (!words && ::ftruncate(fd, 0) != 0) err = errno;
    }
    if (err == 0) return fd;
    ::close(fd);
    return failOpen(out, err, words);
}

int openReadTarget(const char* path, int flags, WriteTarget& out) {
    if (!findWriteTarget(path, out)) return -1;
    if (!out.exists) return failOpen(out, ENOENT);
    const int fd = ::openat(out.folder, out.name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | flags);
    if (fd < 0) return failOpen(out, errno);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != out.file.st_dev || st.st_ino != out.file.st_ino) {
        ::close(fd);
        return failOpen(out, EAGAIN);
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
