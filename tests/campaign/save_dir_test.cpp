// The save directory: names matched ignoring case, files missing there read
// from the Game folder, every write going there, only regular files read, a
// folder that cannot be searched or a save gone from it failing the read, and
// a folder made when the run starts, never by a write.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "campaign/campaign_file.h"
#include "campaign/config_files.h"
#include "campaign/roster.h"
#include "campaign/save_slots.h"
#include "fixtures/other_user.h"
#include "fixtures/save_files.h"
#include "save_rig.h"

namespace campaigntest {
namespace {

namespace fs = std::filesystem;

using SaveDir = SaveTest;

TEST_F(SaveDir, AFileInAnotherCaseIsReadAndRewrittenInPlace) {
    fx::SlotConfigFixture gameCnf = fx::slotConfigFixture();
    gameCnf.lastSlot = 0;
    fx::writeFile(game() / "s.cnf", fx::slotConfigFile(gameCnf));
    fx::writeFile(saves() / "S.CNF", fx::slotConfigFile(fx::slotConfigFixture()));
    useSaveDir();

    ASSERT_TRUE(mt::game::cfgLoadSCnf(mt::game::slotConfig()));
    EXPECT_EQ(c::lastSlot(), 2);
    ASSERT_TRUE(c::setLastSlot(5));
    EXPECT_EQ(fileNames(saves()), std::vector<std::string>{"S.CNF"});
    EXPECT_EQ(fx::readAll(saves() / "S.CNF")[3], 5);
    EXPECT_EQ(fx::readAll(game() / "s.cnf"), fx::slotConfigFile(gameCnf));
}

TEST_F(SaveDir, AFileMissingThereIsReadFromTheGameFolderThenWrittenThere) {
    const auto original = fx::difficultyFile({3, 1, 4, 1, 5, 9, 2, 6});
    fx::writeFile(game() / "mt1.dfr", original);
    fs::create_directories(saves());
    useSaveDir();

    ASSERT_TRUE(mt::game::cfgLoadDifficulty());
    EXPECT_EQ(mt::game::difficulty().values, (std::array<int16_t, 8>{3, 1, 4, 1, 5, 9, 2, 6}));
    mt::game::difficulty().values[7] = -7;
    ASSERT_TRUE(mt::game::cfgSaveDifficulty());
    EXPECT_EQ(fx::readAll(saves() / "mt1.dfr"), fx::difficultyFile({3, 1, 4, 1, 5, 9, 2, -7}));
    EXPECT_EQ(fx::readAll(game() / "mt1.dfr"), original);
    ASSERT_TRUE(mt::game::cfgLoadDifficulty());  // now the save directory's
    EXPECT_EQ(mt::game::difficulty().values[7], -7);
}

// A save is read no further than a byte past the largest file of its
// format, in either folder: a sparse c0.cmp of 40 GB must not hold the
// program reading. The file's own size comes back for the words that say
// by how much it is longer.
TEST_F(SaveDir, ASaveIsReadNoFurtherThanAByteBeyondItsFormat) {
    const std::vector<uint8_t> list = fx::slotConfigFile(fx::slotConfigFixture());
    struct Case {
        const char* what;
        bool inSaveDir;
        uint64_t size;
    };
    const Case cases[] = {
        {"a sparse file of 3 GiB in the save folder", true, uint64_t(3) << 30},
        {"a sparse file of 3 GiB in the Game folder", false, uint64_t(3) << 30},
        {"a byte longer", true, list.size() + 1},
        {"a whole file", true, list.size()},
        {"a file cut short", false, 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fs::remove_all(saves());
        fs::create_directories(saves());
        fs::remove(game() / "s.cnf");
        const fs::path file = (k.inSaveDir ? saves() : game()) / "s.cnf";
        fx::writeFile(file, list);
        fs::resize_file(file, k.size);
        useSaveDir();
        std::vector<uint8_t> out;
        uint64_t size = 0;
        mt::game::SaveReadFault why;
        ASSERT_TRUE(mt::game::saveFileRead("s.cnf", list.size(), out, size, why)) << why.logged();
        EXPECT_EQ(size, k.size);
        std::vector<uint8_t> held = list;
        held.resize(std::min<uint64_t>(k.size, list.size() + 1), 0);
        EXPECT_EQ(out, held);
    }
}

// The save folder is made when the run starts, never by a write: a missing
// one fails the save, logged with the file and told with the reason, and
// stays missing.
TEST_F(SaveDir, AMissingFolderIsMadeWhenTheRunStartsNeverByAWrite) {
    const fs::path deep = saves() / "a" / "b";
    mt::game::setSaveDir(deep.string());
    c::rosterNew(0);
    std::vector<uint8_t> out;
    mt::game::SaveReadFault why;
    uint64_t size = 0;
    EXPECT_FALSE(mt::game::saveFileRead("c1.cmp", mt::game::kCampaignFileMaxSize, out, size, why));
    EXPECT_EQ(why.reason, "the save folder is missing");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c::save(1));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[error] could not save " + (deep / "c1.cmp").string() + ": the save folder is missing\n");
    EXPECT_EQ(mt::game::lastSaveFailure().file, "c1.cmp");
    EXPECT_EQ(mt::game::lastSaveFailure().reason, "the save folder is missing");
    EXPECT_FALSE(c::slotUsed(1));
    EXPECT_FALSE(fs::exists(saves()));
    // As a run starts with it.
    ASSERT_EQ(mt::game::saveDirProblem(deep.string()), "");
    ASSERT_TRUE(c::save(1));
    EXPECT_EQ(fx::readAll(deep / "c1.cmp").size(), 332u + 24 * 24);
}

// A save folder the run makes inside another user's folder is theirs, as a
// file the writer makes there is: made by a run with sudo in the player's
// folder, a folder of root's would fail every save of the player's next run.
TEST_F(SaveDir, AFolderMadeInAnotherUsersFolderIsTheirs) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to make a folder in another user's";
    const fs::path players = saves().parent_path();
    fx::giveToPlayer(players, false);
    const fs::path deep = saves() / "a" / "b";
    ASSERT_EQ(mt::game::saveDirProblem(deep.string() + "/"), "");
    struct stat parent {};
    ASSERT_EQ(stat(players.c_str(), &parent), 0);
    for (const fs::path& made : {saves(), saves() / "a", deep}) {
        SCOPED_TRACE(made.string());
        struct stat st {};
        ASSERT_EQ(stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, parent.st_uid);
        EXPECT_EQ(st.st_gid, parent.st_gid);
    }
    mt::game::setSaveDir(deep.string());
    const std::string answer = fx::asPlayer([] {
        return mt::game::saveFileWrite("c1.cmp", {1, 2, 3}) ? std::string("saved") : mt::game::lastSaveFailure().reason;
    });
    EXPECT_EQ(answer, "saved");
}

// A save folder removed during a run is not made again by the next save:
// that save fails, and so does every read after it, where the Game folder's
// older copies would otherwise come back as the player's. The autosave that
// was not written is the campaign the flow reads back.
TEST_F(SaveDir, AFolderRemovedDuringTheRunStaysMissing) {
    fx::writeFile(game() / "c0.cmp", fx::campaignFile(fx::campaignFixture(0, 5)));
    fx::writeFile(game() / "c8.cmp", fx::campaignFile(fx::campaignFixture(8, 6)));
    fs::create_directories(saves());
    useSaveDir();
    fx::writeFile(saves() / "c0.cmp", fx::campaignFile(fx::campaignFixture(0, 3)));
    ASSERT_TRUE(c::load(0));
    ASSERT_TRUE(c::saveAutosave());
    fs::remove_all(saves());

    c::header().score = 4242;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(c::saveAutosave());
    EXPECT_FALSE(c::setLastSlot(0));
    EXPECT_FALSE(c::load(0));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(fs::exists(saves()));
    EXPECT_EQ(err, "[error] could not save " + (saves() / "c8.cmp").string() +
                       ": the save folder is missing\n[error] could not save " + (saves() / "s.cnf").string() +
                       ": the save folder is missing\n[error] could not load c0.cmp: the save folder is missing (" +
                       saves().string() + ")\n");
    EXPECT_EQ(c::header().score, 4242);
    ASSERT_TRUE(c::loadAutosave());
    EXPECT_EQ(c::header().score, 4242);
    EXPECT_EQ(c::roster().size(), 3u);
}

// A save the run found in its save folder, or wrote there, is the player's
// latest: gone from the folder, the read fails rather than hand out the
// Game folder's older copy. A folder named anew (the next run) reads the
// Game folder's copy of a file it lacks, as on a first run.
TEST_F(SaveDir, ASaveGoneFromTheFolderIsNotStoodInForByTheGameFolder) {
    struct Case {
        const char* name;
        bool written;  // by this run, else found there by a read
    };
    const Case cases[] = {{"found there", false}, {"written there", true}};
    const auto gameCopy = fx::campaignFile(fx::campaignFixture(3, 5));
    fx::writeFile(game() / "c3.cmp", gameCopy);
    fx::writeFile(game() / "s.cnf", fx::slotConfigFile(fx::slotConfigFixture()));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(saves());
        fs::create_directories(saves());
        useSaveDir();
        if (k.written) {
            c::rosterNew(0);
            ASSERT_TRUE(c::save(3));
            ASSERT_TRUE(c::setLastSlot(3));
        } else {
            fx::writeFile(saves() / "C3.CMP", fx::campaignFile(fx::campaignFixture(3, 2)));
            fx::writeFile(saves() / "s.cnf", fx::slotConfigFile(fx::slotConfigFixture()));
            ASSERT_TRUE(c::load(3));
            ASSERT_TRUE(mt::game::cfgLoadSCnf(mt::game::slotConfig()));
        }
        for (const auto& e : fs::directory_iterator(saves())) fs::remove(e.path());
        c::header().score = 4242;
        const size_t roster = c::roster().size();

        testing::internal::CaptureStderr();
        EXPECT_FALSE(c::load(3));
        EXPECT_FALSE(mt::game::cfgLoadSCnf(mt::game::slotConfig()));
        const std::string err = testing::internal::GetCapturedStderr();
        const std::string gone = "the file is missing from the save folder";
        // One line a failure. Nothing stands under s.cnf's name: the next
        // save may write it again.
        EXPECT_EQ(err, "[error] could not load c3.cmp: " + gone + " (" + saves().string() +
                           ")\n[error] could not read s.cnf in the save folder: " + gone + " (" + saves().string() +
                           ")\n");
        EXPECT_FALSE(mt::game::slotConfig().read.unreadable);
        EXPECT_EQ(c::lastLoadFailure().reason, gone);
        EXPECT_EQ(mt::game::saveFileReadProblem("c3.cmp"), gone);
        EXPECT_EQ(c::header().score, 4242);
        EXPECT_EQ(c::roster().size(), roster);

        useSaveDir();
        ASSERT_TRUE(c::load(3));
        EXPECT_EQ(c::roster().size(), 5u);
    }
}

