// The synthetic Game folder tool as a user runs it: a word that is an option
// is refused (or answered, for help) and writes nothing; it writes only into
// a new or empty folder or one it began that holds nothing but what it
// wrote, leaves one it wrote as it is, and refuses any other; run as root in
// a player's folder it follows no link of the player's to root's folders,
// opens nothing put under the name of a file still to come, and leaves what
// it wrote the player's; the folder it writes is played by the real program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "fixtures/campaign_screen_files.h"
#include "fixtures/other_user.h"
#include "fixtures/posix_acl.h"
#include "fixtures/run_program.h"
#include "fixtures/save_files.h"
#include "fixtures/temp_dir.h"
#include "platform/base/atomic_file.h"
#include "tools/held_folder.h"

namespace {

namespace fs = std::filesystem;

TEST(MakeGameFolderProgram, OptionsAreNeverFolderNames) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int exitCode;
        bool usageOnStdout;  // else on standard error
        const char* refusal;  // the line before the usage; null: none
    };
    const Case cases[] = {
        {"--help", {"--help"}, 0, true, nullptr},
        {"-h", {"-h"}, 0, true, nullptr},
        {"an option it does not have", {"--out"}, 2, false, "unknown option --out\n"},
        {"a lone dash", {"-"}, 2, false, "unknown option -\n"},
        {"a control byte in the word", {"-\x1b"}, 2, false, "unknown option -\\x1b\n"},
        {"an empty name", {""}, 2, false, nullptr},
        {"no folder", {}, 2, false, nullptr},
        {"two folders", {"a", "b"}, 2, false, nullptr},
        {"help beside a folder", {"a", "--help"}, 2, false, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fx::TempDir cwd;
        const fx::ProgramRun r = fx::runProgram(ZV_MAKE_GAME_FOLDER, k.args, cwd.path());
        EXPECT_EQ(r.exitCode, k.exitCode) << r.out << r.err;
        const std::string& usage = k.usageOnStdout ? r.out : r.err;
        const std::string& other = k.usageOnStdout ? r.err : r.out;
        const std::string program = std::string(ZV_MAKE_GAME_FOLDER) + ": ";
        const std::string before = k.refusal ? program + k.refusal : "";
        EXPECT_EQ(usage.rfind(before + "usage: " + ZV_MAKE_GAME_FOLDER + " FOLDER\n", 0), 0u) << usage;
        EXPECT_EQ(other, "");
        EXPECT_TRUE(fs::is_empty(cwd.path()));
    }
}

TEST(MakeGameFolderProgram, WritesTheFolderNamed) {
    fx::TempDir cwd;
    const fx::ProgramRun r = fx::runProgram(ZV_MAKE_GAME_FOLDER, {"./-Game"}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "synthetic Game folder written to ./-Game\n");
    EXPECT_TRUE(fs::is_regular_file(cwd.path() / "-Game" / "mt.exe"));
}

// Every file under `folder` by its path there, with its bytes; a folder is
// an entry without bytes.
std::map<std::string, std::vector<uint8_t>> everythingIn(const fs::path& folder) {
    std::map<std::string, std::vector<uint8_t>> all;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        all[fs::relative(e.path(), folder).string()] = e.is_regular_file() ? fx::readAll(e.path())
                                                                           : std::vector<uint8_t>{};
    return all;
}

