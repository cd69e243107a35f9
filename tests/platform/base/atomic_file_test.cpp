// Whole-file writes through a temporary file: the old file survives every
// failure, nothing is left behind, and errno says what went wrong.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/temp_dir.h"
#include "platform/base/atomic_file.h"

namespace {

// What the writes of a test synced, in order: "file PATH" or "folder PATH",
// a folder with whether the target held the new bytes by then.
struct SyncWatch {
    bool on = false;
    std::filesystem::path target;
    std::vector<uint8_t> bytes;  // the target's new bytes
    int folderError = 0;         // the errno a folder's sync fails with; 0 none
    std::vector<std::string> synced;
};

SyncWatch& syncWatch() {
    static SyncWatch watch;
    return watch;
}

std::string fdPath(int fd) {
    char link[64], path[4096];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    return n > 0 ? std::string(path, size_t(n)) : "?";
}

}  // namespace

// This test program's own fsync, found before the C library's by every call
// in the program: it records what is synced, then syncs it for real (or fails
// a folder's sync as asked).
extern "C" int fsync(int fd) {
    SyncWatch& w = syncWatch();
    struct stat st {};
    if (w.on && fstat(fd, &st) == 0) {
        if (S_ISDIR(st.st_mode)) {
            std::error_code ec;
            const bool renamed = std::filesystem::is_regular_file(w.target, ec) && fx::readAll(w.target) == w.bytes;
            w.synced.push_back("folder " + fdPath(fd) + (renamed ? " after the rename" : " before the rename"));
            if (w.folderError != 0) {
                errno = w.folderError;
                return -1;
            }
        } else {
            w.synced.push_back("file " + fdPath(fd));
        }
    }
    return int(syscall(SYS_fsync, fd));
}

namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kBytes = {1, 2, 3};

TEST(AtomicFile, WritesAndReplacesWholeFiles) {
    fx::TempDir dir;
    const fs::path p = dir.path() / "f.bin";
    ASSERT_TRUE(mt::writeFileAtomic(p.string(), kBytes));
    ASSERT_TRUE(mt::writeFileAtomic(p.string(), std::vector<uint8_t>{9}));
    EXPECT_EQ(fx::readAll(p), std::vector<uint8_t>{9});
    ASSERT_TRUE(mt::writeFileAtomic(p.string(), {}));
    EXPECT_EQ(fs::file_size(p), 0u);
    EXPECT_FALSE(fs::exists(dir.path() / "f.bin.tmp"));
}

TEST(AtomicFile, AFailureLeavesTheOldFileAndSaysWhy) {
    fx::TempDir dir;
    // The temporary file's place taken by a folder: opening fails.
    const fs::path blocked = dir.write("a.bin", "old");
    dir.write("a.bin.tmp/keep", "x");
    errno = 0;
    EXPECT_FALSE(mt::writeFileAtomic(blocked.string(), kBytes));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_EQ(fx::readText(blocked), "old");

    // The target a folder with something in it: the rename fails, and the
    // temporary file goes again.
    dir.write("b.bin/keep", "x");
    errno = 0;
    EXPECT_FALSE(mt::writeFileAtomic((dir.path() / "b.bin").string(), kBytes));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_FALSE(fs::exists(dir.path() / "b.bin.tmp"));
    EXPECT_TRUE(fs::is_directory(dir.path() / "b.bin"));

    errno = 0;
    EXPECT_FALSE(mt::writeFileAtomic((dir.path() / "no" / "c.bin").string(), kBytes));
    EXPECT_EQ(errno, ENOENT);
}

// A write that was killed leaves its temporary file; the next write of the
// same file must not be led astray by it, whatever it is.
TEST(AtomicFile, AStaleTemporaryFileIsRemovedFirst) {
    struct Case {
        const char* name;
        std::function<void(const fx::TempDir&)> leave;  // what the killed write left as "a.bin.tmp"
        bool permissions;                                // only a user that is not root is stopped by them
    };
    const Case cases[] = {
        {"half a file", [](const fx::TempDir& d) { d.write("a.bin.tmp", "hal"); }, false},
        // Opened as it is, the link would send the bytes into "other" and be
        // renamed into the save's place.
        {"a link to another file",
         [](const fx::TempDir& d) {
             d.write("other", "keep");
             std::filesystem::create_symlink(d.path() / "other", d.path() / "a.bin.tmp");
         },
         false},
        {"a file this user may not write",
         [](const fx::TempDir& d) { chmod(d.write("a.bin.tmp", "hal").c_str(), 0444); }, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.permissions && geteuid() == 0) {
            std::printf("skipped as root: %s\n", k.name);
            continue;
        }
        fx::TempDir dir;
        const fs::path target = dir.write("a.bin", "old");
        k.leave(dir);
        ASSERT_TRUE(mt::writeFileAtomic(target.string(), kBytes));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_EQ(fx::readAll(target), kBytes);
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir.path() / "a.bin.tmp")));
        if (fs::exists(dir.path() / "other")) {
            EXPECT_EQ(fx::readText(dir.path() / "other"), "keep");
        }
    }
}

}  // namespace

namespace {

// The rename lasts only once the folder is synced too; a folder that cannot
// be synced leaves the new file in place and says so.
TEST(AtomicFile, TheFolderIsSyncedAfterTheRename) {
    struct Case {
        const char* what;
        int folderError;
        bool warned;
    };
    const Case cases[] = {
        {"synced", 0, false},
        {"a folder sync that fails", EIO, true},
        {"a file system that cannot sync a folder", EINVAL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fx::TempDir dir;
        const fs::path folder = fs::canonical(dir.path());
        const fs::path target = dir.write("save.bin", "old");
        SyncWatch& w = syncWatch();
        w = SyncWatch{true, target, kBytes, c.folderError, {}};
        testing::internal::CaptureStderr();
        const bool written = mt::writeFileAtomic(target.string(), kBytes);
        const std::string err = testing::internal::GetCapturedStderr();
        w.on = false;
        EXPECT_TRUE(written);
        EXPECT_EQ(fx::readAll(target), kBytes);
        EXPECT_EQ(w.synced, (std::vector<std::string>{"file " + (folder / "save.bin.tmp").string(),
                                                      "folder " + folder.string() + " after the rename"}));
        EXPECT_EQ(err, c.warned ? "[warn] " + target.string() +
                                      " is written, but its folder could not be synced (Input/output error): a "
                                      "power cut may lose it\n"
                                : "");
    }
}

}  // namespace
