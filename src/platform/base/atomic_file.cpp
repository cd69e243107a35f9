#include "platform/base/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace mt {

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
    }
    return ok;
}

}  // namespace mt
