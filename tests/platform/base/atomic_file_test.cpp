// Whole-file writes through a temporary file of each write's own: the old
// file survives every failure, two writers never mix their bytes, nothing is
// left behind, and errno says what went wrong.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/failing_writes.h"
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

// A write's temporary file: "NAME.PID-RUN-N.tmp".
bool isTemporaryOf(const std::string& name, const std::string& target) {
    static const std::regex form(R"((.+)\.([0-9]+)-([0-9a-f]{8})-([0-9]+)\.tmp)");
    std::smatch m;
    return std::regex_match(name, m, form) && m[1] == target;
}

// The name the temporary file of one write of `target` had, as the write
// left it just before its rename.
std::string temporaryOfAWrite(const fs::path& target) {
    std::string seen;
    mt::setAtomicWriteHookForTests([&](const std::string&) {
        for (const std::string& name : fx::namesIn(target.parent_path()))
            if (isTemporaryOf(name, target.filename().string())) seen = name;
        return 0;
    });
    const bool written = mt::writeFileAtomic(target.string(), kBytes);
    mt::setAtomicWriteHookForTests({});
    EXPECT_TRUE(written);
    return seen;
}

// Sets a file's (or link's) times `seconds` into the past.
void backdate(const fs::path& p, int seconds) {
    struct timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, p.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << p;
}

TEST(AtomicFile, WritesAndReplacesWholeFiles) {
    fx::TempDir dir;
    const fs::path p = dir.path() / "f.bin";
    ASSERT_TRUE(mt::writeFileAtomic(p.string(), kBytes));
    ASSERT_TRUE(mt::writeFileAtomic(p.string(), std::vector<uint8_t>{9}));
    EXPECT_EQ(fx::readAll(p), std::vector<uint8_t>{9});
    ASSERT_TRUE(mt::writeFileAtomic(p.string(), {}));
    EXPECT_EQ(fs::file_size(p), 0u);
    EXPECT_EQ(fx::namesIn(dir.path()), std::vector<std::string>{"f.bin"});
}

TEST(AtomicFile, AFailureLeavesTheOldFileAndSaysWhy) {
    fx::TempDir dir;
    // A full disk: the temporary file goes, the old file stays.
    const fs::path full = dir.write("a.bin", "old");
    {
        fx::FailingWrites failing({full});
        errno = 0;
        EXPECT_FALSE(mt::writeFileAtomic(full.string(), kBytes));
        EXPECT_EQ(errno, ENOSPC);
    }
    EXPECT_EQ(fx::readText(full), "old");
    EXPECT_EQ(fx::namesIn(dir.path()), std::vector<std::string>{"a.bin"});

    // The target a folder with something in it: the rename fails, and the
    // temporary file goes again.
    dir.write("b.bin/keep", "x");
    errno = 0;
    EXPECT_FALSE(mt::writeFileAtomic((dir.path() / "b.bin").string(), kBytes));
    EXPECT_EQ(errno, EISDIR);
    EXPECT_TRUE(fs::is_directory(dir.path() / "b.bin"));
    EXPECT_EQ(fx::namesIn(dir.path()), (std::vector<std::string>{"a.bin", "b.bin"}));

    errno = 0;
    EXPECT_FALSE(mt::writeFileAtomic((dir.path() / "no" / "c.bin").string(), kBytes));
    EXPECT_EQ(errno, ENOENT);
}

