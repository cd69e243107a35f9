#include "tools/held_folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/base/atomic_file.h"
#include "platform/base/log.h"
#include "platform/base/write_target.h"

namespace zvtool {
namespace {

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
    mt::WriteTarget target;
    const bool found = mt::findFolder(path.c_str(), make, target);
    const int err = target.err;
    if (found) {
        look.folder = HeldFolder(target.folder);
        target.folder = -1;
    }
    std::string words = target.words ? mt::escapeForLog(target.words) : "";
    mt::closeWriteTarget(target);
    if (found) {
        if (!make) return look;
        // The folder must be new: one that appeared under its name in the
        // meantime is the tool's only when nothing is in it yet.
        std::string why;
        const std::optional<std::vector<std::string>> names = namesIn(look.folder, why);
        if (names && names->empty()) return look;
        look.folder = HeldFolder();
        look.why = names ? "was made by someone else while the tool looked at it" : "cannot be read: " + why;
        return look;
    }
    // Only for the words: which name stopped the walk is not told by it.
    // The last name is looked at through the same walk, never by path: a
    // link of the player's must not have root look where it leads.
    mt::WriteTarget last;
    const bool lastFound = mt::findWriteTarget(path.c_str(), last);
    const bool deadLink = lastFound && last.linked && !last.exists;
    const bool noFolder = lastFound && last.exists && !S_ISDIR(last.file.st_mode);
    mt::closeWriteTarget(last);
    if (err == ENOENT && deadLink) {
        // A link's maker chose where it lands: its missing end is not made.
        look.why = "is a link whose target is gone";
    } else if (err == ENOENT && !make) {
        look.missing = true;
    } else if (!words.empty()) {
        look.why = "cannot be reached: " + words;
    } else if (err == ENOTDIR) {
        look.why = noFolder ? "is not a folder" : "is reached through a name that is not a folder";
    } else {
        look.why = std::string(make ? "cannot be made: " : "cannot be looked at: ") + std::strerror(err);
    }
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
    // Its writer's alone until it is written whole, as the program's own
    // temporary files are: then what the program's writer gives them.
    const int fd = ::openat(folder.fd(), part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) {
        const std::string why =
            errno == EEXIST ? "something the tool did not make stands under its name" : std::strerror(errno);
        throw std::runtime_error("cannot write " + shown(shownIn, part) + ": " + why);
    }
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
    if (err == 0) {
        struct stat replaced {};
        const bool stands = ::fstatat(folder.fd(), name.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 &&
                            S_ISREG(replaced.st_mode);
        err = mt::giveFinalAccess(fd, folder.fd(), name.c_str(), stands ? &replaced : nullptr);
    }
    // On disk before its name does: a crash after the rename must not leave
    // an empty part where the whole file stood.
    if (err == 0 && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && err == 0) err = errno;
    if (err != 0) throw std::runtime_error("cannot write " + shown(shownIn, part) + ": " + std::strerror(err));
    if (::renameat(folder.fd(), part.c_str(), folder.fd(), name.c_str()) != 0)
        throw std::runtime_error("cannot write " + shown(shownIn, name) + ": " + std::strerror(errno));
}

}  // namespace zvtool
