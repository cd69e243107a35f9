#include "tools/held_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <deque>
#include <stdexcept>

#include "platform/base/log.h"

namespace zvtool {
namespace {

// As many links as the system follows in one path.
constexpr int kMostLinks = 40;

struct PathName {
    std::string text;
    bool fromLink = false;  // brought by a link's text, not by the path the user gave
    std::string link;       // then the link's own name
};

// Puts the names of `path` (the text of the link `link`, when there is one)
// before the ones still to walk.
void putFirst(std::deque<PathName>& rest, const std::string& path, const std::string* link) {
    std::vector<PathName> names;
    for (size_t at = 0; at < path.size();) {
        size_t end = path.find('/', at);
        if (end == std::string::npos) end = path.size();
        if (end > at && path.compare(at, end - at, ".") != 0)
            names.push_back({path.substr(at, end - at), link != nullptr, link ? *link : ""});
        at = end + 1;
    }
    rest.insert(rest.begin(), names.begin(), names.end());
}

// A link is followed where the tool could have written anyway: it is root's
// (root could write there), the running user's, or the owner's of what it
// names. A link of another user's to a folder of root's is the one to stop.
bool mayFollow(int dir, const char* name, const struct stat& link) {
    if (link.st_uid == 0 || link.st_uid == ::geteuid()) return true;
    struct stat end {};
    return ::fstatat(dir, name, &end, 0) == 0 && end.st_uid == link.st_uid;
}

// What the tool makes in another user's folder is theirs, as the folder is.
void giveToOwnerOf(int dir, int fd, const char* name) {
    struct stat folder {};
    if (::fstat(dir, &folder) != 0 || folder.st_uid == ::geteuid()) return;
    // As the program's writer: not worth failing for where the system does not let the tool give it.
    if (fd >= 0)
        (void)!::fchown(fd, folder.st_uid, folder.st_gid);
    else
        (void)!::fchownat(dir, name, folder.st_uid, folder.st_gid, AT_SYMLINK_NOFOLLOW);
}

std::string shown(const std::filesystem::path& folder, const std::string& name) {
    return mt::escapeForLog((folder / name).string());
}

}  // namespace

HeldFolder& HeldFolder::operator=(HeldFolder&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

HeldFolder::~HeldFolder() {
    if (fd_ >= 0) ::close(fd_);
}

FolderLook findFolder(const std::string& path, bool make) {
    FolderLook look;
    const auto refuse = [&](std::string why) {
        look.folder = HeldFolder();
        look.why = std::move(why);
        return std::move(look);
    };
    HeldFolder at(::open(path.starts_with('/') ? "/" : ".", O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!at.held()) return refuse(std::string("cannot be looked at: ") + std::strerror(errno));
    // Why a name above the folder stops the walk.
    const auto through = [](const std::string& name, const char* what) {
        return "is reached through " + mt::escapeForLog(name) + ", " + what;
    };
    std::deque<PathName> rest;
    putFirst(rest, path, nullptr);
    int links = 0;
    while (!rest.empty()) {
        const PathName name = rest.front();
        rest.pop_front();
        const char* text = name.text.c_str();
        // The folder the user named, or the end of a link met there.
        const bool last = std::none_of(rest.begin(), rest.end(), [](const PathName& n) { return !n.fromLink; });
        const int next = ::openat(at.fd(), text, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next >= 0) {
            at = HeldFolder(next);
            continue;
        }
        const int openErr = errno;
        struct stat st {};
        if (::fstatat(at.fd(), text, &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT) return refuse(std::string("cannot be looked at: ") + std::strerror(errno));
            if (name.fromLink)
                return refuse(last ? "is a link whose target is gone"
                                   : through(name.link, "a link whose target is gone"));
            if (!make) {
                look.missing = true;
                look.folder = HeldFolder();
                return look;
            }
            if (::mkdirat(at.fd(), text, 0777) != 0) {
                if (errno != EEXIST) return refuse(std::string("cannot be made: ") + std::strerror(errno));
                if (rest.empty()) return refuse("was made by someone else while the tool looked at it");
                rest.push_front(name);  // made by another meanwhile: looked at as found
                continue;
            }
            giveToOwnerOf(at.fd(), -1, text);
            const int made = ::openat(at.fd(), text, O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (made < 0) return refuse(std::string("cannot be made: ") + std::strerror(errno));
            at = HeldFolder(made);
            continue;
        }
        if (S_ISLNK(st.st_mode)) {
            if (!mayFollow(at.fd(), text, st))
                return refuse(last ? "is a link another user made" : through(name.text, "a link another user made"));
            char target[PATH_MAX];
            const ssize_t n = ::readlinkat(at.fd(), text, target, sizeof target);
            if (n < 0 || size_t(n) >= sizeof target)
                return refuse(std::string("cannot be looked at: ") + std::strerror(n < 0 ? errno : ENAMETOOLONG));
            if (++links > kMostLinks) return refuse(std::string("cannot be looked at: ") + std::strerror(ELOOP));
            const std::string linkText(target, size_t(n));
            if (linkText.starts_with('/')) {
                at = HeldFolder(::open("/", O_PATH | O_DIRECTORY | O_CLOEXEC));
                if (!at.held()) return refuse(std::string("cannot be looked at: ") + std::strerror(errno));
            }
            putFirst(rest, linkText, &name.text);
            continue;
        }
        if (!S_ISDIR(st.st_mode)) return refuse(last ? "is not a folder" : through(name.text, "which is not a folder"));
        return refuse(std::string("cannot be looked at: ") + std::strerror(openErr));
    }
    look.folder = std::move(at);
    return look;
}

std::optional<std::vector<std::string>> namesIn(const HeldFolder& folder, std::string& why) {
    const int fd = ::openat(folder.fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (!dir) {
        why = std::strerror(errno);
        if (fd >= 0) ::close(fd);
        return std::nullopt;
    }
    std::vector<std::string> names;
    errno = 0;
    while (const dirent* e = ::readdir(dir)) {
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
        errno = 0;
    }
    const int err = errno;
    ::closedir(dir);
    if (err != 0) {
        why = std::strerror(err);
        return std::nullopt;
    }
    return names;
}

bool isRegularFile(const HeldFolder& folder, const std::string& name) {
    struct stat st {};
    return ::fstatat(folder.fd(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode);
}

std::optional<std::vector<uint8_t>> readRegular(const HeldFolder& folder, const std::string& name, size_t most) {
    const int fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    std::optional<std::vector<uint8_t>> bytes;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes.emplace();
        uint8_t buffer[65536];
        for (;;) {
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                if (n < 0) bytes.reset();
                break;
            }
            bytes->insert(bytes->end(), buffer, buffer + n);
            if (bytes->size() > most) {
                bytes.reset();
                break;
            }
        }
    }
    ::close(fd);
    return bytes;
}

void removeFile(const HeldFolder& folder, const std::string& name, const std::filesystem::path& shownIn) {
    if (::unlinkat(folder.fd(), name.c_str(), 0) != 0 && errno != ENOENT)
        throw std::runtime_error("cannot remove " + shown(shownIn, name) + ": " + std::strerror(errno));
}

void writeWhole(const HeldFolder& folder, const std::string& name, const std::string& part,
                std::span<const uint8_t> bytes, const std::filesystem::path& shownIn) {
    // O_EXCL with O_NOFOLLOW: whatever stands under the part's name, a link
    // above all, was put there by someone else since the folder was looked
    // at, and is never opened.
    const int fd = ::openat(folder.fd(), part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const std::string why =
            errno == EEXIST ? "something the tool did not make stands under its name" : std::strerror(errno);
        throw std::runtime_error("cannot write " + shown(shownIn, part) + ": " + why);
    }
    giveToOwnerOf(folder.fd(), fd, nullptr);
    int err = 0;
    for (size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        done += size_t(n);
    }
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) throw std::runtime_error("cannot write " + shown(shownIn, part) + ": " + std::strerror(err));
    if (::renameat(folder.fd(), part.c_str(), folder.fd(), name.c_str()) != 0)
        throw std::runtime_error("cannot write " + shown(shownIn, name) + ": " + std::strerror(errno));
}

}  // namespace zvtool