// Two copies of the game (or a tool beside it) saving one file at once: the
// second began while the first was between its write and its rename. With
// one temporary name for both, the second removed the first's temporary
// file, and the first renamed the second's (empty or half written) over the
// save and said it had written its own.
TEST(AtomicFile, TwoWritersOfOneFileEachPutTheirOwnBytesInPlace) {
    struct Case {
        const char* name;
        bool secondHeldAtItsRename;  // else the second runs whole inside the first's window
    };
    const Case cases[] = {
        {"the second written whole in the first's window", false},
        {"the second held at its rename while the first renames", true},
    };
    const std::vector<uint8_t> first(3000, 0xA1), second(2000, 0xB2);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fx::TempDir dir;
        const fs::path target = dir.write("c8.cmp", "old");
        bool firstOk = false, secondOk = false;
        std::vector<uint8_t> afterFirst, afterSecond;  // the file as each write left it
        if (!k.secondHeldAtItsRename) {
            bool inside = false;
            mt::setAtomicWriteHookForTests([&](const std::string& path) {
                if (inside) return 0;
                inside = true;
                secondOk = mt::writeFileAtomic(path, second);
                afterSecond = fx::readAll(target);
                return 0;
            });
            firstOk = mt::writeFileAtomic(target.string(), first);
            afterFirst = fx::readAll(target);
        } else {
            std::mutex m;
            std::condition_variable changed;
            int stage = 0;  // 1: the first at its rename; 2: the second too; 3: the first done
            std::thread::id firstThread;
            mt::setAtomicWriteHookForTests([&](const std::string&) {
                std::unique_lock<std::mutex> lock(m);
                if (std::this_thread::get_id() == firstThread) {
                    stage = 1;
                    changed.notify_all();
                    changed.wait(lock, [&] { return stage == 2; });
                } else {
                    stage = 2;
                    changed.notify_all();
                    changed.wait(lock, [&] { return stage == 3; });
                }
                return 0;
            });
            std::thread a([&] {
                {
                    std::lock_guard<std::mutex> lock(m);
                    firstThread = std::this_thread::get_id();
                }
                firstOk = mt::writeFileAtomic(target.string(), first);
                afterFirst = fx::readAll(target);
                std::lock_guard<std::mutex> lock(m);
                stage = 3;
                changed.notify_all();
            });
            {
                std::unique_lock<std::mutex> lock(m);
                changed.wait(lock, [&] { return stage == 1; });
            }
            std::thread b([&] {
                secondOk = mt::writeFileAtomic(target.string(), second);
                afterSecond = fx::readAll(target);
            });
            a.join();
            b.join();
        }
        mt::setAtomicWriteHookForTests({});
        EXPECT_TRUE(firstOk);
        EXPECT_TRUE(secondOk);
        EXPECT_EQ(afterFirst, first);
        EXPECT_EQ(afterSecond, second);
        EXPECT_EQ(fx::readAll(target), k.secondHeldAtItsRename ? second : first);
        EXPECT_EQ(fx::namesIn(dir.path()), std::vector<std::string>{"c8.cmp"});
    }
}