// What stands under a save's name that is no regular file (a folder, a
// pipe, a socket) is never read (a pipe would block the read for ever) and
// never taken for a missing file: the read fails, logged with what stands
// there, and the player is told what it is; the Game folder's copy does not
// stand in for it. In the save folder and in the Game folder alike, for
// every save file. A save replaces none of them (a pipe must not become a
// file), and says what stands there.
TEST_F(SaveDir, WhatIsNoRegularFileIsToldAsWhatItIs) {
    struct Case {
        const char* name;
        bool inSaveDir;
        std::function<void(const fs::path&)> make;
        std::string what;
    };
    const auto folder = [](const fs::path& p) { fs::create_directories(p / "keep"); };
    const auto pipe = [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); };
    const auto socket = [](const fs::path& p) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(fd, 0);
        sockaddr_un at{};
        at.sun_family = AF_UNIX;
        ASSERT_LT(p.string().size(), sizeof at.sun_path);
        std::strcpy(at.sun_path, p.c_str());
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at), 0);
        ::close(fd);
    };
    const Case cases[] = {
        {"a folder in the save folder", true, folder, "is a folder"},
        {"a pipe in the save folder", true, pipe, "is not a regular file"},
        {"a socket in the save folder", true, socket, "is not a regular file"},
        {"a folder in the Game folder", false, folder, "is a folder"},
        {"a pipe in the Game folder", false, pipe, "is not a regular file"},
        {"a socket in the Game folder", false, socket, "is not a regular file"},
    };
    const char* const names[] = {"c0.cmp", "s.cnf", "mt1.dfr"};
    const std::vector<uint8_t> saved[] = {fx::campaignFile(fx::campaignFixture(0, 3)),
                                          fx::slotConfigFile(fx::slotConfigFixture()),
                                          fx::difficultyFile({3, 1, 4, 1, 5, 9, 2, 6})};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(saves());
        fs::create_directories(saves());
        mt::game::setSaveDir(k.inSaveDir ? saves().string() : "");
        const fs::path where = k.inSaveDir ? saves() : game();
        for (size_t i = 0; i < 3; ++i) {
            fs::remove_all(game() / names[i]);
            // Under the save folder's entry, the Game folder's copy is
            // hidden all the same.
            if (k.inSaveDir) fx::writeFile(game() / names[i], saved[i]);
            k.make(where / names[i]);
        }
        const fs::file_type entryType = fs::symlink_status(where / "c0.cmp").type();
        c::rosterNew(0);
        c::header().score = 4242;
        mt::game::slotConfig().lastSlot = 4;

        const auto start = std::chrono::steady_clock::now();
        testing::internal::CaptureStderr();
        EXPECT_FALSE(c::load(0));
        EXPECT_FALSE(mt::game::cfgLoadSCnf(mt::game::slotConfig()));
        EXPECT_FALSE(mt::game::cfgLoadDifficulty());
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
        const std::string at = where.string() + "/";
        // One line a failure, naming what stands there.
        EXPECT_EQ(err, "[error] could not load c0.cmp: the file " + k.what + " (" + at +
                           "c0.cmp)\n[error] could not read s.cnf in the " + (k.inSaveDir ? "save" : "Game") +
                           " folder: the file " + k.what + " (" + at +
                           "s.cnf); the slots it lists are not known this run, each slot with a campaign file counts "
                           "as used, and no save writes over it\n"
                           "[error] could not read mt1.dfr in the " +
                           (k.inSaveDir ? "save" : "Game") + " folder: the file " + k.what + " (" + at +
                           "mt1.dfr); the difficulty keeps its values, and no save writes over it\n");
        for (const char* name : names) EXPECT_EQ(mt::game::saveFileReadProblem(name), "the file " + k.what) << name;
        EXPECT_EQ(c::lastLoadFailure().reason, "the file " + k.what);
        EXPECT_EQ(c::header().score, 4242);
        EXPECT_EQ(c::roster().size(), 24u);
        EXPECT_EQ(mt::game::difficulty().values, mt::game::DifficultyOptions{}.values);

        testing::internal::CaptureStderr();
        const bool written = c::save(0);
        const std::string saveErr = testing::internal::GetCapturedStderr();
        EXPECT_FALSE(written);
        EXPECT_EQ(saveErr, "[error] could not save " + at + "c0.cmp: the file " + k.what + "\n");
        EXPECT_EQ(fs::symlink_status(where / "c0.cmp").type(), entryType);
        for (const char* name : names) fs::remove_all(where / name);
    }
}