std::vector<uint8_t> bytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(MakeGameFolderProgram, WritesOnlyANewOrEmptyFolderOrOneItBegan) {
    fx::TempDir cwd;
    const std::string tool = ZV_MAKE_GAME_FOLDER;
    // What a whole write gives, to compare with.
    const fs::path reference = cwd.path() / "reference";
    ASSERT_EQ(fx::runProgram(tool, {reference.string()}, cwd.path()).exitCode, 0);
    const auto whole = everythingIn(reference);
    ASSERT_TRUE(whole.count("mt.exe") && whole.count("c0.cmp") && whole.count("s.cnf"));
    ASSERT_TRUE(whole.count("zv-synthetic-game.txt"));

    // A folder the tool wrote, played since: another campaign in slot 0, a
    // new one in slot 3, s.cnf naming them.
    const auto playedIn = [&](const fs::path& f) {
        ASSERT_EQ(fx::runProgram(tool, {f.string()}, cwd.path()).exitCode, 0);
        fx::writeFile(f / "c0.cmp", fx::campaignFile(fx::campaignFixture(0, 7)));
        fx::writeFile(f / "c3.cmp", fx::campaignFile(fx::campaignFixture(3, 9)));
        fx::SlotConfigFixture cnf = fx::slotConfigFixture();
        cnf.lastSlot = 3;
        fx::writeFile(f / "s.cnf", fx::slotConfigFile(cnf));
    };
    // A folder the tool began and did not finish: killed by a file-size limit
    // while writing `cut` (mt.exe, its first file, or the large archive
    // after mt.exe and two others), after its mark. The part of `cut` it
    // wrote stands beside its name; then `since` is done to the folder.
    const auto begunIn = [&](uint64_t limit, const std::string& cut, std::function<void(const fs::path&)> since = {}) {
        return [&, limit, cut, since](const fs::path& f) {
            const fx::ProgramRun r = fx::runProgramWithFileSizeLimit(tool, {f.string()}, cwd.path(), limit);
            ASSERT_TRUE(r.signal == SIGXFSZ || r.exitCode == 1) << r.signal << " " << r.exitCode << r.err;
            ASSERT_TRUE(fs::is_regular_file(f / "zv-synthetic-game.txt"));
            ASSERT_FALSE(fs::exists(f / cut));
            ASSERT_LT(fs::file_size(f / (cut + ".zv-part")), whole.at(cut).size());
            if (since) since(f);
        };
    };
    ASSERT_GT(whole.at("LIB02.LIB").size(), 400000u);
    for (const char* before : {"mt.exe", "LIB00.LIB", "LIB01.LIB"}) ASSERT_LT(whole.at(before).size(), 400000u);
    // What a player may do in a folder the tool began: save a campaign (the
    // tool writes a c0.cmp and an s.cnf of its own later), or change a file
    // the tool wrote whole.
    const auto playerSaved = [](const fs::path& f) {
        fx::writeFile(f / "c0.cmp", fx::campaignFile(fx::campaignFixture(0, 7)));
        fx::writeFile(f / "s.cnf", fx::slotConfigFile(fx::slotConfigFixture()));
    };
    // Killed while writing its begun mark: the mark's part is all it left.
    const auto markCutIn = [&](const fs::path& f) {
        const fx::ProgramRun r = fx::runProgramWithFileSizeLimit(tool, {f.string()}, cwd.path(), 1000);
        ASSERT_TRUE(r.signal == SIGXFSZ || r.exitCode == 1) << r.signal << " " << r.exitCode << r.err;
        ASSERT_EQ(everythingIn(f).size(), 1u);
        ASSERT_EQ(fs::file_size(f / "zv-synthetic-game.txt.zv-part"), 1000u);
    };
    // The player put a link under a part's name, to a file outside.
    const auto partLinked = [&](const fs::path& f) {
        fx::writeFile(cwd.path() / "elsewhere", bytesOf("not the tool's"));
        fs::remove(f / "mt.exe.zv-part");
        fs::create_symlink(cwd.path() / "elsewhere", f / "mt.exe.zv-part");
    };
    const auto fileChanged = [](const fs::path& f) {
        std::vector<uint8_t> bytes = fx::readAll(f / "LIB01.LIB");
        bytes.back() ^= 1;
        fx::writeFile(f / "LIB01.LIB", bytes);
    };
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;  // the folder as found
        int exitCode;
        std::string out, err;  // after "FOLDER" on standard output / the program's name on standard error
        bool written;          // the folder ends as a whole write; else as it was found
    };
    const auto files = [](std::map<std::string, std::string> named) {
        return [named](const fs::path& f) {
            fs::create_directories(f);
            for (const auto& [name, text] : named) fx::writeFile(f / name, bytesOf(text));
        };
    };
    const std::string refusal = ": left as it is; name a new or empty folder\n";
    const Case cases[] = {
        {"a new folder", [](const fs::path&) {}, 0, " written", "", true},
        {"an empty folder", [](const fs::path& f) { fs::create_directories(f); }, 0, " written", "", true},
        {"a real Game folder with its saves",
         files({{"mt.exe", "MZ the game"}, {"c0.cmp", "a campaign"}, {"s.cnf", "slots"}}), 1, "",
         " holds files this tool did not write (c0.cmp, mt.exe, s.cnf)" + refusal, false},
        {"a folder of other files",
         files({{"notes.txt", "mine"}, {"a/b.txt", "deeper"}, {"c.txt", ""}, {"d.txt", "d"}}), 1, "",
         " holds files this tool did not write (a, c.txt, d.txt, ...)" + refusal, false},
        {"a folder whose mark another wrote", files({{"zv-synthetic-game.txt", "mine\n"}, {"mt.exe", "MZ"}}), 1, "",
         " holds files this tool did not write (mt.exe, zv-synthetic-game.txt)" + refusal, false},
        {"a file", [](const fs::path& f) { fx::writeFile(f, bytesOf("a file")); }, 1, "", " is not a folder" + refusal,
         false},
        {"a link whose target is gone",
         [&](const fs::path& f) { fs::create_directory_symlink(cwd.path() / "gone", f); }, 1, "",
         " is a link whose target is gone" + refusal, false},
        {"a link to a name under a file",
         [&](const fs::path& f) {
             fx::writeFile(cwd.path() / "afile", bytesOf("a file"));
             fs::create_directory_symlink(cwd.path() / "afile" / "Game", f);
         },
         1, "", " is reached through a name that is not a folder" + refusal, false},
        {"a folder the tool wrote, played since", playedIn, 0, " was written before: left as it is, with its saves", "",
         false},
        {"a folder the tool began", begunIn(4096, "mt.exe"), 0, " written", "", true},
        {"a folder the tool began, with whole files", begunIn(400000, "LIB02.LIB"), 0, " written", "", true},
        {"a folder the tool began, where the player saved since", begunIn(4096, "mt.exe", playerSaved), 1, "",
         " was begun by this tool but holds files it did not write (c0.cmp, s.cnf)" + refusal, false},
        {"a folder the tool began, with a file changed since", begunIn(400000, "LIB02.LIB", fileChanged), 1, "",
         " was begun by this tool but holds files it did not write (LIB01.LIB)" + refusal, false},
        {"a folder the tool began, with a link under a part's name", begunIn(4096, "mt.exe", partLinked), 1, "",
         " was begun by this tool but holds files it did not write (mt.exe.zv-part)" + refusal, false},
        {"a folder where the tool began its mark", markCutIn, 0, " written", "", true},
        {"a folder holding another's file under the mark's part name",
         files({{"zv-synthetic-game.txt.zv-part", "mine\n"}}), 1, "",
         " holds files this tool did not write (zv-synthetic-game.txt.zv-part)" + refusal, false},
    };
    int n = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const fs::path folder = cwd.path() / ("case" + std::to_string(++n));
        k.make(folder);
        const bool isFolder = fs::is_directory(fs::symlink_status(folder));
        const auto before = isFolder ? everythingIn(folder) : std::map<std::string, std::vector<uint8_t>>{};
        const auto fileBefore = fs::is_regular_file(folder) ? fx::readAll(folder) : std::vector<uint8_t>{};
        const fx::ProgramRun r = fx::runProgram(tool, {folder.string()}, cwd.path());
        EXPECT_EQ(r.exitCode, k.exitCode) << r.err;
        const std::string out = k.out == " written" ? "synthetic Game folder written to " + folder.string() + "\n"
                                : k.out.empty()     ? ""
                                                    : "synthetic Game folder " + folder.string() + k.out + "\n";
        EXPECT_EQ(r.out, out);
        EXPECT_EQ(r.err, k.err.empty() ? "" : tool + ": " + folder.string() + k.err);
        if (k.written) {
            EXPECT_TRUE(everythingIn(folder) == whole) << "the folder as a whole write leaves it";
        } else if (isFolder) {
            EXPECT_TRUE(everythingIn(folder) == before) << "the folder as it was found";
        } else if (fs::is_regular_file(folder)) {
            EXPECT_EQ(fx::readAll(folder), fileBefore);
        } else {
            EXPECT_FALSE(fs::exists(folder));
        }
    }
}

