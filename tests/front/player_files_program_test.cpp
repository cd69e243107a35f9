// The real program run with sudo (as root) among the player's files, and by
// the player after it: it writes only where the player's links may lead,
// and what it makes in the player's folders stays the player's.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/other_user.h"
#include "fixtures/run_program.h"
#include "fixtures/save_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The difficulty screen's first value changed and saved; Enter closes the
// notice of a refused save.
const char* const kDifficultySave = "a@difficulty+0.2,r@difficulty+0.4,s@difficulty+0.6,Enter@difficulty+1.0";

class PlayerFilesProgram : public testing::Test {
   protected:
    void SetUp() override {
        if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to run as root and as the player";
        program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin").string();
        fx::SyntheticGame().writeTo(cwd.path() / "Game");
        fs::create_directories(saves());
        fx::giveToPlayer(cwd.path(), false);
        fx::giveToPlayer(saves());
        // A folder only root may read and write.
        ASSERT_EQ(chmod(roots.str().c_str(), 0700), 0);
    }

    fx::ProgramRun difficultySave(bool asPlayer) {
        const std::vector<std::string> args = {"--data",     (cwd.path() / "Game").string(),
                                               "--screen",   "difficulty",
                                               "--save-dir", saves().string(),
                                               "--keys",     kDifficultySave};
        return asPlayer ? fx::runProgramAsPlayer(program, args, cwd.path(), {}, 180)
                        : fx::runProgram(program, args, cwd.path(), 180);
    }
    fs::path saves() const { return cwd.path() / "saves"; }

    fx::TempDir cwd, roots;
    std::string program;
};

std::vector<uint8_t> savedValues() {
    auto values = fx::SyntheticGame::kDifficulty;
    values[0] = 1;
    return fx::difficultyFile(values);
}

