// A save written where the player keeps something of their own under its
// name: a file the player made read-only stays as it is and the save fails,
// told in one error line; a link into the player's own folder is written
// through and stays a link. Saves replaced both with a plain file.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "campaign/campaign_file.h"
#include "campaign/config_files.h"
#include "campaign/save_dir.h"
#include "fixtures/other_user.h"
#include "fixtures/save_files.h"
#include "fixtures/temp_dir.h"
#include "platform/base/atomic_file.h"
#include "save_rig.h"

namespace campaigntest {
namespace {

namespace fs = std::filesystem;

using SaveWriteTarget = SaveTest;

TEST_F(SaveWriteTarget, AReadOnlySaveStaysAndALinkIsWrittenThrough) {
    const std::vector<uint8_t> old = fx::difficultyFile({1, 1, 1, 1, 1, 1, 1, 1});
    mt::game::difficulty() = mt::game::DifficultyOptions{};
    mt::game::difficulty().values = {3, 3, 3, 3, 2, 2, 2, 2};
    std::vector<uint8_t> fresh;
    mt::game::serializeDifficulty(mt::game::difficulty(), fresh);
    struct Case {
        const char* what;
        bool saveDir;   // the save folder, else the Game folder
        const char* name;
        bool link;      // else a read-only file
        std::function<bool()> write;
    };
    const auto difficulty = [] { return mt::game::cfgSaveDifficulty(); };
    const auto slot = [&fresh] { return mt::game::saveFileWrite("c3.cmp", fresh); };
    const Case cases[] = {
        {"a read-only mt1.dfr in the Game folder", false, "mt1.dfr", false, difficulty},
        {"a read-only slot in the save folder", true, "c3.cmp", false, slot},
        {"mt1.dfr a link in the Game folder", false, "mt1.dfr", true, difficulty},
        {"a slot a link in the save folder", true, "c3.cmp", true, slot},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir mine;  // the player's own folder, elsewhere
        mt::game::setSaveDir(k.saveDir ? saves().string() : "");
        fs::create_directories(saves());
        const fs::path folder = k.saveDir ? saves() : game();
        const fs::path under = folder / k.name;
        fs::remove(under);
        const fs::path file = k.link ? mine.path() / k.name : under;
        fx::writeFile(file, old);
        if (k.link) {
            fs::create_symlink(file, under);
        } else {
            fx::makeReadOnly(file);
        }
        testing::internal::CaptureStderr();
        const bool written = k.write();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, k.link);
        if (k.link) {
            EXPECT_EQ(err, "");
            EXPECT_TRUE(fs::is_symlink(under));
            EXPECT_EQ(fs::read_symlink(under), file);
            EXPECT_EQ(fx::readAll(file), fresh);
            EXPECT_EQ(fx::namesIn(mine.path()), std::vector<std::string>{k.name});
        } else {
            EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
            EXPECT_NE(err.find("[error] could not save " + under.string() + ": "), std::string::npos) << err;
            EXPECT_EQ(fx::readAll(under), old);
            struct stat st {};
            ASSERT_EQ(lstat(under.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, 0444u);
            EXPECT_EQ(mt::game::lastSaveFailure().file, k.name);
            EXPECT_EQ(mt::game::lastSaveFailure().reason, "the file is read-only");
        }
        fs::remove(under);
    }
}

// A save's name that is a link whose target's folder is gone: its load says
// "the file is a link whose target is gone", and its save says the same,
// not "No such file or directory"; the link stays.
TEST_F(SaveWriteTarget, ASaveOverALinkWhoseTargetIsGoneSaysSoAsItsLoadDoes) {
    struct Case {
        const char* what;
        bool saveDir;  // the save folder, else the Game folder
        const char* name;
    };
    const Case cases[] = {
        {"a campaign slot in the save folder", true, "c3.cmp"},
        {"the autosave in the save folder", true, "c8.cmp"},
        {"a campaign slot in the Game folder", false, "c3.cmp"},
    };
    const std::string gone = "the file is a link whose target is gone";
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fs::remove_all(saves());
        fs::create_directories(saves());
        mt::game::setSaveDir(k.saveDir ? saves().string() : "");
        const fs::path folder = k.saveDir ? saves() : game();
        fs::remove(folder / k.name);
        fs::create_symlink(folder / "old" / k.name, folder / k.name);
        EXPECT_EQ(mt::game::saveFileReadProblem(k.name), gone);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(mt::game::saveFileWrite(k.name, {1, 2, 3}));
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "[error] could not save " + (folder / k.name).string() + ": " + gone + "\n");
        EXPECT_EQ(mt::game::lastSaveFailure().reason, gone);
        EXPECT_TRUE(fs::is_symlink(folder / k.name));
        fs::remove(folder / k.name);
    }
}