// A save folder that can no longer be searched during a run (removed,
// replaced by a file, not listable) never hands the Game folder's older
// copies out as the player's files: the read fails, logged with why, and the
// campaign stays as it was. A slot's failure names the reason the player is
// told; "s.cnf" and "mt1.dfr" fail as any read of them that found nothing.
TEST_F(SaveDir, AFolderThatCannotBeSearchedFailsTheReadInsteadOfTheGameFolder) {
    struct Case {
        const char* name;
        std::function<void()> spoil;  // what happens to the save folder
        std::string problem;          // how the log says it
    };
    const Case cases[] = {
        {"removed", [this] { fs::remove_all(saves()); }, "is missing"},
        {"replaced by a file",
         [this] {
             fs::remove_all(saves());
             fx::writeFile(saves(), std::vector<uint8_t>{1});
         },
         "is not a folder"},
        // Root lists any folder: the row holds where permissions count.
        {"not listable", [this] { fs::permissions(saves(), fs::perms::owner_write | fs::perms::owner_exec); },
         "cannot be listed (Permission denied)"},
    };
    const auto gameCopy = fx::campaignFile(fx::campaignFixture(3, 5));
    fx::writeFile(game() / "c3.cmp", gameCopy);
    fx::writeFile(game() / "s.cnf", fx::slotConfigFile(fx::slotConfigFixture()));
    fx::writeFile(game() / "mt1.dfr", fx::difficultyFile({3, 1, 4, 1, 5, 9, 2, 6}));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        if (k.problem.rfind("cannot be listed", 0) == 0 && geteuid() == 0) continue;
        fs::remove_all(saves());
        fs::create_directories(saves());
        useSaveDir();
        c::rosterNew(0);
        c::header().score = 4242;
        c::header().slot = 3;
        k.spoil();

        testing::internal::CaptureStderr();
        EXPECT_FALSE(c::load(3));
        EXPECT_FALSE(mt::game::cfgLoadSCnf(mt::game::slotConfig()));
        EXPECT_FALSE(mt::game::cfgLoadDifficulty());
        const std::string err = testing::internal::GetCapturedStderr();
        std::error_code ec;  // the folder listable again, where it is one
        fs::permissions(saves(), fs::perms::owner_all, fs::perm_options::add, ec);
        const std::string folder = "the save folder " + k.problem + " (" + saves().string() + ")\n";
        EXPECT_EQ(err, "[error] could not load c3.cmp: " + folder +
                           "[error] could not read s.cnf in the save folder: " + folder +
                           "[error] could not read mt1.dfr in the save folder: " + folder);
        EXPECT_EQ(c::lastLoadFailure().file, "c3.cmp");
        EXPECT_EQ(c::lastLoadFailure().reason, "the save folder " + k.problem);
        EXPECT_EQ(c::header().score, 4242);
        EXPECT_EQ(c::roster().size(), 24u);
        EXPECT_EQ(mt::game::slotConfig().lastSlot, mt::game::kNoSlot);
        EXPECT_EQ(mt::game::difficulty().values, mt::game::DifficultyOptions{}.values);
    }
    // Readable again, the folder without the file hands out the Game
    // folder's copy as before.
    fs::remove_all(saves());
    fs::create_directories(saves());
    ASSERT_TRUE(c::load(3));
    EXPECT_EQ(c::roster().size(), 5u);
}