// A write that was killed leaves its temporary file. The next write never
// takes it for its own (it may be a link that would send the bytes into
// another file, or half a file), and removes it once its writer is surely
// gone, so that killed writes do not pile up; another writer's file, and
// anything that is not such a leftover, stays.
TEST(AtomicFile, LeftoversOfKilledWritesAreNeitherReusedNorLeftToPileUp) {
    fx::TempDir probe;
    const std::string own = temporaryOfAWrite(probe.path() / "a.bin");
    ASSERT_TRUE(isTemporaryOf(own, "a.bin")) << own;
    const std::string ownRun = own.substr(own.find('-') + 1, 8);
    const std::string otherRun = ownRun == "00000000" ? "11111111" : "00000000";
    auto name = [](long pid, const std::string& run) { return "a.bin." + std::to_string(pid) + "-" + run + "-0.tmp"; };
    const long gone = INT_MAX;  // above any process number the system hands out
    const int hour = 3600, minute = 60;
    enum class Kind { HalfFile, Link, Folder };
    struct Case {
        const char* what;
        std::string left;  // its name
        Kind kind;
        int age;       // seconds since it was last written
        bool removed;  // else it stays as it was
    };
    const Case cases[] = {
        {"a killed write's half file", name(gone, "5eed0000"), Kind::HalfFile, hour, true},
        {"one of an earlier process that had this process's number", name(getpid(), otherRun), Kind::HalfFile, hour,
         true},
        // Maybe a writer in another container sharing the folder, whose
        // process this one cannot see.
        {"a fresh one whose writer is not seen", name(gone, "5eed0000"), Kind::HalfFile, minute, false},
        {"one whose writer is still running", name(getppid(), "5eed0000"), Kind::HalfFile, hour, false},
        {"one of this very run (another thread's write)", name(getpid(), ownRun), Kind::HalfFile, hour, false},
        {"a link under such a name", name(gone, "5eed0000"), Kind::Link, hour, false},
        {"a folder under such a name", name(gone, "5eed0000"), Kind::Folder, hour, false},
        {"another file's", "b.bin." + std::to_string(gone) + "-5eed0000-0.tmp", Kind::HalfFile, hour, false},
        {"the one name all writes used to share", "a.bin.tmp", Kind::HalfFile, hour, false},
        {"a name of another form", "a.bin." + std::to_string(gone) + "-5eed-0.tmp", Kind::HalfFile, hour, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir dir;
        const fs::path target = dir.write("a.bin", "old");
        const fs::path other = dir.write("other", "keep");
        const fs::path left = dir.path() / k.left;
        switch (k.kind) {
            case Kind::HalfFile: dir.write(k.left, "hal"); break;
            case Kind::Link: fs::create_symlink(other, left); break;
            case Kind::Folder: dir.write(k.left + "/keep", "x"); break;
        }
        backdate(left, k.age);
        ASSERT_TRUE(mt::writeFileAtomic(target.string(), kBytes));
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(target)));
        EXPECT_EQ(fx::readAll(target), kBytes);
        EXPECT_EQ(fx::readText(other), "keep");
        EXPECT_EQ(fs::exists(fs::symlink_status(left)), !k.removed);
        std::vector<std::string> expected = {"a.bin", "other"};
        if (!k.removed) expected.push_back(k.left);
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(fx::namesIn(dir.path()), expected);
    }
}

// The name a write would take found taken (by a link to another file, or by
// half a file, whoever put it there): the write takes a name of its own and
// leaves that one alone.
TEST(AtomicFile, ATakenTemporaryNameIsNeverOpened) {
    struct Case {
        const char* what;
        bool link;
    };
    const Case cases[] = {{"a link to another file", true}, {"half a file", false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir dir;
        const fs::path target = dir.write("a.bin", "old");
        const fs::path other = dir.write("other", "keep");
        // The count at the end of the name goes up by one a write.
        const std::string last = temporaryOfAWrite(target);
        const size_t dash = last.rfind('-');
        const std::string next =
            last.substr(0, dash + 1) + std::to_string(std::stoull(last.substr(dash + 1)) + 1) + ".tmp";
        if (k.link)
            fs::create_symlink(other, dir.path() / next);
        else
            dir.write(next, "hal");
        ASSERT_TRUE(mt::writeFileAtomic(target.string(), std::vector<uint8_t>{7, 7}));
        EXPECT_EQ(fx::readAll(target), (std::vector<uint8_t>{7, 7}));
        EXPECT_EQ(fx::readText(other), "keep");
        if (k.link)
            EXPECT_EQ(fs::read_symlink(dir.path() / next), other);
        else
            EXPECT_EQ(fx::readText(dir.path() / next), "hal");
        EXPECT_EQ(fx::namesIn(dir.path()).size(), 3u);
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
        ASSERT_EQ(w.synced.size(), 2u);
        const fs::path synced = w.synced[0].substr(5);
        EXPECT_EQ(w.synced[0], "file " + synced.string());
        EXPECT_EQ(synced.parent_path(), folder);
        EXPECT_TRUE(isTemporaryOf(synced.filename().string(), "save.bin")) << synced;
        EXPECT_EQ(w.synced[1], "folder " + folder.string() + " after the rename");
        EXPECT_EQ(err, c.warned ? "[warn] " + target.string() +
                                      " is written, but its folder could not be synced (Input/output error): a "
                                      "power cut may lose it\n"
                                : "");
    }
}

}  // namespace
