// Whole-file writes through a temporary file: the old file survives every
// failure, nothing is left behind, and errno says what went wrong.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>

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

}  // namespace