// What stands under the name of a part the tool is about to make (put
// there by the player while the tool writes) is never opened: the write
// fails naming the part, and what the link names keeps its bytes.
TEST(MakeGameFolderProgram, ItsWriteOpensNothingPutUnderAPartsName) {
    fx::TempDir cwd;
    const fs::path game = cwd.path() / "Game", secret = cwd.path() / "secret", nowhere = cwd.path() / "nowhere";
    struct Case {
        const char* name;
        std::function<void(const fs::path& part)> put;  // null: nothing is there
    };
    const Case cases[] = {
        {"nothing", nullptr},
        {"a link to a file", [&](const fs::path& part) { fs::create_symlink(secret, part); }},
        {"a link to nothing", [&](const fs::path& part) { fs::create_symlink(nowhere, part); }},
        {"a file", [](const fs::path& part) { fx::writeFile(part, bytesOf("a file")); }},
        {"a folder", [](const fs::path& part) { fs::create_directory(part); }},
    };
    const std::vector<uint8_t> bytes = bytesOf("MZ the tool's");
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fs::remove_all(game);
        fs::create_directory(game);
        fx::writeFile(secret, bytesOf("root's own"));
        const fs::path part = game / "mt.exe.zv-part";
        if (k.put) k.put(part);
        const zvtool::FolderLook look = zvtool::findFolder(game.string(), false);
        ASSERT_TRUE(look.folder.held()) << look.why;
        std::string error;
        try {
            zvtool::writeWhole(look.folder, "mt.exe", "mt.exe.zv-part", bytes, game);
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        if (!k.put) {
            EXPECT_EQ(error, "");
            EXPECT_EQ(fx::readAll(game / "mt.exe"), bytes);
            EXPECT_FALSE(fs::exists(fs::symlink_status(part)));
            struct stat st {};
            ASSERT_EQ(stat((game / "mt.exe").c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, mt::newFileMode());
            continue;
        }
        EXPECT_EQ(error, "cannot write " + part.string() + ": something the tool did not make stands under its name");
        EXPECT_FALSE(fs::exists(fs::symlink_status(game / "mt.exe")));
        EXPECT_EQ(fx::readAll(secret), bytesOf("root's own"));
        EXPECT_FALSE(fs::exists(fs::symlink_status(nowhere)));
    }
    // A file it replaces is never made more open than it was: a private
    // one stays private.
    fs::remove_all(game);
    fx::writeFile(game / "mt.exe", bytesOf("private"));
    ASSERT_EQ(chmod((game / "mt.exe").c_str(), 0600), 0);
    const zvtool::FolderLook look = zvtool::findFolder(game.string(), false);
    zvtool::writeWhole(look.folder, "mt.exe", "mt.exe.zv-part", bytes, game);
    struct stat st {};
    ASSERT_EQ(stat((game / "mt.exe").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    EXPECT_EQ(fx::readAll(game / "mt.exe"), bytes);
}

}  // namespace

namespace {

// The paths of the files synced while on, in order.
struct ToolSyncs {
    bool on = false;
    std::vector<std::string> synced;
};

ToolSyncs& toolSyncs() {
    static ToolSyncs syncs;
    return syncs;
}

}  // namespace

// This test program's own fsync, found before the C library's by every call
// in the program: it records what the tool syncs, then syncs it for real.
extern "C" int fsync(int fd) {
    if (toolSyncs().on) {
        char path[4096];
        const ssize_t n = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
        toolSyncs().synced.emplace_back(path, size_t(n > 0 ? n : 0));
    }
    return int(syscall(SYS_fsync, fd));
}

namespace {

// The tool's file is the program's own writer's twin: what it replaces
// keeps its ACL, or has none when it had none (not what the folder's
// default ACL gives what is made there), a new one gets that default ACL
// as the system gives it, and the part is on disk before its name is: a
// crash after the rename must not leave an empty part in the file's place.
TEST(MakeGameFolderProgram, ItsWriteGivesWhatItReplacesGaveAndSyncsItsPartFirst) {
    fx::TempDir cwd;
    const fs::path game = cwd.path() / "Game";
    const std::vector<fx::AclEntry> shares = fx::aclOfMode(0750, {fx::aclUser(4321, 5)});
    struct Case {
        const char* what;
        std::vector<fx::AclEntry> folderDefault;
        std::vector<fx::AclEntry> oldAcl;  // of the file replaced, set on a 0640 file
        bool replaces;
        std::vector<fx::AclEntry> ends;  // the file's ACL
    };
    const Case cases[] = {
        {"a file without an ACL in a folder whose default ACL shares what is made there", shares, {}, true, {}},
        {"a file shared by an ACL of its own", {}, fx::aclOfMode(0600, {fx::aclUser(4321, 4)}), true,
         fx::aclOfMode(0600, {fx::aclUser(4321, 4)})},
        {"a new file in that folder", shares, {}, false,
         {{fx::AclTag::UserObj, 6}, fx::aclUser(4321, 5), {fx::AclTag::GroupObj, 5}, {fx::AclTag::Mask, 4},
          {fx::AclTag::Other, 0}}},
    };
    const std::vector<uint8_t> bytes = bytesOf("MZ the tool's");
    std::vector<std::string> skipped;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fs::remove_all(game);
        fs::create_directory(game);
        if (!k.folderDefault.empty() && !fx::writeAcl(game, k.folderDefault, fx::AclKind::Default)) {
            skipped.push_back(k.what);
            continue;
        }
        if (k.replaces) {
            fx::writeFile(game / "mt.exe", bytesOf("old"));
            ASSERT_TRUE(removexattr((game / "mt.exe").c_str(), "system.posix_acl_access") == 0 || errno == ENODATA ||
                        errno == EOPNOTSUPP);
            ASSERT_EQ(chmod((game / "mt.exe").c_str(), 0640), 0);
            if (!k.oldAcl.empty() && !fx::writeAcl(game / "mt.exe", k.oldAcl)) {
                skipped.push_back(k.what);
                continue;
            }
        }
        const zvtool::FolderLook look = zvtool::findFolder(game.string(), false);
        ASSERT_TRUE(look.folder.held()) << look.why;
        toolSyncs() = {true, {}};
        zvtool::writeWhole(look.folder, "mt.exe", "mt.exe.zv-part", bytes, game);
        const std::vector<std::string> synced = toolSyncs().synced;
        toolSyncs() = {};
        EXPECT_EQ(fx::readAll(game / "mt.exe"), bytes);
        EXPECT_EQ(fx::aclText(fx::readAcl(game / "mt.exe")), fx::aclText(k.ends));
        EXPECT_EQ(synced, std::vector<std::string>{fs::canonical(game).string() + "/mt.exe.zv-part"});
    }
    if (!skipped.empty()) GTEST_SKIP() << skipped.size() << " rows not run: the file system keeps no ACLs";
}

// Run as root (with sudo) in the player's folder, the tool follows no link
// of the player's to a folder of root's, on any name of the path, and
// writes nothing there; a link of root's own, or the player's to the
// player's own folder, is followed. What it writes and the folders it makes
// are the player's, as the folder they are made in: the player's own saves
// into the folder afterwards are not refused as another user's.
TEST(MakeGameFolderProgram, RunAsRootInAPlayersFolderFollowsNoLinkOfTheirsAndLeavesEverythingTheirs) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root: the player is then another user";
    const std::string tool = ZV_MAKE_GAME_FOLDER;
    struct Case {
        const char* name;
        const char* named;       // the folder named, in the working folder
        const char* link;        // a link made there; null: none
        const char* linkTarget;  // what it names, in the working folder
        bool playersLink;        // the link is the player's; else root's
        const char* refused;     // after the folder's name; null: written
        const char* game;        // where the files land, when written
        bool whenMade = false;   // refused as the folder is made, not when looked at first
    };
    const Case cases[] = {
        {"the player's empty folder", "P/Game", nullptr, nullptr, false, nullptr, "P/Game"},
        {"new folders in the player's folder", "P/new/Game", nullptr, nullptr, false, nullptr, "P/new/Game"},
        {"the player's link to an empty folder of root's", "P/Game", "P/Game", "R/empty", true,
         " cannot be reached: the folder P/Game is a link another user made", nullptr},
        {"a folder under the player's link to root's folder", "P/plink/Game", "P/plink", "R", true,
         " cannot be reached: the folder P/plink is a link another user made", nullptr},
        {"the player's link to the player's folder", "P/Game", "P/Game", "P/real", true, nullptr, "P/real"},
        {"root's link to the player's folder", "P/Game", "P/Game", "P/real", false, nullptr, "P/real"},
        // Its text makes a folder in the player's folder, then climbs out
        // of it into root's: judged once, at the folder made, it led the
        // whole Game folder into root's folder.
        {"the player's link whose text makes a folder and climbs out", "P/T/gm2", "P/T", "P/n/../../R/sub", true,
         " cannot be reached: the folder P/T is a link another user made", nullptr, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fx::TempDir cwd;
        const fs::path p = cwd.path() / "P", r = cwd.path() / "R";
        fs::create_directories(p / "real");
        fs::create_directories(r / "empty");
        fx::writeFile(r / "secret", bytesOf("root's own"));
        fx::giveToPlayer(cwd.path(), false);  // for the player to reach P
        fx::giveToPlayer(p);
        fs::permissions(r, fs::perms::owner_all);
        fs::permissions(r / "empty", fs::perms::owner_all);
        fx::makeUnreadable(r / "secret");
        if (k.link) {
            fs::create_directory_symlink(cwd.path() / k.linkTarget, cwd.path() / k.link);
            if (k.playersLink) fx::giveToPlayer(cwd.path() / k.link, false);
        }
        const auto rootsBefore = everythingIn(r);
        const fx::ProgramRun run = fx::runProgram(tool, {k.named}, cwd.path());
        EXPECT_TRUE(everythingIn(r) == rootsBefore) << "root's folder as it was";
        if (k.refused) {
            EXPECT_EQ(run.exitCode, 1) << run.out;
            EXPECT_EQ(run.err, tool + ": " + k.named + k.refused +
                                   (k.whenMade ? "\n" : ": left as it is; name a new or empty folder\n"));
            continue;
        }
        ASSERT_EQ(run.exitCode, 0) << run.err;
        struct stat player {};
        ASSERT_EQ(::stat(p.c_str(), &player), 0);
        size_t files = 0;
        std::vector<std::string> notPlayers;
        for (const auto& e : fs::recursive_directory_iterator(p)) {
            if (e.is_symlink()) continue;  // the case's own link
            struct stat st {};
            ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
            if (st.st_uid != player.st_uid || st.st_gid != player.st_gid) notPlayers.push_back(e.path().string());
            files += e.is_regular_file();
        }
        EXPECT_GT(files, 40u);
        EXPECT_TRUE(notPlayers.empty()) << notPlayers.size() << " not the player's, as " << notPlayers.front();
        const fs::path game = cwd.path() / k.game;
        EXPECT_TRUE(fs::is_regular_file(game / "mt.exe"));
        const std::string saved = fx::asPlayer([&] {
            std::string why;
            const std::vector<uint8_t> cnf = fx::slotConfigFile(fx::slotConfigFixture());
            return mt::writeFileAtomic((game / "s.cnf").string(), cnf, &why) ? std::string("saved") : why;
        });
        EXPECT_EQ(saved, "saved");
    }
}

// A folder the player cannot read is refused with the reason, and nothing
// is written into it.
TEST(MakeGameFolderProgram, AFolderItCannotReadIsRefused) {
    fx::ProgramCopy tool(ZV_MAKE_GAME_FOLDER);
    const fs::path locked = tool.folder() / "Locked";
    fs::create_directories(locked);
    fs::permissions(locked, fs::perms::none);
    const fx::ProgramRun r = tool.runAsPlayer({"Locked"});
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(r.exitCode, 1) << r.out;
    EXPECT_NE(r.err.find(": Locked cannot be read: Permission denied: left as it is; name a new or empty folder\n"),
              std::string::npos)
        << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(fs::is_empty(locked));
}

// A fresh folder played as the player starts: Continue from the menu (s.cnf
// names slot 0 as the last slot, and c0.cmp is there) or a new campaign
// with a leader of either pool (1966's and 1967's first candidates). The
// game goes on to the intelligence screen with no error or warning line:
// every soldier the campaign names has his file. What the road stored in
// the autosave is its campaign: slot 0's, or the new one around the leader.
TEST(MakeGameFolderProgram, ContinueOrANewCampaignInAFreshFolderWarnsOfNothing) {
    struct Case {
        const char* road;
        const char* keys;
        int mode;    // of the campaign flow at the intelligence screen
        int leader;  // of the autosave; -1: slot 0's
    };
    const Case cases[] = {
        {"Continue", "Enter@title+0.2,c@menu+0.5,n@campaign+1,AltX@intel+1", 1, -1},
        {"a new campaign in 1966", "Enter@title+0.2,s@menu+0.5,s@recruit+1,Enter@prompt+0,AltX@intel+1", 2,
         fx::candidateSoldier(0)},
        {"a new campaign in 1967",
         "Enter@title+0.2,s@menu+0.5,1@recruit+0.5,s@recruit+1,Enter@prompt+0,AltX@intel+1", 2,
         fx::candidateSoldier(4)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.road);
        fx::TempDir cwd;
        const fs::path folder = cwd.path() / "Game";
        ASSERT_EQ(fx::runProgram(ZV_MAKE_GAME_FOLDER, {folder.string()}, cwd.path()).exitCode, 0);
        const std::vector<uint8_t> slot0 = fx::readAll(folder / "c0.cmp");
        const std::string program = fx::privateProgram(ZV_BINARY, cwd.path() / "bin").string();
        const fx::ProgramRun r =
            fx::runProgram(program, {"--data", folder.string(), "--main-loop", "--keys", k.keys}, cwd.path(), 180);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        for (const char* level : {"[error]", "[warn]"}) {
            EXPECT_EQ(r.err.find(level), std::string::npos) << r.err;
            EXPECT_EQ(r.out.find(level), std::string::npos) << r.out;
        }
        EXPECT_NE(r.out.find("main loop: campaign step 2 (mode " + std::to_string(k.mode)), std::string::npos) << r.out;
        mt::game::CampaignHeader slot, got;
        std::vector<mt::game::RosterEntry> slotEntries, gotEntries;
        ASSERT_TRUE(mt::game::parseCampaign(slot0.data(), slot0.size(), slot, slotEntries));
        const std::vector<uint8_t> autosave = fx::readAll(folder / "c8.cmp");
        ASSERT_TRUE(mt::game::parseCampaign(autosave.data(), autosave.size(), got, gotEntries));
        EXPECT_EQ(got.leaderId, k.leader < 0 ? slot.leaderId : k.leader);
        EXPECT_EQ(gotEntries.size(), k.leader < 0 ? slotEntries.size() : 24u);
    }
}

}  // namespace
