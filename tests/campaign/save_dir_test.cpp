// The save directory: names matched ignoring case, files missing there read
// from the Game folder, every write going there, only regular files read, and
// a folder that cannot be searched failing the read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "campaign/config_files.h"
#include "campaign/roster.h"
#include "campaign/save_slots.h"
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

TEST_F(SaveDir, AMissingDirectoryIsCreatedWithItsParentsAtTheFirstWrite) {
    const fs::path deep = saves() / "a" / "b";
    mt::game::setSaveDir(deep.string());
    c::rosterNew(0);
    std::vector<uint8_t> out;
    EXPECT_FALSE(mt::game::saveFileRead("c1.cmp", out));
    EXPECT_FALSE(fs::exists(saves()));  // reading creates nothing
    ASSERT_TRUE(c::save(1));
    EXPECT_EQ(fx::readAll(deep / "c1.cmp").size(), 332u + 24 * 24);
}

// A pipe under a save's name would block a read for ever: it counts as
// missing, and a save replaces it with a file.
TEST_F(SaveDir, APipeIsNeverRead) {
    fs::create_directories(saves());
    ASSERT_EQ(mkfifo((saves() / "c0.cmp").c_str(), 0644), 0);
    useSaveDir();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(c::load(0));
    fx::writeFile(game() / "c0.cmp", fx::campaignFile(fx::campaignFixture(0, 3)));
    ASSERT_TRUE(c::load(0));
    EXPECT_EQ(c::roster().size(), 3u);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));

    ASSERT_TRUE(c::save(0));
    EXPECT_TRUE(fs::is_regular_file(saves() / "c0.cmp"));
    EXPECT_EQ(fx::readAll(saves() / "c0.cmp"), fx::readAll(game() / "c0.cmp"));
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
        const std::string folder = "the save folder " + saves().string() + " " + k.problem;
        EXPECT_EQ(err, "[error] could not read c3.cmp: " + folder +
                           "\n[error] could not load c3.cmp: the save folder " + k.problem +
                           "\n[error] could not read s.cnf: " + folder + "\n[error] could not read mt1.dfr: " + folder +
                           "\n");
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
            testing::internal::CaptureStderr();
            EXPECT_FALSE(mt::game::saveFileRead(name, out));
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");  // reads stay quiet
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
