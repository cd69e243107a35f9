#include "platform/base/write_target.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace mt {
namespace {

// Links nest at most this deep, as the system allows them.
constexpr int kMaxLinks = 40;
// A link put under the name between the look along the links and the look
// in the opened folder sends the search round again, this often at most.
constexpr int kLooks = 4;

bool fail(WriteTarget& t, int err, const char* words = nullptr) {
    t.err = err;
    t.words = words;
    return false;
}

int failOpen(WriteTarget& t, int err) {
    fail(t, err);
    return -1;
}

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

// Walks the links under `path`: `p` ends as the path at their end and
// `owners` holds the owner of each link passed. False with errno.
bool walkLinks(const char* path, char (&p)[PATH_MAX], uid_t* owners, int& links) {
    links = 0;
    if (!copyText(p, sizeof p, path)) {
        errno = ENAMETOOLONG;
        return false;
    }
    for (;;) {
        struct stat st {};
        if (::lstat(p, &st) != 0) return errno == ENOENT;  // nothing there: the file to make
        if (!S_ISLNK(st.st_mode)) return true;
        if (links == kMaxLinks) {
            errno = ELOOP;
            return false;
        }
        if (owners) owners[links] = st.st_uid;
        ++links;
        char text[PATH_MAX];
        const ssize_t n = ::readlink(p, text, sizeof text);
        if (n < 0) return false;
        if (size_t(n) >= sizeof text) {
            errno = ENAMETOOLONG;
            return false;
        }
        text[n] = '\0';
        if (n == 0) {
            errno = ENOENT;
            return false;
        }
        if (!followText(p, text)) {
            errno = ENAMETOOLONG;
            return false;
        }
    }
}

// `folder` and `name` of path `p`; false when `p` ends in no file name
// ("dir/", "..").
bool splitPath(const char* p, WriteTarget& t) {
    const char* slash = std::strrchr(p, '/');
    const char* name = slash ? slash + 1 : p;
    if (!copyText(t.name, sizeof t.name, name)) return false;
    if (!slash) {
        std::memcpy(t.folderPath, ".", 2);
    } else if (slash == p) {
        std::memcpy(t.folderPath, "/", 2);
    } else {
        const size_t n = size_t(slash - p);
        std::memcpy(t.folderPath, p, n);
        t.folderPath[n] = '\0';
    }
    return t.name[0] != '\0' && std::strcmp(t.name, ".") != 0 && std::strcmp(t.name, "..") != 0;
}

// One look along the links and into the file's folder; `again` when a
// link stood under the name in the opened folder, put there after the walk.
bool lookOnce(const char* path, WriteTarget& t, bool& again) {
    again = false;
    char p[PATH_MAX];
    uid_t owners[kMaxLinks];
    int links = 0;
    if (!walkLinks(path, p, owners, links)) return fail(t, errno);
    t.linked = links > 0;
    if (!splitPath(p, t)) {
        struct stat st {};
        return ::stat(p, &st) == 0 && S_ISDIR(st.st_mode) ? fail(t, EISDIR, "the file is a folder") : fail(t, ENOENT);
    }
    t.folder = ::open(t.folderPath, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (t.folder < 0) return fail(t, errno);
    if (::fstat(t.folder, &t.folderStatus) != 0) return fail(t, errno);
    if (::fstatat(t.folder, t.name, &t.file, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(t.file.st_mode)) {
            again = true;
            return fail(t, ELOOP);
        }
        t.exists = true;
    } else if (errno != ENOENT) {
        return fail(t, errno);
    }
    // The file at the end, or for a file to make its folder: whose it is
    // decides whose links may lead there.
    const uid_t owner = t.exists ? t.file.st_uid : t.folderStatus.st_uid;
    const uid_t self = ::geteuid();
    for (int i = 0; i < links; ++i)
        if (owners[i] != self && owners[i] != owner) return fail(t, EACCES, kOtherUsersLink);
    return true;
}

}  // namespace

bool findWriteTarget(const char* path, WriteTarget& out) {
    for (int look = 0; look < kLooks; ++look) {
        closeWriteTarget(out);
        bool again = false;
        if (lookOnce(path, out, again)) return true;
        if (!again) return false;
    }
    return false;  // ELOOP: links keep coming under the name
}

void closeWriteTarget(WriteTarget& target) {
    if (target.folder >= 0) ::close(target.folder);
    target.folder = -1;
    target.linked = target.exists = false;
    target.err = 0;
    target.words = nullptr;
}

int openWriteTarget(const char* path, int flags, WriteTarget& out) {
    if (!findWriteTarget(path, out)) return -1;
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
    // What was opened is what was looked at: not a file put in its place.
    struct stat st {};
    int err = 0;
    if (::fstat(fd, &st) != 0)
        err = errno;
    else if (st.st_dev != out.file.st_dev || st.st_ino != out.file.st_ino)
        err = EAGAIN;
    else if (S_ISREG(st.st_mode) && ::ftruncate(fd, 0) != 0)
        err = errno;
    if (err == 0) return fd;
    ::close(fd);
    return failOpen(out, err);
}

bool linkEnd(const char* path, char (&out)[PATH_MAX]) {
    int links = 0;
    return walkLinks(path, out, nullptr, links);
}

}  // namespace mt