TEST_F(SaveDir, NamesThatAreNotBareNeverLeaveTheFolder) {
    fs::create_directories(saves() / "sub");
    fx::writeFile(saves().parent_path() / "outside", std::vector<uint8_t>{7});
    for (bool inSaveDir : {false, true}) {
        if (inSaveDir) useSaveDir();
        for (const std::string name : {"../outside", "sub/x", "sub\\x", "..", "/tmp/x"}) {
            SCOPED_TRACE(name);
            std::vector<uint8_t> out;
            mt::game::SaveReadFault why;
            testing::internal::CaptureStderr();
            uint64_t size = 0;
            EXPECT_FALSE(mt::game::saveFileRead(name, mt::game::kCampaignFileMaxSize, out, size, why));
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // reads stay quiet
            EXPECT_EQ(why.reason, "not a plain file name");
            testing::internal::CaptureStderr();
            EXPECT_FALSE(mt::game::saveFileWrite(name, {1}));
            EXPECT_EQ(testing::internal::GetCapturedStderr(),
                      "[error] could not save " + name + ": not a plain file name\n");
        }
    }
    EXPECT_EQ(fx::readAll(saves().parent_path() / "outside"), std::vector<uint8_t>{7});
    EXPECT_EQ(fileNames(saves() / "sub"), std::vector<std::string>{});
}

TEST_F(SaveDir, TheEnvironmentNamesItOnFirstUse) {
    const char* before = std::getenv("ZUVERIDE_SAVE_DIR");
    const std::string kept = before ? before : "";
    setenv("ZUVERIDE_SAVE_DIR", saves().c_str(), 1);
    mt::game::saveDirReset();
    EXPECT_EQ(mt::game::saveDir(), saves().string());
    mt::game::setSaveDir("elsewhere");  // a developer command's choice wins
    EXPECT_EQ(mt::game::saveDir(), "elsewhere");
    unsetenv("ZUVERIDE_SAVE_DIR");
    mt::game::saveDirReset();
    EXPECT_EQ(mt::game::saveDir(), "");
    if (before) setenv("ZUVERIDE_SAVE_DIR", kept.c_str(), 1);
    mt::game::setSaveDir("");
}

}  // namespace
}  // namespace campaigntest
