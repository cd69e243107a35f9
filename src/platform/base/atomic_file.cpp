#include "platform/base/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/base/log.h"

namespace mt {
namespace {

std::string folderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

}  // namespace

bool writeFileAtomic(const std::string& path, std::span<const uint8_t> bytes) {
    std::string temp = path + ".tmp";
    // A temporary file of a write that was killed is not reused: it may be
    // a link that would send the bytes into another file, or a file this
    // process may not write. unlink leaves a folder alone (and fails).
    if (::unlink(temp.c_str()) != 0 && errno != ENOENT) return false;
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = true;
    int why = 0;  // the first failing step's errno, for the caller's message
    size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            why = n < 0 ? errno : EIO;
        } else {
            done += size_t(n);
        }
    }
    auto step = [&](bool failed) {
        if (ok && failed) {
            ok = false;
            why = errno;
        }
    };
    step(::fsync(fd) != 0);
    step(::close(fd) != 0);
    step(ok && std::rename(temp.c_str(), path.c_str()) != 0);
    if (!ok) {
        std::remove(temp.c_str());
        errno = why;
        return false;
    }
    syncFolderOf(path);
    return true;
}

}  // namespace mt
