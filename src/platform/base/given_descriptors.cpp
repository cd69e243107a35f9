#include "platform/base/given_descriptors.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace mt {
namespace {

// More descriptors than any shell gives a program; past this many, the
// rest count as not given.
constexpr int kMaxGivenDescriptors = 1024;

struct GivenDescriptor {
    int fd;
    dev_t dev;
    ino_t ino;
};

GivenDescriptor g_givenDescriptors[kMaxGivenDescriptors];
int g_givenDescriptorCount = 0;

// A descriptor's name in /proc/self/fd as a number; -1 for another name.
int descriptorNumber(const char* name) {
    if (!*name || (name[0] == '0' && name[1])) return -1;
    int n = 0;
    for (const char* c = name; *c; ++c) {
        if (*c < '0' || *c > '9' || n > (INT_MAX - 9) / 10) return -1;
        n = n * 10 + (*c - '0');
    }
    return n;
}

void noteGiven(int fd) {
    struct stat st {};
    if (g_givenDescriptorCount == kMaxGivenDescriptors || ::fstat(fd, &st) != 0) return;
    g_givenDescriptors[g_givenDescriptorCount++] = {fd, st.st_dev, st.st_ino};
}

}  // namespace

void recordGivenDescriptors() {
    g_givenDescriptorCount = 0;
    // The listing is read through a descriptor of its own, which is not one
    // given. Without /proc nothing is recorded: no path names a descriptor
    // then either.
    const int list = ::open("/proc/self/fd", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (list >= 0) {
        alignas(struct dirent64) char buffer[4096];
        for (ssize_t n; (n = ::getdents64(list, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const struct dirent64*>(buffer + at);
                const int fd = descriptorNumber(e->d_name);
                if (fd >= 0 && fd != list) noteGiven(fd);
                at += e->d_reclen;
            }
        }
        ::close(list);
    }
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0) continue;
        const int null = ::open("/dev/null", O_RDWR);
        if (null >= 0 && null != fd) {
            ::dup2(null, fd);
            ::close(null);
        }
    }
}

bool wasGivenDescriptor(int fd) {
    for (int i = 0; i < g_givenDescriptorCount; ++i) {
        const GivenDescriptor& g = g_givenDescriptors[i];
        if (g.fd != fd) continue;
        struct stat st {};
        return ::fstat(fd, &st) == 0 && st.st_dev == g.dev && st.st_ino == g.ino;
    }
    return false;
}

}  // namespace mt