// Run as root (with sudo) in the player's save folder: the player's link,
// to a file of root's or to nothing in root's folder, must not send the
// save there: the save is refused and told, and both stay as they were. A
// save the run makes in the player's folder (a first slot, a first mt1.dfr)
// is the player's, or every later save of the player's would be refused as
// read-only.
TEST_F(SaveWriteTarget, RootWritesOnlyWhereThePlayersLinkMayLeadAndLeavesThePlayersFilesTheirs) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to write where the player may not";
    const std::vector<uint8_t> fresh = fx::difficultyFile({3, 3, 3, 3, 2, 2, 2, 2});
    struct Case {
        const char* what;
        const char* link;  // the save's name a link of the player's to this in root's folder; null: none
        bool written;
    };
    const Case cases[] = {
        {"a link of the player's to a file of root's", "secret.cmp", false},
        {"a link of the player's to nothing in root's folder", "new.cmp", false},
        {"nothing under the name", nullptr, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir roots;
        ASSERT_EQ(chmod(roots.str().c_str(), 0700), 0);
        roots.write("secret.cmp", "root's");
        fs::remove_all(saves());
        fs::create_directories(saves());
        fx::giveToPlayer(saves().parent_path(), false);
        fx::giveToPlayer(saves());
        useSaveDir();
        const fs::path under = saves() / "c3.cmp";
        if (k.link) {
            fs::create_symlink(roots.path() / k.link, under);
            fx::giveToPlayer(under, false);
        }
        testing::internal::CaptureStderr();
        const bool written = mt::game::saveFileWrite("c3.cmp", fresh);
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(written, k.written);
        EXPECT_EQ(fx::readText(roots.path() / "secret.cmp"), "root's");
        EXPECT_EQ(fx::namesIn(roots.path()), std::vector<std::string>{"secret.cmp"});
        if (!k.written) {
            EXPECT_EQ(err, "[error] could not save " + under.string() + ": the file is a link another user made\n");
            EXPECT_EQ(mt::game::lastSaveFailure().reason, "the file is a link another user made");
            EXPECT_TRUE(fs::is_symlink(under));
            continue;
        }
        EXPECT_EQ(err, "");
        struct stat file {
        }, folder{};
        ASSERT_EQ(stat(under.c_str(), &file), 0);
        ASSERT_EQ(stat(saves().c_str(), &folder), 0);
        EXPECT_EQ(file.st_uid, folder.st_uid);
        EXPECT_EQ(file.st_gid, folder.st_gid);
        // The player's next save replaces it.
        const std::string next = fx::asPlayer([] {
            return mt::game::saveFileWrite("c3.cmp", {1, 2}) ? std::string("saved")
                                                             : mt::game::lastSaveFailure().reason;
        });
        EXPECT_EQ(next, "saved");
    }
}

