// Whole-file writes through a temporary file: the old file survives every
// failure, nothing is left behind, and errno says what went wrong.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "fixtures/temp_dir.h"
#include "platform/base/atomic_file.h"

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