// Root runs the difficulty screen in the player's save folder, where the
// player made mt1.dfr a link to a file only root may read and write: the
// file was replaced by the difficulty values, keeping root's owner and
// mode, and nothing was logged. The player's own link still takes the save.
TEST_F(PlayerFilesProgram, RootSavesThroughThePlayersLinkOnlyWhereThePlayerCouldWrite) {
    const std::vector<uint8_t> old = fx::difficultyFile(fx::SyntheticGame::kDifficulty);
    struct Case {
        const char* what;
        fs::path to;  // where the player's link leads
        bool written;
    };
    const Case cases[] = {
        {"a file only root may read and write", roots.path() / "mt1.dfr", false},
        {"the player's own file", saves() / "mine" / "mt1.dfr", true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fs::remove_all(saves());
        fx::writeFile(saves() / "mine" / "mt1.dfr", old);
        fx::writeFile(roots.path() / "mt1.dfr", old);
        ASSERT_EQ(chmod((roots.path() / "mt1.dfr").c_str(), 0600), 0);
        fs::create_symlink(k.to, saves() / "mt1.dfr");
        fx::giveToPlayer(saves());
        const fx::ProgramRun r = difficultySave(false);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(fs::read_symlink(saves() / "mt1.dfr"), k.to);
        struct stat st {};
        ASSERT_EQ(stat((roots.path() / "mt1.dfr").c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, 0u);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
        EXPECT_EQ(fx::readAll(roots.path() / "mt1.dfr"), old);
        EXPECT_EQ(fx::namesIn(roots.path()), std::vector<std::string>{"mt1.dfr"});
        if (k.written) {
            EXPECT_EQ(fx::readAll(k.to), savedValues());
            EXPECT_EQ(r.err.find("could not save"), std::string::npos) << r.err;
        } else {
            EXPECT_NE(r.err.find("[error] could not save " + (saves() / "mt1.dfr").string() +
                                 ": the file is a link another user made\n"),
                      std::string::npos)
                << r.err;
        }
    }

    // A slot the player made a link to nothing in root's folder: the save
    // made a new file there.
    fs::remove_all(saves());
    fs::create_directories(saves());
    fs::create_symlink(roots.path() / "c0.cmp", saves() / "c0.cmp");
    fx::giveToPlayer(saves());
    const fx::ProgramRun r = fx::runProgram(
        program, {"--data", (cwd.path() / "Game").string(), "--cmp-roundtrip", saves().string()}, cwd.path(), 180);
    EXPECT_NE(r.err.find("[error] could not save " + (saves() / "c0.cmp").string() +
                         ": the file is a link another user made\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(fx::namesIn(roots.path()), std::vector<std::string>{"mt1.dfr"});
    EXPECT_TRUE(fs::is_symlink(saves() / "c0.cmp"));
}

// Root saves where the player has no file yet: the new file was root's, at
// 0644, and every later save of the player's was refused as read-only. It
// is the player's, as the folder is, and the player's next run saves.
TEST_F(PlayerFilesProgram, WhatRootMakesInThePlayersFoldersStaysThePlayers) {
    fx::ProgramRun r = difficultySave(false);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    struct stat st {};
    ASSERT_EQ(stat((saves() / "mt1.dfr").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    fs::remove(saves() / "mt1.dfr");
    fx::writeFile(saves() / "mt1.dfr", fx::difficultyFile(fx::SyntheticGame::kDifficulty));
    fx::giveToPlayer(saves() / "mt1.dfr");
    r = difficultySave(false);  // root again, over the player's file
    ASSERT_EQ(r.exitCode, 0) << r.err;
    r = difficultySave(true);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("could not save"), std::string::npos) << r.err;
    EXPECT_EQ(fx::readAll(saves() / "mt1.dfr"), savedValues());

    // The settings beside the program, after one run of Setup with sudo.
    const fx::ProgramCopy copy(ZV_BINARY);
    fx::SyntheticGame().writeTo(copy.folder() / "Game");
    fx::giveToPlayer(copy.folder(), false);
    const std::vector<std::string> setup = {"--setup-screen", "--keys", "Esc@setup+0.5,Enter"};
    r = copy.run(setup);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(stat((copy.folder() / "zuveride.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    r = copy.runAsPlayer(setup);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("could not save"), std::string::npos) << r.err;
}

// A zuveride.cfg that is a link whose target is gone was taken for a first
// start without a word, and leaving Setup made the file wherever the link
// led. It is told at start, naming the link and what it names, and written
// only under the rule on links: the player's own link makes the player's
// file; run with sudo, the player's link into root's folder is refused.
TEST_F(PlayerFilesProgram, ASettingsLinkWhoseTargetIsGoneIsToldAndFollowedOnlyWhereItsMakerCouldWrite) {
    struct Case {
        const char* what;
        bool intoRootsFolder;
        bool asPlayer;
    };
    const Case cases[] = {
        {"the player's link into the player's folder, run by the player", false, true},
        {"the player's link into root's folder, run with sudo", true, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const fx::ProgramCopy copy(ZV_BINARY);
        fx::SyntheticGame().writeTo(copy.folder() / "Game");
        fs::create_directories(copy.folder() / "mine");
        const fs::path cfg = copy.folder() / "zuveride.cfg";
        const fs::path end = (k.intoRootsFolder ? roots.path() : copy.folder() / "mine") / "zuveride.cfg";
        fs::create_symlink(end, cfg);
        fx::giveToPlayer(copy.folder() / "mine");
        fx::giveToPlayer(cfg, false);
        fx::giveToPlayer(copy.folder(), false);
        const std::vector<std::string> setup = {"--setup-screen", "--keys", "Esc@setup+0.5,Enter"};
        const fx::ProgramRun r = k.asPlayer ? copy.runAsPlayer(setup) : copy.run(setup);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string told = "[warn] could not read " + cfg.string() +
                                 ": the file is a link whose target is gone (" + end.string() +
                                 "); using the default settings\n";
        EXPECT_TRUE(r.err.starts_with(told)) << r.err;
        EXPECT_TRUE(fs::is_symlink(cfg));
        if (k.intoRootsFolder) {
            EXPECT_NE(r.err.find("[error] could not save " + cfg.string() + ": the file is a link another user made\n"),
                      std::string::npos)
                << r.err;
            EXPECT_TRUE(fx::namesIn(roots.path()).empty());
        } else {
            EXPECT_EQ(r.err, told);
            struct stat st {};
            ASSERT_EQ(stat(end.c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 65534u);
        }
    }
}

}  // namespace