// A look at what stands under a save's name must not tell, through the
// player's links, what the player may not see: run as root, a link of the
// player's to a folder or a pipe of root's, or one in another case, is not
// told as "the file is a folder" or "not a regular file", nor found by a
// listing by path. The look goes as far as the read would: the link is
// refused, named in the detail.
TEST_F(SaveWriteTarget, ALookAtASaveGoesNoFurtherThanItsReadWould) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to look where the player may not";
    fx::TempDir roots;
    ASSERT_EQ(chmod(roots.str().c_str(), 0700), 0);
    fs::create_directories(roots.path() / "sub");
    ASSERT_EQ(mkfifo((roots.path() / "pipe").c_str(), 0600), 0);
    struct Case {
        const char* what;
        const char* name;  // under which the player's link stands
        const char* to;    // in root's folder
    };
    const Case cases[] = {
        {"a link to a folder of root's", "c0.cmp", "sub"},
        {"a link to a pipe of root's", "c0.cmp", "pipe"},
        {"a link to a folder of root's, in another case", "C0.CMP", "sub"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fs::remove_all(saves());
        fs::create_directories(saves());
        fs::create_symlink(roots.path() / k.to, saves() / k.name);
        fx::giveToPlayer(saves().parent_path(), false);
        fx::giveToPlayer(saves());
        useSaveDir();
        std::vector<uint8_t> read;
        mt::game::SaveReadFault fault;
        uint64_t size = 0;
        EXPECT_FALSE(mt::game::saveFileRead("c0.cmp", mt::game::kCampaignFileMaxSize, read, size, fault));
        EXPECT_EQ(fault.reason, "the file cannot be read");
        EXPECT_EQ(fault.detail, (saves() / k.name).string() + ": the file is a link another user made");
    }
}

// The save folder the run started with, swapped by the player for a link
// to root's folder while root plays: the next save replaced root's file.
// The save under way when the swap comes lands in the folder it found; the
// next one walks the path again, meets the link and is refused, naming it,
// and a read through it is refused the same way.
TEST_F(SaveWriteTarget, ASaveFolderSwappedForALinkDuringTheRunIsMetAtTheNextSave) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to write where the player may not";
    const std::vector<uint8_t> fresh = fx::difficultyFile({3, 3, 3, 3, 2, 2, 2, 2});
    fx::TempDir roots;
    ASSERT_EQ(chmod(roots.str().c_str(), 0700), 0);
    roots.write("mt1.dfr", "root's");
    ASSERT_EQ(chmod((roots.path() / "mt1.dfr").c_str(), 0600), 0);
    fs::remove_all(saves());
    fs::create_directories(saves());
    fx::giveToPlayer(saves().parent_path(), false);
    fx::giveToPlayer(saves());
    useSaveDir();
    const fs::path moved = saves().string() + ".old";
    mt::setAtomicWriteHookForTests([&](const std::string&) {
        fs::rename(saves(), moved);
        fs::create_symlink(roots.path(), saves());
        fx::giveToPlayer(saves(), false);
        return 0;
    });
    const bool first = mt::game::saveFileWrite("mt1.dfr", fresh);
    mt::setAtomicWriteHookForTests({});
    EXPECT_TRUE(first);
    EXPECT_EQ(fx::readAll(moved / "mt1.dfr"), fresh);
    testing::internal::CaptureStderr();
    const bool second = mt::game::saveFileWrite("mt1.dfr", fresh);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(second);
    const std::string told = "the folder " + saves().string() + " is a link another user made";
    EXPECT_EQ(err, "[error] could not save " + (saves() / "mt1.dfr").string() + ": " + told + "\n");
    std::vector<uint8_t> read;
    mt::game::SaveReadFault fault;
    uint64_t size = 0;
    EXPECT_FALSE(mt::game::saveFileRead("mt1.dfr", mt::game::kDifficultyFileSize, read, size, fault));
    EXPECT_EQ(fault.reason, told);
    EXPECT_EQ(fx::readText(roots.path() / "mt1.dfr"), "root's");
    EXPECT_EQ(fx::namesIn(roots.path()), std::vector<std::string>{"mt1.dfr"});
    fs::remove(saves());
}

}  // namespace
}  // namespace campaigntest
