// The real program run with sudo (as root) among the player's files, and by
// the player after it: it writes only where the player's links may lead,
// and what it makes in the player's folders stays the player's.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/byte_writer.h"
#include "fixtures/other_user.h"
#include "fixtures/posix_acl.h"
#include "fixtures/run_program.h"
#include "fixtures/save_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// The difficulty screen's first value changed and saved; Enter closes the
// notice of a refused save, once the notice takes it: on a busy machine an
// Enter due at a moment of the screen's may come due while the notice is
// first drawn, a pass that drops it, and the notice waited for ever.
const char* const kDifficultySave = "a@difficulty+0.2,r@difficulty+0.4,s@difficulty+0.6,Enter@prompt+0";
// The same after Enter closed the notice of a file that could not be read.
const char* const kDifficultySaveAfterNotice =
    "Enter@prompt+0,a@difficulty+0.4,r@difficulty+0.6,s@difficulty+0.8,Enter@prompt+0";

class PlayerFilesProgram : public testing::Test {
   protected:
    void SetUp() override {
        if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to run as root and as the player";
        program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin").string();
        fx::SyntheticGame().writeTo(cwd.path() / "Game");
        fs::create_directories(saves());
        fx::giveToPlayer(cwd.path(), false);
        // The program's folder is the player's too, as a copy the player
        // made: root's folder in the player's is one a run with sudo reads
        // no settings in.
        fx::giveToPlayer(cwd.path() / "bin", false);
        // The player's copy of the game: root's folder in the player's
        // would be one a run with sudo reads no save of.
        fx::giveToPlayer(cwd.path() / "Game");
        fx::giveToPlayer(saves());
        // A folder only root may read and write.
        ASSERT_EQ(chmod(roots.str().c_str(), 0700), 0);
    }

