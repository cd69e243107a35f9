// Whole-file writes through a temporary file of each write's own: the old
// file survives every failure, two writers never mix their bytes, nothing is
// left behind, and errno says what went wrong.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cerrno>
#include <climits>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "fixtures/byte_writer.h"
#include "fixtures/failing_writes.h"
#include "fixtures/other_user.h"
#include "fixtures/posix_acl.h"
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

// A file's mode, with its access ACL when it has one: "0640", or "0640
// user::rw-,user:4321:r--,group::---,mask::r--,other::---".
std::string accessOf(const std::filesystem::path& p) {
    struct stat st {};
    if (stat(p.c_str(), &st) != 0) return "missing";
    char mode[16];
    std::snprintf(mode, sizeof mode, "%04o", unsigned(st.st_mode & 07777));
    const std::vector<fx::AclEntry> acl = fx::readAcl(p);
    return acl.empty() ? mode : std::string(mode) + " " + fx::aclText(acl);
}

// What each temporary file gave whom the moment it was made (its accessOf),
// while on.
struct MadeWatch {
    bool on = false;
    std::vector<std::string> made;
};

MadeWatch& madeWatch() {
    static MadeWatch watch;
    return watch;
}

}  // namespace

// This test program's own openat, as its fsync above: it records the mode
// and ACL of every temporary file made, through the descriptor just opened,
// before the writer can do anything more with it.
extern "C" int openat(int dirfd, const char* path, int flags, ...) {
    mode_t mode = 0;
    if ((flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list args;
        va_start(args, flags);
        mode = mode_t(va_arg(args, unsigned));
        va_end(args);
    }
    const int fd = int(syscall(SYS_openat, dirfd, path, flags, mode));
    MadeWatch& w = madeWatch();
    if (w.on && fd >= 0 && (flags & O_CREAT) != 0 && std::string_view(path).ends_with(".tmp"))
        w.made.push_back(accessOf("/proc/self/fd/" + std::to_string(fd)));
    return fd;
}

namespace {

// The unpredictable parts the temporary names are to draw, in turn (the
// last one again once they run out), while not empty; `drawn` counts them.
struct DrawScript {
    std::vector<uint64_t> parts;
    size_t drawn = 0;
};

DrawScript& drawScript() {
    static DrawScript script;
    return script;
}

}  // namespace

// This test program's own getrandom, as its fsync above: a draw of a
// temporary name's part (8 bytes) comes from the script while there is one.
extern "C" ssize_t getrandom(void* buffer, size_t length, unsigned int flags) {
    DrawScript& d = drawScript();
    if (d.parts.empty() || length != sizeof(uint64_t))
        return ssize_t(syscall(SYS_getrandom, buffer, length, flags));
    const uint64_t part = d.parts[std::min(d.drawn++, d.parts.size() - 1)];
    std::memcpy(buffer, &part, sizeof part);
    return ssize_t(sizeof part);
}

namespace {

namespace fs = std::filesystem;

const std::vector<uint8_t> kBytes = {1, 2, 3};

// A write's temporary file: "NAME.PID-RUN-PART.tmp".
bool isTemporaryOf(const std::string& name, const std::string& target) {
    static const std::regex form(R"((.+)\.([0-9]+)-([0-9a-f]{8})-([0-9a-f]{16})\.tmp)");
    std::smatch m;
    return std::regex_match(name, m, form) && m[1] == target;
}

// What one write answered: "written", or "refused ERRNO: WHY".
std::string writeAnswer(const fs::path& target, const std::vector<uint8_t>& bytes) {
    std::string why;
    errno = 0;
    if (mt::writeFileAtomic(target.string(), bytes, &why)) return "written";
    return "refused " + std::to_string(errno) + ": " + why;
}

std::string refused(int err, const std::string& why) { return "refused " + std::to_string(err) + ": " + why; }

// The name the temporary file of one write of `target` had, as the write
// left it just before its rename: whatever its form, as a user watching the
// folder sees it.
std::string temporaryOfAWrite(const fs::path& target) {
    std::string seen;
    const std::string base = target.filename().string() + ".";
    mt::setAtomicWriteHookForTests([&](const std::string&) {
        for (const std::string& name : fx::namesIn(target.parent_path()))
            if (name.starts_with(base) && name.ends_with(".tmp")) seen = name;
        return 0;
    });
    const bool written = mt::writeFileAtomic(target.string(), kBytes);
    mt::setAtomicWriteHookForTests({});
    EXPECT_TRUE(written);
    return seen;
}

// The temporary name a write of `target` takes when its draw gives `part`.
std::string temporaryNameDrawing(const fs::path& target, uint64_t part) {
    const std::string seen = temporaryOfAWrite(target);
    char tail[32];
    std::snprintf(tail, sizeof tail, "%016llx.tmp", static_cast<unsigned long long>(part));
    return seen.substr(0, seen.rfind('-') + 1) + tail;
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
// second begins while the first is between its write and its rename. With
// one temporary name for both, the second would remove the first's
// temporary file, and the first rename the second's (empty or half written)
// over the save and say it had written its own.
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
    auto name = [](long pid, const std::string& run) {
        return "a.bin." + std::to_string(pid) + "-" + run + "-0123456789abcdef.tmp";
    };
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
        {"one of an earlier version, which counted its names", "a.bin." + std::to_string(gone) + "-5eed0000-17.tmp",
         Kind::HalfFile, hour, true},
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
        {"a bare NAME.tmp", "a.bin.tmp", Kind::HalfFile, hour, false},
        {"a name of another form", "a.bin." + std::to_string(gone) + "-5eed-0.tmp", Kind::HalfFile, hour, false},
        {"a part that is no lower-case hex", "a.bin." + std::to_string(gone) + "-5eed0000-0123456789ABCDEF.tmp",
         Kind::HalfFile, hour, false},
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

// The name a write draws found taken (by a link to another file, or by
// half a file, whoever put it there): the write draws a name of its own and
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
        const std::string taken = temporaryNameDrawing(target, 0x7a4e4a4e7a4e4a4eull);
        if (k.link)
            fs::create_symlink(other, dir.path() / taken);
        else
            dir.write(taken, "hal");
        drawScript() = {{0x7a4e4a4e7a4e4a4eull, 0x0f7ee0f7ee0f7ee0ull}, 0};
        const bool written = mt::writeFileAtomic(target.string(), std::vector<uint8_t>{7, 7});
        const size_t drawn = drawScript().drawn;
        drawScript() = {};
        ASSERT_TRUE(written);
        EXPECT_EQ(drawn, 2u);
        EXPECT_EQ(fx::readAll(target), (std::vector<uint8_t>{7, 7}));
        EXPECT_EQ(fx::readText(other), "keep");
        if (k.link)
            EXPECT_EQ(fs::read_symlink(dir.path() / taken), other);
        else
            EXPECT_EQ(fx::readText(dir.path() / taken), "hal");
        EXPECT_EQ(fx::namesIn(dir.path()).size(), 3u);
    }
}

// A user who may write the folder (the system's temporary folder, a shared
// one) makes ahead the names a write will try: names that follow from one
// seen are no names it tries, and when every name it draws is taken all the
// same, it says so, not that the file exists.
TEST(AtomicFile, NoOneCanTakeTheTemporaryNamesAhead) {
    const std::vector<uint8_t> next = {8, 8};
    struct Case {
        const char* what;
        bool drawsTaken;  // every draw gives the one name taken; else the names after one seen are taken
        std::string answer;
    };
    const Case cases[] = {
        {"the 200 names that count on from the name of the last write", false, "written"},
        {"every name drawn", true, refused(EEXIST, mt::kTemporaryNamesTaken)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir dir;
        const fs::path target = dir.write("c8.cmp", "old");
        const fs::path other = dir.write("other", "keep");
        std::vector<std::string> taken;
        if (k.drawsTaken) {
            taken.push_back(temporaryNameDrawing(target, 0x5a5a5a5a5a5a5a5aull));
            drawScript() = {{0x5a5a5a5a5a5a5a5aull}, 0};
        } else {
            // As a name that ends in a count would go on.
            const std::string seen = temporaryOfAWrite(target);
            const size_t dash = seen.rfind('-');
            const unsigned long long count = std::strtoull(seen.c_str() + dash + 1, nullptr, 10);
            for (unsigned long long n = count + 1; n <= count + 200; ++n)
                taken.push_back(seen.substr(0, dash + 1) + std::to_string(n) + ".tmp");
        }
        for (const std::string& name : taken) fs::create_symlink(other, dir.path() / name);
        const std::vector<uint8_t> before = fx::readAll(target);
        const std::string answer = writeAnswer(target, next);
        const size_t drawn = drawScript().drawn;
        drawScript() = {};
        EXPECT_EQ(answer, k.answer);
        if (k.drawsTaken) {
            EXPECT_GT(drawn, 1u);
        }
        EXPECT_EQ(fx::readAll(target), k.drawsTaken ? before : next);
        EXPECT_EQ(fx::readText(other), "keep");
        std::vector<std::string> expected = {"c8.cmp", "other"};
        expected.insert(expected.end(), taken.begin(), taken.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(fx::namesIn(dir.path()), expected);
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

namespace {

mode_t modeOf(const fs::path& p) {
    struct stat st {};
    return stat(p.c_str(), &st) == 0 ? st.st_mode & 07777 : mode_t(-1);
}

void makeSocket(const fs::path& p) {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    ASSERT_LT(p.string().size(), sizeof addr.sun_path);
    std::strcpy(addr.sun_path, p.c_str());
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    close(fd);
}

// The file the user keeps under the name decides what a write may do: a
// read-only file, and anything that is no regular file, stay as they are
// and the write says why; a link is followed to the file it names, which is
// replaced beside itself while the link stays. The rename replaced each of
// them with a plain file, and a read-only file came back writable.
TEST(AtomicFile, WhatTheUserKeepsUnderTheNameIsRespected) {
    const std::vector<uint8_t> fresh = {7, 7, 7};
    struct Case {
        const char* what;
        std::function<void(const fs::path& dir)> make;  // "f.bin" and what it needs, then all given to the player
        std::function<void(const fs::path& dir)> lock;  // then, when given: what the player may not do
        bool asPlayer;                                  // written by the player, else by this process's user
        std::string answer;
        std::function<void(const fs::path& dir)> after;  // what the folder holds afterwards
    };
    auto old = [](const fs::path& dir) { fx::writeFile(dir / "f.bin", fx::bytesOf("old")); };
    auto keptOld = [](const fs::path& dir) {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / "f.bin")));
        EXPECT_EQ(fx::readText(dir / "f.bin"), "old");
        EXPECT_EQ(fx::namesIn(dir), std::vector<std::string>{"f.bin"});
    };
    // f.bin a link (text `to`) to mine/real.bin, which holds `bytes` afterwards.
    auto linkTo = [](std::string to, bool withFile) {
        return [to, withFile](const fs::path& dir) {
            if (withFile) fx::writeFile(dir / "mine" / "real.bin", fx::bytesOf("old"));
            fs::create_directories(dir / "mine");
            fs::create_symlink(to.empty() ? dir / "mine" / "real.bin" : fs::path(to), dir / "f.bin");
        };
    };
    auto linkWrote = [&fresh](std::string to, std::string text) {
        return [=](const fs::path& dir) {
            EXPECT_TRUE(fs::is_symlink(dir / "f.bin"));
            EXPECT_EQ(fs::read_symlink(dir / "f.bin"), to.empty() ? dir / "mine" / "real.bin" : fs::path(to));
            EXPECT_EQ(fx::readAll(dir / "mine" / "real.bin"), text.empty() ? fresh : fx::bytesOf(text));
            EXPECT_EQ(fx::namesIn(dir / "mine"), std::vector<std::string>{"real.bin"});
        };
    };
    const Case cases[] = {
        {"a file the player made read-only", old, [](const fs::path& d) { fx::makeReadOnly(d / "f.bin"); }, true,
         refused(EACCES, "the file is read-only"),
         [&](const fs::path& d) {
             keptOld(d);
             EXPECT_EQ(modeOf(d / "f.bin"), 0444u);
         }},
        // Root may write any file: the missing write bits are what tell it.
        {"a read-only file, written by this process's user", old,
         [](const fs::path& d) { fx::makeReadOnly(d / "f.bin"); }, false, refused(EACCES, "the file is read-only"),
         [&](const fs::path& d) {
             keptOld(d);
             EXPECT_EQ(modeOf(d / "f.bin"), 0444u);
         }},
        // Neither is merely read-only: the player cannot make it writable.
        {"a file the player may not write (left by a run with sudo)", old,
         [](const fs::path& d) { fx::makeUnreadable(d / "f.bin"); }, true,
         refused(EACCES, fx::playerIsAnotherUser() ? "the file belongs to another user"
                                                   : "the file may be neither read nor written"),
         keptOld},
        {"the player's own file with no permissions at all", old,
         [](const fs::path& d) { fs::permissions(d / "f.bin", fs::perms::none); }, true,
         refused(EACCES, "the file may be neither read nor written"), keptOld},
        // Root reads it all the same: it is merely read-only to root.
        {"a file with no permissions at all, written by this process's user", old,
         [](const fs::path& d) { fs::permissions(d / "f.bin", fs::perms::none); }, false,
         refused(EACCES, geteuid() == 0 ? "the file is read-only" : "the file may be neither read nor written"),
         keptOld},
        {"a private file, which stays private", old,
         [](const fs::path& d) { fs::permissions(d / "f.bin", fs::perms::owner_read | fs::perms::owner_write); }, true,
         "written",
         [&](const fs::path& d) {
             EXPECT_EQ(fx::readAll(d / "f.bin"), fresh);
             EXPECT_EQ(modeOf(d / "f.bin"), 0600u);
         }},
        // A run with sudo must not take the player's file from them.
        {"the player's file, written by this process's user", old, nullptr, false, "written",
         [&](const fs::path& d) {
             struct stat file {
             }, folder{};
             ASSERT_EQ(stat((d / "f.bin").c_str(), &file), 0);
             ASSERT_EQ(stat(d.c_str(), &folder), 0);
             EXPECT_EQ(fx::readAll(d / "f.bin"), fresh);
             EXPECT_EQ(file.st_uid, folder.st_uid);
             EXPECT_EQ(file.st_gid, folder.st_gid);
         }},
        {"a link by its full path", linkTo("", true), nullptr, true, "written", linkWrote("", "")},
        {"a link by a path relative to its folder", linkTo("mine/real.bin", true), nullptr, true, "written",
         linkWrote("mine/real.bin", "")},
        {"a link whose file is gone: that file is made", linkTo("mine/real.bin", false), nullptr, true, "written",
         linkWrote("mine/real.bin", "")},
        {"a chain of two links",
         [](const fs::path& d) {
             fx::writeFile(d / "mine" / "real.bin", fx::bytesOf("old"));
             fs::create_symlink("real.bin", d / "mine" / "middle.bin");
             fs::create_symlink("mine/middle.bin", d / "f.bin");
         },
         nullptr, true, "written",
         [&](const fs::path& d) {
             EXPECT_EQ(fs::read_symlink(d / "f.bin"), "mine/middle.bin");
             EXPECT_EQ(fs::read_symlink(d / "mine" / "middle.bin"), "real.bin");
             EXPECT_EQ(fx::readAll(d / "mine" / "real.bin"), fresh);
         }},
        {"a link to a read-only file", linkTo("mine/real.bin", true),
         [](const fs::path& d) { fx::makeReadOnly(d / "mine" / "real.bin"); }, true,
         refused(EACCES, "the file is read-only"), linkWrote("mine/real.bin", "old")},
        // The folder the player sees the name in is theirs to write: the
        // one that is not is named.
        {"a link to a writable file in a folder the player may not write", linkTo("mine/real.bin", true),
         [](const fs::path& d) {
             fs::permissions(d / "mine", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
             if (fx::playerIsAnotherUser()) {
                 ASSERT_EQ(lchown((d / "mine").c_str(), 0, 0), 0);
             }
         },
         true, refused(EACCES, "the file the link names is in a folder that cannot be written: DIR/mine"),
         linkWrote("mine/real.bin", "old")},
        {"a loop of links",
         [](const fs::path& d) {
             fs::create_symlink("g.bin", d / "f.bin");
             fs::create_symlink("f.bin", d / "g.bin");
         },
         nullptr, true, refused(ELOOP, std::strerror(ELOOP)),
         [](const fs::path& d) {
             EXPECT_EQ(fx::namesIn(d), (std::vector<std::string>{"f.bin", "g.bin"}));
         }},
        {"an empty folder", [](const fs::path& d) { fs::create_directory(d / "f.bin"); }, nullptr, false,
         refused(EISDIR, "the file is a folder"),
         [](const fs::path& d) { EXPECT_TRUE(fs::is_directory(fs::symlink_status(d / "f.bin"))); }},
        {"a link to a folder",
         [](const fs::path& d) {
             fs::create_directory(d / "mine");
             fs::create_symlink("mine", d / "f.bin");
         },
         nullptr, false, refused(EISDIR, "the file is a folder"),
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_symlink(d / "f.bin"));
             EXPECT_TRUE(fx::namesIn(d / "mine").empty());
         }},
        // Opened, a pipe waits for a reader; renamed over, it is gone.
        {"a pipe", [](const fs::path& d) { ASSERT_EQ(mkfifo((d / "f.bin").c_str(), 0644), 0); }, nullptr, false,
         refused(EEXIST, "the file is not a regular file"),
         [](const fs::path& d) {
             EXPECT_TRUE(fs::is_fifo(fs::symlink_status(d / "f.bin")));
             EXPECT_EQ(fx::namesIn(d), std::vector<std::string>{"f.bin"});
         }},
        {"a socket", [](const fs::path& d) { makeSocket(d / "f.bin"); }, nullptr, false,
         refused(EEXIST, "the file is not a regular file"),
         [](const fs::path& d) { EXPECT_TRUE(fs::is_socket(fs::symlink_status(d / "f.bin"))); }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir dir;
        k.make(dir.path());
        fx::giveToPlayer(dir.path());
        if (k.lock) k.lock(dir.path());
        const fs::path target = dir.path() / "f.bin";
        const std::string answer =
            k.asPlayer ? fx::asPlayer([&] { return writeAnswer(target, fresh); }) : writeAnswer(target, fresh);
        EXPECT_EQ(answer, std::regex_replace(k.answer, std::regex("DIR"), dir.str()));
        k.after(dir.path());
    }
}

// A link's file is replaced through a temporary file beside that file (a
// rename cannot cross into another file system, and the link's folder may
// not be the player's to write), never beside the link.
TEST(AtomicFile, ALinksFileIsWrittenBesideItself) {
    fx::TempDir dir;
    const fs::path real = dir.write("mine/real.bin", "old");
    fs::create_symlink(real, dir.path() / "f.bin");
    std::vector<std::string> linkFolder, fileFolder;
    mt::setAtomicWriteHookForTests([&](const std::string&) {
        linkFolder = fx::namesIn(dir.path());
        fileFolder = fx::namesIn(real.parent_path());
        return 0;
    });
    const bool written = mt::writeFileAtomic((dir.path() / "f.bin").string(), kBytes);
    mt::setAtomicWriteHookForTests({});
    EXPECT_TRUE(written);
    EXPECT_EQ(linkFolder, (std::vector<std::string>{"f.bin", "mine"}));
    ASSERT_EQ(fileFolder.size(), 2u);
    EXPECT_EQ(fileFolder[0], "real.bin");
    EXPECT_TRUE(isTemporaryOf(fileFolder[1], "real.bin")) << fileFolder[1];
    EXPECT_EQ(fx::readAll(real), kBytes);
}

// A file no one may change, root included (chattr +i, +a): told as such,
// not in the system's words for EPERM, "Operation not permitted", as if the
// player lacked a right.
// Where the file system cannot mark a file, the rename's EPERM is made
// through the test hook, which the words hang on alone.
TEST(AtomicFile, AFileNoOneMayChangeIsToldAsSuch) {
    const std::string unchangeable = refused(EPERM, "the file cannot be changed: it is immutable or append-only");
    struct Case {
        const char* what;
        std::optional<fx::Unchangeable> mark;  // else EPERM from the hook
    };
    const Case cases[] = {
        {"an immutable file", fx::Unchangeable::Immutable},
        {"an append-only file", fx::Unchangeable::AppendOnly},
        {"EPERM at the rename", std::nullopt},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir dir;
        const fs::path target = dir.write("f.bin", "old");
        if (k.mark && !fx::makeUnchangeable(target, *k.mark)) {
            std::printf("[ skipped  ] %s: the file system cannot mark a file so\n", k.what);
            continue;
        }
        if (!k.mark) mt::setAtomicWriteHookForTests([](const std::string&) { return EPERM; });
        const std::string answer = writeAnswer(target, kBytes);
        mt::setAtomicWriteHookForTests({});
        fx::makeChangeable(target);
        EXPECT_EQ(answer, unchangeable);
        EXPECT_EQ(fx::readText(target), "old");
        EXPECT_EQ(fx::namesIn(dir.path()), std::vector<std::string>{"f.bin"});
    }
}

// /dev/stdout and /proc/self/fd/N name a descriptor, whose folder is the
// system's list of descriptors: no temporary file can be made beside it.
// The write said "No such file or directory" of a file that stands (or
// "the file is not a regular file" of a pipe), and no word of why.
TEST(AtomicFile, ADescriptorHasNoFolderForItsTemporaryFile) {
    fx::TempDir dir;
    const fs::path file = dir.write("f", "earlier\n");
    const int fd = open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    int pipeEnds[2];
    ASSERT_EQ(pipe2(pipeEnds, O_CLOEXEC), 0);
    const std::string onFile = std::to_string(fd), onPipe = std::to_string(pipeEnds[1]);
    const int unused = fcntl(0, F_DUPFD, 0);  // a number free once closed again
    ASSERT_GE(unused, 0);
    close(unused);
    for (const std::string& name : {"/dev/fd/" + onFile, "/proc/self/fd/" + onFile, "/dev/fd/" + onPipe,
                                    "/dev/fd/" + std::to_string(unused)}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(writeAnswer(name, kBytes), refused(EINVAL, mt::kNoFolderForTemporary));
        EXPECT_EQ(fx::readText(file), "earlier\n");
        EXPECT_EQ(fx::namesIn(dir.path()), std::vector<std::string>{"f"});
    }
    close(fd);
    close(pipeEnds[0]);
    close(pipeEnds[1]);
}

// A folder marked append-only or immutable takes a new file but lets none
// be renamed or removed: the write's temporary file stayed for good, and
// the words blamed the file.
TEST(AtomicFile, AnUnchangeableFolderIsToldAndKeepsNoTemporaryFile) {
    const fx::Unchangeable marks[] = {fx::Unchangeable::AppendOnly, fx::Unchangeable::Immutable};
    for (const fx::Unchangeable mark : marks) {
        SCOPED_TRACE(mark == fx::Unchangeable::AppendOnly ? "append-only" : "immutable");
        fx::TempDir dir;
        const fs::path target = dir.write("f.bin", "old");
        if (!fx::makeUnchangeable(dir.path(), mark)) GTEST_SKIP() << "the file system cannot mark a folder so";
        const std::string answer = writeAnswer(target, kBytes);
        const std::vector<std::string> names = fx::namesIn(dir.path());
        fx::makeChangeable(dir.path());
        EXPECT_EQ(answer, refused(EPERM, "the folder cannot be changed: it is immutable or append-only"));
        EXPECT_EQ(names, std::vector<std::string>{"f.bin"});
        EXPECT_EQ(fx::readText(target), "old");
    }
}

// A link is followed only in safe steps: from the player's folder, only to
// what is the player's, through root's folders and links at most. Run as
// root (with sudo) in the player's folder, the player's link sent the write
// over a file of root's, which kept root's owner and mode, or made a new
// file in root's folder, and the write removed root's leftovers there. A
// link of root's in the player's folder leads to root's files no more.
TEST(AtomicFile, ALinkIsFollowedOnlyWhereItsMakerCouldWrite) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to write where the player may not";
    const std::string othersLink = refused(EACCES, "the file is a link another user made");
    // Left by a killed write of root's, long ago.
    const std::string leftover = "secret.bin." + std::to_string(INT_MAX) + "-5eed0000-0.tmp";
    struct Case {
        const char* what;
        // In the player's folder P and root's R (root's only, mode 0700):
        // what stands there before P is given to the player, and after.
        std::function<void(const fs::path& p, const fs::path& r)> make;
        std::string answer;
        std::function<void(const fs::path& p, const fs::path& r)> after;
    };
    auto secretKept = [&](const fs::path& p, const fs::path& r) {
        struct stat st {};
        ASSERT_EQ(stat((r / "secret.bin").c_str(), &st), 0);
        EXPECT_EQ(fx::readText(r / "secret.bin"), "root's");
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(fx::namesIn(r), (std::vector<std::string>{"secret.bin", leftover}));
        EXPECT_TRUE(fs::is_symlink(p / "f.bin"));
    };
    auto playersLink = [](const fs::path& link) { fx::giveToPlayer(link, false); };
    auto rootsLink = [](const fs::path& link) { ASSERT_EQ(lchown(link.c_str(), 0, 0), 0); };
    const Case cases[] = {
        {"the player's link to a file of root's",
         [&](const fs::path& p, const fs::path& r) {
             fs::create_symlink(r / "secret.bin", p / "f.bin");
             playersLink(p / "f.bin");
         },
         othersLink, secretKept},
        {"the player's link to nothing in root's folder",
         [&](const fs::path& p, const fs::path& r) {
             fs::create_symlink(r / "new.bin", p / "f.bin");
             playersLink(p / "f.bin");
         },
         othersLink,
         [&](const fs::path& p, const fs::path& r) {
             EXPECT_FALSE(fs::exists(r / "new.bin"));
             secretKept(p, r);
         }},
        {"root's link to the player's link to a file of root's",
         [&](const fs::path& p, const fs::path& r) {
             fs::create_symlink(r / "secret.bin", p / "middle.bin");
             fs::create_symlink("middle.bin", p / "f.bin");
             playersLink(p / "middle.bin");
             rootsLink(p / "f.bin");
         },
         othersLink, secretKept},
        {"root's own link to a file of root's",
         [&](const fs::path& p, const fs::path& r) {
             fs::create_symlink(r / "secret.bin", p / "f.bin");
             rootsLink(p / "f.bin");
         },
         refused(EACCES, "the file stands in another user's folder, and is not theirs"), secretKept},
        {"the player's link to the player's own file",
         [&](const fs::path& p, const fs::path&) {
             fx::writeFile(p / "mine" / "real.bin", fx::bytesOf("old"));
             fs::create_symlink("mine/real.bin", p / "f.bin");
         },
         "written",
         [&](const fs::path& p, const fs::path& r) {
             struct stat file {
             }, folder{};
             ASSERT_EQ(stat((p / "mine" / "real.bin").c_str(), &file), 0);
             ASSERT_EQ(stat(p.c_str(), &folder), 0);
             EXPECT_EQ(fx::readAll(p / "mine" / "real.bin"), kBytes);
             EXPECT_EQ(file.st_uid, folder.st_uid);
             EXPECT_TRUE(fs::is_symlink(p / "f.bin"));
             EXPECT_EQ(fx::readText(r / "secret.bin"), "root's");
         }},
        {"the player's link to nothing in the player's folder",
         [&](const fs::path& p, const fs::path&) {
             fs::create_directories(p / "mine");
             fs::create_symlink("mine/real.bin", p / "f.bin");
         },
         "written",
         [&](const fs::path& p, const fs::path&) {
             struct stat file {
             }, folder{};
             ASSERT_EQ(stat((p / "mine" / "real.bin").c_str(), &file), 0);
             ASSERT_EQ(stat(p.c_str(), &folder), 0);
             EXPECT_EQ(fx::readAll(p / "mine" / "real.bin"), kBytes);
             EXPECT_EQ(file.st_uid, folder.st_uid);  // made in the player's folder: the player's
             EXPECT_EQ(file.st_gid, folder.st_gid);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir players, roots;
        ASSERT_EQ(chmod(roots.str().c_str(), 0700), 0);
        const fs::path secret = roots.write("secret.bin", "root's");
        ASSERT_EQ(chmod(secret.c_str(), 0600), 0);
        roots.write(leftover, "hal");
        backdate(roots.path() / leftover, 3600);
        fx::giveToPlayer(players.path(), false);
        k.make(players.path(), roots.path());
        // What the player made in the folder, as the player (links apart: each row says whose).
        for (const auto& e : fs::directory_iterator(players.path()))
            if (!fs::is_symlink(e.path())) fx::giveToPlayer(e.path());
        EXPECT_EQ(writeAnswer(players.path() / "f.bin", kBytes), k.answer);
        k.after(players.path(), roots.path());
    }
}

// A file replaced whole is never more open than the file it replaces, nor
// a new one than a new file is, on the way or once renamed: a temporary
// file made 0644 and given the private file's 0600 only once its bytes are
// written would let another user who opened it meanwhile read the whole new
// file; one that takes the folder's default ACL, or loses the ACL of the
// file it replaces, or gives the writer's own group the bits of a group it
// could not keep, would end open to users the old file was closed to (or
// closed to those it was shared with). It is its writer's alone from the
// moment it is made; whoever may read it as it is renamed may read the file
// it becomes.
TEST(AtomicFile, TheTemporaryFileIsNoMoreOpenThanTheFileItBecomes) {
    constexpr uid_t kPlayer = 65534, kThird = 4321;
    constexpr gid_t kPlayersGroup = 100;
    // Who writes: this process, or the player (primary group 100) in the
    // folder of a third user, whose 0777 folder and file these are,
    // either in that user's group or not.
    enum class Writer { Self, PlayerInTheGroup, PlayerOutside };
    struct Case {
        const char* what;
        int oldMode;  // the file replaced, -1 none
        mode_t mask;  // the process's
        std::vector<fx::AclEntry> folderDefault, oldAcl;
        Writer writer;
        std::string made, renamed;  // accessOf the temporary file as made, and as renamed
        std::string owner;          // the file's "UID:GID" at the end, for the player's writes
    };
    // The folder's default ACL shares what is made in it with the third user.
    const std::vector<fx::AclEntry> shares = fx::aclOfMode(0750, {fx::aclUser(kThird, 5)});
    const std::string sharedAsMade = "0600 user::rw-,user:4321:r-x,group::r-x,mask::---,other::---";
    const Case cases[] = {
        {"a private file", 0600, 022, {}, {}, Writer::Self, "0600", "0600", ""},
        {"a file its group may read", 0640, 022, {}, {}, Writer::Self, "0600", "0640", ""},
        {"a file anyone may read, under a mask that would close it", 0604, 077, {}, {}, Writer::Self, "0600", "0604",
         ""},
        {"a new file", -1, 022, {}, {}, Writer::Self, "0600", "0644", ""},
        {"a new file under a private mask", -1, 077, {}, {}, Writer::Self, "0600", "0600", ""},
        {"a file without an ACL, in a folder whose default ACL shares what is made there", 0640, 022, shares, {},
         Writer::Self, sharedAsMade, "0640", ""},
        {"a file shared with one more user by an ACL of its own", 0640, 022, {},
         fx::aclOfMode(0600, {fx::aclUser(kThird, 4)}), Writer::Self, "0600",
         "0640 user::rw-,user:4321:r--,group::---,mask::r--,other::---", ""},
        {"a new file in a folder whose default ACL shares it", -1, 022, shares, {}, Writer::Self, sharedAsMade,
         "0640 user::rw-,user:4321:r-x,group::r-x,mask::r--,other::---", ""},
        {"a new file there, the process's mask counting for nothing", -1, 077,
         fx::aclOfMode(0755, {fx::aclUser(kThird, 7)}), {}, Writer::Self,
         "0600 user::rw-,user:4321:rwx,group::r-x,mask::---,other::---",
         "0644 user::rw-,user:4321:rwx,group::r-x,mask::r--,other::r--", ""},
        {"a new file in a folder whose default ACL names no one, the process's mask counting for nothing", -1,
         022, fx::aclOfMode(0700), {}, Writer::Self, "0600", "0600", ""},
        {"the group's file, replaced by a member who may not give it its owner", 0660, 022, {}, {},
         Writer::PlayerInTheGroup, "0600", "0660", "65534:4321"},
        {"a file anyone may write, replaced by one who may give it neither owner nor group", 0666, 022, {}, {},
         Writer::PlayerOutside, "0600", "0606", "65534:100"},
        {"a file of the group's with an ACL of its own, replaced by one outside the group", 0660, 022, {},
         fx::aclOfMode(0660, {fx::aclUser(kPlayer, 6)}), Writer::PlayerOutside, "0600",
         "0660 user::rw-,user:65534:rw-,group::---,mask::rw-,other::---", "65534:100"},
    };
    std::vector<std::string> skipped;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        if (k.writer != Writer::Self && !fx::playerIsAnotherUser()) {
            skipped.push_back(std::string(k.what) + " (needs root, to write as another user)");
            continue;
        }
        fx::TempDir dir;
        const fs::path target = dir.path() / "c0.cmp";
        if (!k.folderDefault.empty() && !fx::writeAcl(dir.path(), k.folderDefault, fx::AclKind::Default)) {
            skipped.push_back(std::string(k.what) + " (the file system keeps no ACLs)");
            continue;
        }
        if (k.oldMode >= 0) {
            fx::writeFile(target, fx::bytesOf("old"));
            // What the folder's default ACL gave it as it was made goes: the row says what it has.
            ASSERT_EQ(removexattr(target.c_str(), "system.posix_acl_access") == 0 || errno == ENODATA ||
                          errno == EOPNOTSUPP,
                      true);
            ASSERT_EQ(chmod(target.c_str(), mode_t(k.oldMode)), 0);
            if (!k.oldAcl.empty() && !fx::writeAcl(target, k.oldAcl)) {
                skipped.push_back(std::string(k.what) + " (the file system keeps no ACLs)");
                continue;
            }
        }
        if (k.writer != Writer::Self) {
            ASSERT_EQ(chown(dir.path().c_str(), kThird, kThird), 0);
            ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
            ASSERT_EQ(chown(target.c_str(), kThird, kThird), 0);
        }
        auto writeAndLook = [&] {
            const mode_t mask = umask(k.mask);
            std::string renamed;
            mt::setAtomicWriteHookForTests([&](const std::string&) {
                for (const std::string& name : fx::namesIn(dir.path()))
                    if (isTemporaryOf(name, "c0.cmp")) renamed = accessOf(dir.path() / name);
                return 0;
            });
            madeWatch() = {true, {}};
            const std::string answer = writeAnswer(target, kBytes);
            const std::vector<std::string> made = madeWatch().made;
            madeWatch() = {};
            mt::setAtomicWriteHookForTests({});
            umask(mask);
            if (answer != "written") return answer;
            std::string seen = "made";
            for (const std::string& m : made) seen += " " + m;
            struct stat st {};
            if (stat(target.c_str(), &st) != 0) return seen + "; the file is gone";
            seen += "; renamed " + renamed + "; ends " + accessOf(target);
            if (k.writer != Writer::Self) seen += " " + std::to_string(st.st_uid) + ":" + std::to_string(st.st_gid);
            return seen;
        };
        const std::string seen = k.writer == Writer::Self ? writeAndLook()
                                 : k.writer == Writer::PlayerInTheGroup
                                     ? fx::asUser(kPlayer, kPlayersGroup, {kThird}, writeAndLook)
                                     : fx::asUser(kPlayer, kPlayersGroup, {}, writeAndLook);
        EXPECT_EQ(seen, "made " + k.made + "; renamed " + k.renamed + "; ends " + k.renamed +
                            (k.owner.empty() ? "" : " " + k.owner));
    }
    if (!skipped.empty()) {
        std::string rows;
        for (const std::string& row : skipped) rows += "\n  " + row;
        GTEST_SKIP() << "rows not run:" << rows;
    }
}

// A file the program makes in another user's folder is theirs, as the
// folder is, and a replaced file keeps its own owner: a run with sudo that
// made the player's first save must not leave it root's at 0644, which
// would refuse every later save of the player's as read-only.
TEST(AtomicFile, ANewFileInAnotherUsersFolderIsTheirs) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to write in another user's folder";
    struct Case {
        const char* what;
        bool playersFolder;  // else root's own
        bool playerWritesAfter;
    };
    const Case cases[] = {
        {"made in the player's folder", true, true},
        {"made in root's own folder", false, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir dir;
        if (k.playersFolder) fx::giveToPlayer(dir.path());
        const fs::path target = dir.path() / "c1.cmp";
        ASSERT_EQ(writeAnswer(target, kBytes), "written");
        struct stat file {
        }, folder{};
        ASSERT_EQ(stat(target.c_str(), &file), 0);
        ASSERT_EQ(stat(dir.path().c_str(), &folder), 0);
        EXPECT_EQ(file.st_uid, folder.st_uid);
        EXPECT_EQ(file.st_gid, folder.st_gid);
        EXPECT_EQ(file.st_uid == 0, !k.playersFolder);
        if (k.playerWritesAfter) {
            const std::vector<uint8_t> next = {4, 5};
            EXPECT_EQ(fx::asPlayer([&] { return writeAnswer(target, next); }), "written");
            EXPECT_EQ(fx::readAll(target), next);
        }
    }
}

}  // namespace