    fx::ProgramRun difficultySave(bool asPlayer, const char* keys = kDifficultySave) {
        const std::vector<std::string> args = {"--data",     (cwd.path() / "Game").string(),
                                               "--screen",   "difficulty",
                                               "--save-dir", saves().string(),
                                               "--keys",     keys};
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
// file must not be replaced by the difficulty values, keeping root's owner
// and mode, with nothing logged. It is neither read (its values would be the
// player's to see on the screen) nor written, and the read's refusal names
// the link. The player's own link still takes the save.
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
        const fx::ProgramRun r = difficultySave(false, k.written ? kDifficultySave : kDifficultySaveAfterNotice);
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
            EXPECT_EQ(r.err, "[error] could not read mt1.dfr in the save folder: the file cannot be read (" +
                                 (saves() / "mt1.dfr").string() +
                                 ": the file is a link another user made); the difficulty keeps its values, and no "
                                 "save writes over it\n[error] could not save mt1.dfr in the save folder: the file "
                                 "could not be read\n");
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

// Root saves where the player has no file yet: a new file of root's, at
// 0644, would refuse every later save of the player's as read-only. It is
// the player's, as the folder is, and the player's next run saves.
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
    const std::vector<std::string> setup = {"--setup-screen", "--keys", "Esc@setup+0.5,Enter@prompt+0"};
    r = copy.run(setup);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    ASSERT_EQ(stat((copy.folder() / "zuveride.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    r = copy.runAsPlayer(setup);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err.find("could not save"), std::string::npos) << r.err;
}

// A zuveride.cfg that is a link whose target is gone is no first start to
// pass without a word, leaving Setup to make the file wherever the link
// leads. It is told at start, naming the link and what it names, and written
// only under the rule on links: the player's own link makes the player's
// file; run with sudo, the player's link into root's folder is refused,
// when read as when written.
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
        const std::vector<std::string> setup = {"--setup-screen", "--keys", "Esc@setup+0.5,Enter@prompt+0"};
        const fx::ProgramRun r = k.asPlayer ? copy.runAsPlayer(setup) : copy.run(setup);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        // Into root's folder the link is refused, not told as leading
        // nowhere: what stands in root's folder is not the player's to learn.
        const std::string told =
            k.intoRootsFolder
                ? "[warn] could not read " + cfg.string() +
                      ": the file is a link another user made; using the default settings. The file is kept as it "
                      "is and no settings are saved over it: make it a file you can read, or move it away\n"
                : "[warn] could not read " + cfg.string() + ": the file is a link whose target is gone (" +
                      end.string() + "); using the default settings\n";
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

// Root's folder's files as they stand: names, bytes and inodes.
struct FolderState {
    std::vector<std::string> names;
    std::vector<std::vector<uint8_t>> bytes;
    std::vector<ino_t> inodes;
    bool operator==(const FolderState&) const = default;
};

FolderState stateOf(const fs::path& folder) {
    FolderState s;
    s.names = fx::namesIn(folder);
    for (const std::string& name : s.names) {
        struct stat st {};
        lstat((folder / name).c_str(), &st);
        s.inodes.push_back(st.st_ino);
        s.bytes.push_back(S_ISREG(st.st_mode) ? fx::readAll(folder / name) : std::vector<uint8_t>{});
    }
    return s;
}

// Run with sudo among the player's folders P, where the player made a
// folder of a path a link to root's folder R: followed by the system, it
// would land the save folder (or one above it), the round trip's folder
// and the log in R, over root's files, and let a campaign of root's be read
// through the player's link and written back as the player's autosave.
// Each is refused and told, naming the link, and R is left as it was. The
// player's own link still takes the player's save, and root's save in the
// player's folder is the player's.
TEST_F(PlayerFilesProgram, RootFollowsNoLinkThePlayerMadeOnAnyFolderOfAPath) {
    const std::vector<uint8_t> rootsCampaign = fx::campaignFile(fx::campaignFixture(0, 10));
    const fs::path game = cwd.path() / "Game";
    struct Case {
        const char* what;
        std::function<void(const fs::path& p, const fs::path& r)> make;  // in P, all then the player's
        std::function<std::vector<std::string>(const fs::path& p)> args;
        bool asPlayer;
        int exitCode;
        std::string told;  // on standard error, "P" the player's folder
        std::function<void(const fs::path& p)> after;
    };
    auto linkToRoots = [](const char* name) {
        return [name](const fs::path& p, const fs::path& r) { fs::create_symlink(r, p / name); };
    };
    auto difficulty = [&](const std::string& saveDir) {
        return [=](const fs::path& p) {
            return std::vector<std::string>{"--data",     game.string(),          "--screen", "difficulty",
                                            "--save-dir", (p / saveDir).string(), "--keys",   kDifficultySave};
        };
    };
    auto nothingMore = [](const fs::path&) {};
    const Case cases[] = {
        {"the save folder a link", linkToRoots("S"), difficulty("S"), false, 1,
         "[error] refusing the save directory P/S: the folder P/S is a link another user made\n", nothingMore},
        {"a folder above the save folder a link", linkToRoots("plink"), difficulty("plink/new"), false, 1,
         "[error] refusing the save directory P/plink/new: the folder P/plink is a link another user made\n",
         nothingMore},
        {"the round trip's folder a link", linkToRoots("S"),
         [&](const fs::path& p) {
             return std::vector<std::string>{"--data", game.string(), "--cmp-roundtrip", (p / "S").string()};
         },
         false, 1, "[error] refusing the save directory P/S: the folder P/S is a link another user made\n", nothingMore},
        {"the log in a linked folder", linkToRoots("S"),
         [&](const fs::path& p) {
             return std::vector<std::string>{"--data",  game.string(), "--sim-mission", "1",
                                             "--ticks", "10",          "--log",         (p / "S" / "sim.log").string()};
         },
         false, 1, "[error] cannot write P/S/sim.log: the folder P/S is a link another user made\n", nothingMore},
        {"a campaign read through the player's link",
         [](const fs::path& p, const fs::path& r) {
             fs::create_directories(p / "S");
             fs::create_symlink(r / "c0.cmp", p / "S" / "c0.cmp");
         },
         [&](const fs::path& p) {
             return std::vector<std::string>{"--data",     game.string(),      "--screen", "campaign", "--slot", "0",
                                             "--save-dir", (p / "S").string(), "--keys",
                                             "Enter@prompt+0,n@campaign+2,Enter@prompt+0,Esc@campaign+4"};
         },
         false, 0, "P/S/c0.cmp: the file is a link another user made)\n",
         [&](const fs::path& p) {
             EXPECT_FALSE(fs::exists(p / "S" / "c8.cmp") && fx::readAll(p / "S" / "c8.cmp") == rootsCampaign);
         }},
        {"the player's own folder link, saved by the player",
         [](const fs::path& p, const fs::path&) {
             fs::create_directories(p / "real");
             fs::create_symlink("real", p / "S");
         },
         difficulty("S"), true, 0, "",
         [](const fs::path& p) { EXPECT_EQ(fx::readAll(p / "real" / "mt1.dfr"), savedValues()); }},
        {"root's save in the player's plain folder",
         [](const fs::path& p, const fs::path&) { fs::create_directories(p / "S"); }, difficulty("S"), false, 0, "",
         [](const fs::path& p) {
             struct stat st {};
             ASSERT_EQ(stat((p / "S" / "mt1.dfr").c_str(), &st), 0);
             EXPECT_EQ(st.st_uid, 65534u);
             EXPECT_EQ(fx::readAll(p / "S" / "mt1.dfr"), savedValues());
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const fs::path p = cwd.path() / "p";
        fs::remove_all(p);
        fs::create_directories(p);
        for (const auto& e : fs::directory_iterator(roots.path())) fs::remove_all(e.path());
        fx::writeFile(roots.path() / "mt1.dfr", fx::difficultyFile(fx::SyntheticGame::kDifficulty));
        fx::writeFile(roots.path() / "c0.cmp", rootsCampaign);
        fx::writeFile(roots.path() / "sim.log", fx::bytesOf("root's log\n"));
        for (const char* name : {"mt1.dfr", "c0.cmp", "sim.log"})
            ASSERT_EQ(chmod((roots.path() / name).c_str(), 0600), 0);
        const FolderState before = stateOf(roots.path());
        k.make(p, roots.path());
        fx::giveToPlayer(p);
        const std::vector<std::string> args = k.args(p);
        const fx::ProgramRun r = k.asPlayer ? fx::runProgramAsPlayer(program, args, cwd.path(), {}, 180)
                                            : fx::runProgram(program, args, cwd.path(), 180);
        EXPECT_EQ(r.exitCode, k.exitCode) << r.err;
        std::string told = k.told;
        for (size_t at = told.find("P/"); at != std::string::npos; at = told.find("P/", at + p.string().size()))
            told.replace(at, 1, p.string());
        if (told.empty())
            EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
        else
            EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
        EXPECT_TRUE(stateOf(roots.path()) == before);
        k.after(p);
    }
}

// Run with sudo where the player's link could reach root's folder R past
// the rule on who made a link: the player's own link given a second name
// in W, a folder of root's anyone may write (as /tmp), must not count as
// W's owner's; a link whose text makes a folder in the player's folder P
// and climbs out of it with `..` is judged at every step, not once at the
// folder made. The log, the save folder, the round trip's folder and its
// saves must not land in R. The player's link in W with a relative text
// must not lead the screenshot onto root's file beside it in W, and a
// relative path run in P does not start there unjudged: the log must not
// go through root's link in P into R, nor a save of root's left in P be
// read and copied out. Each is refused and told, and R and root's file in
// W are left as they were. Root's save left in P, written over by the
// round trip into P and refused on the way back, is told as written, with
// the refusal's words, not "nothing was written back". A pipe on standard
// output takes the log through /dev/stdout, whose text is no path to walk.
TEST_F(PlayerFilesProgram, RootGoesNoFurtherThanThePlayersOwnThroughTheirLinks) {
    const std::vector<uint8_t> rootsCampaign = fx::campaignFile(fx::campaignFixture(0, 10));
    fx::TempDir shared;  // W
    ASSERT_EQ(chmod(shared.str().c_str(), 01777), 0);
    const fs::path game = cwd.path() / "Game";
    struct Case {
        const char* what;
        std::function<void(const fs::path& p, const fs::path& r, const fs::path& w)> make;
        std::vector<std::string> args;  // "P/", "W/" the folders
        std::vector<std::string> environment;
        int exitCode;
        std::string told;  // on standard error
        std::string out;   // in standard output ("" not looked at)
        bool inP = false;  // run in P, else in the player's Game folder's
        // What root left in P, once P is the player's.
        std::function<void(const fs::path& p, const fs::path& r)> rootLeaves = nullptr;
    };
    // The player's link to `to`, and its second name `twin`, both in W.
    auto twiceNamed = [](const char* to, const char* twin) {
        return [=](const fs::path&, const fs::path& r, const fs::path& w) {
            fs::create_symlink(r / to, w / "zv-a");
            fx::giveToPlayer(w / "zv-a", false);
            ASSERT_EQ(linkat(AT_FDCWD, (w / "zv-a").c_str(), AT_FDCWD, (w / twin).c_str(), 0), 0);
        };
    };
    auto climbingOut = [](const fs::path& p, const fs::path& r, const fs::path&) {
        fs::create_symlink(p / "new" / ".." / ".." / fs::relative(r, p.parent_path()) / "x", p / "S");
    };
    const std::vector<std::string> sim = {"--data", game.string(), "--sim-mission", "1", "--ticks", "256"};
    auto difficulty = [&](const std::string& saveDir) {
        return std::vector<std::string>{"--data",     game.string(), "--screen", "difficulty",
                                        "--save-dir", saveDir,       "--keys",   kDifficultySave};
    };
    auto nothingOfThePlayers = [](const fs::path&, const fs::path&, const fs::path&) {};
    const Case cases[] = {
        {"the log through the player's link with a second name in W", twiceNamed("sim.log", "zv-trace.log"),
         fx::joinWords(sim, {"--log", "W/zv-trace.log"}), {}, 1,
         "[error] cannot write W/zv-trace.log: the file is a link another user made\n", ""},
        {"the save folder through the player's link with a second name in W", twiceNamed("", "zv-saves"),
         difficulty("W/zv-saves"), {}, 1,
         "[error] refusing the save directory W/zv-saves: the folder W/zv-saves is a link another user made\n", ""},
        {"the save folder through a link that makes a folder and climbs out", climbingOut, difficulty("P/S"), {}, 1,
         "[error] refusing the save directory P/S: the folder P/S is a link another user made\n", ""},
        {"the environment's save folder through the same link", climbingOut,
         {"--data", game.string(), "--screen", "difficulty", "--keys", kDifficultySave}, {"ZUVERIDE_SAVE_DIR=P/S"},
         1, "[error] refusing the save directory P/S (ZUVERIDE_SAVE_DIR): the folder P/S is a link another user made\n",
         ""},
        {"the round trip's folder through the same link", climbingOut,
         {"--data", game.string(), "--cmp-roundtrip", "P/S"}, {}, 1,
         "[error] refusing the save directory P/S: the folder P/S is a link another user made\n", ""},
        {"the log on a pipe through /dev/stdout", [](const fs::path&, const fs::path&, const fs::path&) {},
         fx::joinWords(sim, {"--log", "/dev/stdout"}), {}, 0, "", "[     0 09:00:00] "},
        {"the screenshot through the player's relative link in W to root's file beside it",
         [](const fs::path&, const fs::path&, const fs::path& w) {
             fs::create_symlink("victim.bin", w / "shot.bmp");
             fx::giveToPlayer(w / "shot.bmp", false);
         },
         {"--data", game.string(), "--shot", "W/shot.bmp", "--shot-after", "1", "--screen", "campaign"}, {}, 1,
         "Could not write the screenshot W/shot.bmp: the file is a link another user made", ""},
        {"the log through root's link in P, named from P", nothingOfThePlayers,
         fx::joinWords(sim, {"--log", "zv.log"}), {}, 1,
         "[error] cannot write zv.log: the file stands in another user's folder, and is not theirs\n", "", true,
         [](const fs::path& p, const fs::path& r) { fs::create_symlink(r / "sim.log", p / "zv.log"); }},
        {"root's save left in P, read through the save folder named from P", nothingOfThePlayers,
         {"--data", game.string(), "--cmp-roundtrip", "W/out", "--save-dir", "."}, {}, 1,
         "the file stands in another user's folder, and is not theirs", "", true,
         [](const fs::path& p, const fs::path& r) {
             ASSERT_EQ(linkat(AT_FDCWD, (r / "c0.cmp").c_str(), AT_FDCWD, (p / "c0.cmp").c_str(), 0), 0);
         }},
        {"root's save left in P, written by the round trip into P and refused on the way back", nothingOfThePlayers,
         {"--data", game.string(), "--cmp-roundtrip", "P/"}, {}, 1, "",
         " -> DIFFERENT: written, but reading it back was refused: the file stands in another user's folder, and is "
         "not theirs\n",
         false,
         [](const fs::path& p, const fs::path&) {
             fx::writeFile(p / "c0.cmp", fx::bytesOf("root's own\n"));
             ASSERT_EQ(chmod((p / "c0.cmp").c_str(), 0600), 0);
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const fs::path p = cwd.path() / "p";
        fs::remove_all(p);
        fs::create_directories(p);
        for (const auto& e : fs::directory_iterator(shared.path())) fs::remove_all(e.path());
        for (const auto& e : fs::directory_iterator(roots.path())) fs::remove_all(e.path());
        fx::writeFile(roots.path() / "mt1.dfr", fx::difficultyFile(fx::SyntheticGame::kDifficulty));
        fx::writeFile(roots.path() / "sim.log", fx::bytesOf("root's log\n"));
        fx::writeFile(roots.path() / "c0.cmp", rootsCampaign);
        for (const char* name : {"mt1.dfr", "sim.log", "c0.cmp"})
            ASSERT_EQ(chmod((roots.path() / name).c_str(), 0600), 0);
        fx::writeFile(shared.path() / "victim.bin", fx::bytesOf("root's own\n"));
        ASSERT_EQ(chmod((shared.path() / "victim.bin").c_str(), 0600), 0);
        const FolderState before = stateOf(roots.path());
        k.make(p, roots.path(), shared.path());
        fx::giveToPlayer(p);
        if (k.rootLeaves) k.rootLeaves(p, roots.path());
        auto placed = [&](std::string text) {
            for (const auto& [token, place] : {std::pair{std::string("P/"), p}, std::pair{std::string("W/"), shared.path()}})
                for (size_t at = text.find(token); at != std::string::npos;
                     at = text.find(token, at + place.string().size()))
                    if (at == 0 || text[at - 1] == ' ' || text[at - 1] == '=') text.replace(at, 1, place.string());
            return text;
        };
        std::vector<std::string> args, environment;
        for (const std::string& a : k.args) args.push_back(placed(a));
        for (const std::string& e : k.environment) environment.push_back(placed(e));
        const fx::ProgramRun r = fx::runProgram(program, args, k.inP ? p : cwd.path(), environment, 180);
        EXPECT_EQ(r.exitCode, k.exitCode) << r.err;
        const std::string told = placed(k.told);
        if (told.empty())
            EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
        else
            EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
        if (!k.out.empty()) {
            EXPECT_NE(r.out.find(k.out), std::string::npos) << r.out;
        }
        EXPECT_TRUE(stateOf(roots.path()) == before);
        EXPECT_EQ(fx::readAll(shared.path() / "victim.bin"), fx::bytesOf("root's own\n"));
        // Nothing of root's campaign copied where the player reads it.
        for (const auto& e : fs::recursive_directory_iterator(shared.path())) {
            if (fs::is_regular_file(fs::symlink_status(e.path()))) {
                EXPECT_NE(fx::readAll(e.path()), rootsCampaign) << e.path();
            }
        }
    }
}

// Run with sudo on the player's Game folder, whose font is the player's
// link to root's: a font only root may read must not be opened, read and
// loaded. It is refused and told as a file that cannot be read, without
// being opened (its access time stays), and the program stops as for a
// missing font; a font of root's anyone may read is loaded through the
// same link.
TEST_F(PlayerFilesProgram, RootReadsThePlayersGameFilesOnlyWhereThePlayerCould) {
    const fs::path game = cwd.path() / "Game";
    const std::vector<uint8_t> font = fx::readAll(game / "prop.fnt");
    struct Case {
        const char* what;
        mode_t folderMode, fileMode;
        int exitCode;
        std::string told;  // "PATH" the player's link
    };
    const Case cases[] = {
        {"a font only root may read", 0700, 0600, 1,
         "[error] prop.fnt: the file cannot be read: Permission denied (PATH)\n[error] Couldn't load prop.fnt\n"},
        {"a font of root's anyone may read", 0755, 0644, 0, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const fs::path rootsFont = roots.path() / "prop.fnt";
        fx::writeFile(rootsFont, font);
        ASSERT_EQ(chmod(roots.str().c_str(), k.folderMode), 0);
        ASSERT_EQ(chmod(rootsFont.c_str(), k.fileMode), 0);
        // Read long before it was last changed: any read would move it on.
        const timespec times[2] = {{1000000, 0}, {0, UTIME_OMIT}};
        ASSERT_EQ(utimensat(AT_FDCWD, rootsFont.c_str(), times, 0), 0);
        fs::remove(game / "prop.fnt");
        fs::create_symlink(rootsFont, game / "prop.fnt");
        fx::giveToPlayer(game / "prop.fnt", false);
        const fx::ProgramRun r =
            fx::runProgram(program, {"--data", game.string(), "--shot", "x.bmp"}, cwd.path(), 180);
        EXPECT_EQ(r.exitCode, k.exitCode) << r.err;
        std::string told = k.told;
        if (const size_t at = told.find("PATH"); at != std::string::npos) told.replace(at, 4, (game / "prop.fnt").string());
        if (told.empty()) {
            EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
        } else {
            EXPECT_NE(r.err.find(told), std::string::npos) << r.err;
        }
        struct stat st {};
        ASSERT_EQ(stat(rootsFont.c_str(), &st), 0);
        if (k.exitCode != 0) {
            EXPECT_EQ(st.st_atim.tv_sec, 1000000) << "the font was read";
        }
        EXPECT_EQ(st.st_uid, 0u);
    }
}

// Run with sudo through the player's link G to root's Game folder whose
// mt.exe, or the folder itself, has an ACL that shuts the player out while
// the mode lets anyone read it: root reads for the player only what the
// system lets the player read, ACLs weighed, so nothing of that mt.exe (the
// original's help is its texts) reaches the player; it is told as a file
// that cannot be read. An mt.exe whose ACL lets the player read it, though
// its mode does not, gives the help.
TEST_F(PlayerFilesProgram, RootReadsThroughThePlayersLinkOnlyWhatTheirACLsLetThemRead) {
    ASSERT_EQ(chmod(roots.str().c_str(), 0755), 0);
    const fs::path link = cwd.path() / "G";
    const std::string help = fx::SyntheticGame::helpText(370);
    const std::string refused = "Could not read mt.exe from the Game folder: the file cannot be read: Permission denied (" +
                                (link / "mt.exe").string() + ")";
    struct Case {
        const char* what;
        const char* aclOn;  // "mt.exe", or "" the folder
        mode_t mode;        // of what the ACL is on
        fx::AclEntry player;
        int exitCode;
        std::string told;  // "" the help is printed
    };
    const Case cases[] = {
        {"mt.exe anyone may read, whose ACL denies the player", "mt.exe", 0644, fx::aclUser(65534, 0), 1, refused},
        {"the Game folder anyone may search, whose ACL shuts the player out", "", 0755, fx::aclUser(65534, 0), 1, refused},
        {"mt.exe only root may read by its mode, whose ACL lets the player read it", "mt.exe", 0600, fx::aclUser(65534, 4),
         0, ""},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        const fs::path game = roots.path() / std::to_string(i) / "Game";
        fs::create_directories(game);
        fs::copy_file(cwd.path() / "Game" / "mt.exe", game / "mt.exe");
        ASSERT_EQ(chmod(game.c_str(), 0755), 0);
        ASSERT_EQ(chmod((game / "mt.exe").c_str(), 0644), 0);
        const fs::path shut = game / k.aclOn;
        ASSERT_EQ(chmod(shut.c_str(), k.mode), 0);
        if (!fx::writeAcl(shut, fx::aclOfMode(k.mode, {k.player}))) GTEST_SKIP() << "the file system keeps no ACLs";
        fs::remove(link);
        fs::create_symlink(game, link);
        ASSERT_EQ(lchown(link.c_str(), 65534, 65534), 0);
        const fx::ProgramRun r = fx::runProgram(program, {"--data", link.string(), "h"}, cwd.path(), 180);
        EXPECT_EQ(r.exitCode, k.exitCode) << r.err;
        if (k.told.empty()) {
            EXPECT_NE(r.out.find(help), std::string::npos) << r.out;
        } else {
            EXPECT_NE(r.err.find(k.told), std::string::npos) << r.err;
            EXPECT_EQ(r.out.find(help), std::string::npos) << r.out;
        }
    }
}

// A third user's Game folder (0775, as a group's copy) whose files have a
// second name, as a copy made with hard links has: the player's run must
// not end with "Could not read mt.exe from the Game folder: the file has
// another name, ...", as the player reads through the second name nothing
// the first would not give them. The player's run starts; a run as root,
// which would read for anyone who made such a name, still refuses it.
TEST_F(PlayerFilesProgram, AGameFolderOfHardLinkedFilesStartsForThePlayer) {
    constexpr uid_t kThirdUser = 4321;
    const fs::path game = cwd.path() / "group" / "Game", copy = cwd.path() / "group" / "copy";
    fs::create_directories(game);
    fs::create_directories(copy);
    for (const auto& e : fs::directory_iterator(cwd.path() / "Game")) {
        if (!fs::is_regular_file(e.path())) continue;
        fs::copy_file(e.path(), game / e.path().filename());
        ASSERT_EQ(link((game / e.path().filename()).c_str(), (copy / e.path().filename()).c_str()), 0);
    }
    for (const auto& e : fs::recursive_directory_iterator(cwd.path() / "group"))
        ASSERT_EQ(lchown(e.path().c_str(), kThirdUser, kThirdUser), 0);
    ASSERT_EQ(chown((cwd.path() / "group").c_str(), kThirdUser, kThirdUser), 0);
    ASSERT_EQ(chmod(game.c_str(), 0775), 0);
    struct Case {
        const char* what;
        bool asPlayer;
        int exitCode;
        std::string told;
    };
    const Case cases[] = {
        {"run by the player", true, 0, ""},
        {"run as root", false, 1,
         "Could not read mt.exe from the Game folder: the file has another name, which another user may have made (" +
             (game / "mt.exe").string() + ")"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const std::vector<std::string> args = {"--data", game.string(), "--shot", "x.bmp", "--shot-after", "1", "--screen", "campaign"};
        const fx::ProgramRun r =
            k.asPlayer ? fx::runProgramAsPlayer(program, args, cwd.path(), {}, 180) : fx::runProgram(program, args, cwd.path(), 180);
        EXPECT_EQ(r.exitCode, k.exitCode) << r.err;
        if (k.told.empty()) {
            EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
            EXPECT_TRUE(fs::is_regular_file(cwd.path() / "x.bmp"));
        } else {
            EXPECT_NE(r.err.find(k.told), std::string::npos) << r.err;
        }
        fs::remove(cwd.path() / "x.bmp");
    }
}

}  // namespace
