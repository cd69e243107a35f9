// The walk every write, folder made and save read goes through: a path is
// followed one name at a time, and a link on any name of it only where its
// maker could have gone anyway. Run with sudo, links in the folders of a
// path were followed by the system without a look, and a file written in
// place was emptied under every other name it had.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "fixtures/byte_writer.h"
#include "fixtures/other_user.h"
#include "fixtures/temp_dir.h"
#include "platform/base/atomic_file.h"
#include "platform/base/write_target.h"

namespace {

namespace fs = std::filesystem;

// A user who is neither root nor the player.
constexpr uid_t kThirdUser = 4321;

// What a whole-file write answered: "written", or "refused ERRNO: WHY".
std::string wholeWrite(const std::string& path) {
    std::string why;
    errno = 0;
    if (mt::writeFileAtomic(path, fx::bytesOf("new"), &why)) return "written";
    return "refused " + std::to_string(errno) + ": " + why;
}

// The same for a file written in place, as the crash report and the log are.
std::string inPlaceWrite(const std::string& path) {
    mt::WriteTarget t;
    const int fd = mt::openWriteTarget(path.c_str(), 0, t);
    const std::string why = t.words ? t.words : std::strerror(t.err);
    const int err = t.err;
    mt::closeWriteTarget(t);
    if (fd < 0) return "refused " + std::to_string(err) + ": " + why;
    const bool whole = write(fd, "new", 3) == 3;
    close(fd);
    return whole ? "written" : "short";
}

// The same for a folder made with its parents.
std::string makeFolder(const std::string& path) {
    mt::WriteTarget t;
    const bool made = mt::findFolder(path.c_str(), true, t);
    const std::string answer = made ? "made" : "refused " + std::to_string(t.err) + ": " + (t.words ? t.words : std::strerror(t.err));
    mt::closeWriteTarget(t);
    return answer;
}

std::string refusedWith(int err, const std::string& why) { return "refused " + std::to_string(err) + ": " + why; }

void ownLink(const fs::path& link, uid_t uid) { ASSERT_EQ(lchown(link.c_str(), uid, uid), 0) << link; }

// Root's folder R (0700) with its 0600 file, as it must stay.
struct RootsFolder {
    fx::TempDir dir;
    RootsFolder() {
        chmod(dir.str().c_str(), 0700);
        const fs::path secret = dir.write("secret.bin", "root's");
        chmod(secret.c_str(), 0600);
    }
    void expectKept() const {
        EXPECT_EQ(fx::namesIn(dir.path()), std::vector<std::string>{"secret.bin"});
        EXPECT_EQ(fx::readText(dir.path() / "secret.bin"), "root's");
    }
};

// Links in the folders of the path, of each kind of owner: the user the
// program runs as, root, the owner of the folder the link leads to, and
// anyone else. `..` after a link goes up from where the link led, as the
// system takes it; a relative path starts at the working folder.
TEST(WriteTarget, ALinkInAFolderOfThePathIsFollowedOnlyWhereItsMakerCouldGo) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to make links of other users";
    struct Case {
        const char* what;
        // What stands in the player's folder P beside root's R; all of it
        // is then the player's but for the links `owners` hands on.
        std::function<void(const fs::path& p, const fs::path& r)> make;
        std::function<void(const fs::path& p)> owners;
        std::string path;  // written; "P/..." in the player's folder, else relative to it
        bool asPlayer;
        std::string answer;  // "P/" standing for the player's folder
        std::string landed;  // where the bytes went, in P ("" nowhere)
    };
    auto toRoots = [](const fs::path& p, const fs::path& r) { fs::create_symlink(r, p / "lnk"); };
    auto toMine = [](const fs::path& p, const fs::path&) {
        fs::create_directories(p / "mine");
        fs::create_symlink("mine", p / "lnk");
    };
    auto playersOnly = [](const fs::path&) {};
    const Case cases[] = {
        {"the player's link to root's folder", toRoots, playersOnly, "P/lnk/secret.bin", false,
         refusedWith(EACCES, "the folder P/lnk is a link another user made"), ""},
        {"the player's link to root's folder, deeper in the path",
         [](const fs::path& p, const fs::path& r) {
             fs::create_directories(p / "a");
             fs::create_symlink(r, p / "a" / "lnk");
         },
         playersOnly, "P/a/lnk/new.bin", false, refusedWith(EACCES, "the folder P/a/lnk is a link another user made"),
         ""},
        {"root's link to the player's link to root's folder",
         [](const fs::path& p, const fs::path& r) {
             fs::create_symlink(r, p / "b");
             fs::create_symlink("b", p / "a");
         },
         [](const fs::path& p) { ownLink(p / "a", 0); }, "P/a/secret.bin", false,
         refusedWith(EACCES, "the folder P/b is a link another user made"), ""},
        {"a relative path through the player's link to root's folder", toRoots, playersOnly, "lnk/secret.bin", false,
         refusedWith(EACCES, "the folder lnk is a link another user made"), ""},
        {"a file link whose text goes through the player's link to root's folder",
         [](const fs::path& p, const fs::path& r) {
             fs::create_symlink(r, p / "lnk");
             fs::create_symlink("lnk/secret.bin", p / "f.bin");
         },
         [](const fs::path& p) { ownLink(p / "f.bin", 0); }, "P/f.bin", false,
         refusedWith(EACCES, "the folder P/lnk is a link another user made"), ""},
        // Root's link, with a second name the player gave it in the
        // player's folder, counts as the player's.
        {"a hard link of root's link to root's folder", toRoots,
         [](const fs::path& p) {
             ownLink(p / "lnk", 0);
             ASSERT_EQ(linkat(AT_FDCWD, (p / "lnk").c_str(), AT_FDCWD, (p / "twin").c_str(), 0), 0) << strerror(errno);
         },
         "P/lnk/secret.bin", false, refusedWith(EACCES, "the folder P/lnk is a link another user made"), ""},
        {"another user's link to the player's folder, written by the player", toMine,
         [](const fs::path& p) { ownLink(p / "lnk", kThirdUser); }, "P/lnk/f.bin", true,
         refusedWith(EACCES, "the folder P/lnk is a link another user made"), ""},
        {"root's link to the player's folder, written by the player", toMine,
         [](const fs::path& p) { ownLink(p / "lnk", 0); }, "P/lnk/f.bin", true, "written", "mine/f.bin"},
        {"the player's link to the player's folder, written by root", toMine, playersOnly, "P/lnk/f.bin", false,
         "written", "mine/f.bin"},
        {"the player's own link, written by the player", toMine, playersOnly, "lnk/f.bin", true, "written",
         "mine/f.bin"},
        {"`..` after a link goes up from where it led",
         [](const fs::path& p, const fs::path&) {
             fs::create_directories(p / "deep" / "sub");
             fs::create_symlink("deep/sub", p / "lnk");
         },
         playersOnly, "P/lnk/../f.bin", false, "written", "deep/f.bin"},
    };
    const fs::path start = fs::current_path();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir players;
        RootsFolder roots;
        k.make(players.path(), roots.dir.path());
        fx::giveToPlayer(players.path());
        k.owners(players.path());
        const std::string path = k.path.starts_with("P/") ? players.str() + k.path.substr(1) : k.path;
        fs::current_path(players.path());
        const std::string answer = k.asPlayer ? fx::asPlayer([&] { return wholeWrite(path); }) : wholeWrite(path);
        fs::current_path(start);
        std::string expected = k.answer;
        if (const size_t at = expected.find("P/"); at != std::string::npos) expected.replace(at, 1, players.str());
        EXPECT_EQ(answer, expected);
        roots.expectKept();
        if (!k.landed.empty()) {
            EXPECT_EQ(fx::readText(players.path() / k.landed), "new");
        }
    }
}

// Links nest at most 40 deep, as the system allows; a name past the longest
// file name is refused, not cut.
TEST(WriteTarget, LinksNestAtMostFortyDeep) {
    struct Case {
        int links;
        std::string answer;
    };
    const Case cases[] = {{40, "written"}, {41, refusedWith(ELOOP, std::strerror(ELOOP))}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.links);
        fx::TempDir dir;
        fs::create_directories(dir.path() / "end");
        // l0 -> l1 -> ... -> end, each a folder of the path.
        for (int i = 0; i < k.links; ++i)
            fs::create_symlink(i + 1 == k.links ? std::string("end") : "l" + std::to_string(i + 1),
                               dir.path() / ("l" + std::to_string(i)));
        EXPECT_EQ(wholeWrite((dir.path() / "l0" / "f.bin").string()), k.answer);
    }
    fx::TempDir dir;
    EXPECT_EQ(wholeWrite((dir.path() / std::string(NAME_MAX + 1, 'n')).string()),
              refusedWith(ENAMETOOLONG, std::strerror(ENAMETOOLONG)));
}

// A folder the program makes is made in the folder held before it, never
// through a link another user made, and is the owner's of the folder it is
// made in.
TEST(WriteTarget, AFolderIsMadeOnlyWhereItsParentsLinksMayLead) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to make folders in the player's";
    fx::TempDir players;
    RootsFolder roots;
    fx::giveToPlayer(players.path(), false);
    fs::create_symlink(roots.dir.path(), players.path() / "lnk");
    fs::create_symlink(roots.dir.path() / "new", players.path() / "tonew");
    fs::create_directories(players.path() / "mine");
    fs::create_symlink("mine", players.path() / "own");
    fx::giveToPlayer(players.path());
    const std::string p = players.str();
    EXPECT_EQ(makeFolder(p + "/lnk/new/deeper"), refusedWith(EACCES, "the folder " + p + "/lnk is a link another user made"));
    EXPECT_EQ(makeFolder(p + "/tonew/deeper"), refusedWith(EACCES, "the folder " + p + "/tonew is a link another user made"));
    roots.expectKept();
    EXPECT_EQ(makeFolder(p + "/own/a/b/"), "made");
    for (const fs::path& made : {players.path() / "mine" / "a", players.path() / "mine" / "a" / "b"}) {
        struct stat st {};
        ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
        EXPECT_EQ(st.st_uid, 65534u) << made;
    }
    EXPECT_EQ(makeFolder(p + "/mine/a/b"), "made");  // there already
    fx::writeFile(players.path() / "plain", fx::bytesOf("x"));
    EXPECT_EQ(makeFolder(p + "/plain/sub"), refusedWith(ENOTDIR, std::strerror(ENOTDIR)));
}

// A file written in place is emptied under every name it has: a hard link
// of root's file under the log's name was emptied, and a hard link of
// root's own symbolic link counted as root's and was followed.
TEST(WriteTarget, AFileOrLinkWithMoreThanOneNameIsJudgedByTheFolderItStandsIn) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to make hard links of root's files";
    struct Case {
        const char* what;
        std::function<void(const fs::path& p, const fs::path& r)> make;  // f.bin in P
        std::function<std::string(const std::string& path)> write;
        std::string answer;
    };
    auto hardLink = [](const fs::path& from, const fs::path& to) {
        ASSERT_EQ(linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0), 0) << strerror(errno);
    };
    auto rootsFile = [&](const fs::path& p, const fs::path& r) { hardLink(r / "secret.bin", p / "f.bin"); };
    // Root's own link stays where root made it: its second name is the
    // player's doing.
    fx::TempDir rootsLinks;
    auto rootsLink = [&](const fs::path& p, const fs::path& r) {
        const fs::path link = rootsLinks.path() / r.filename();
        fs::create_symlink(r / "secret.bin", link);
        hardLink(link, p / "f.bin");
    };
    const std::string otherName = "the file has another name, which another user may have made";
    const Case cases[] = {
        {"root's file, in place", rootsFile, inPlaceWrite, refusedWith(EACCES, otherName)},
        {"root's link to root's file, in place", rootsLink, inPlaceWrite, refusedWith(EACCES, mt::kOtherUsersLink)},
        {"root's link to root's file, whole", rootsLink, wholeWrite, refusedWith(EACCES, mt::kOtherUsersLink)},
        {"a file of a third user's, in place",
         [](const fs::path& p, const fs::path&) {
             fx::writeFile(p / "f.bin", fx::bytesOf("old"));
             ASSERT_EQ(chown((p / "f.bin").c_str(), kThirdUser, kThirdUser), 0);
         },
         inPlaceWrite, refusedWith(EACCES, "the file belongs to another user")},
        {"a read-only file, in place",
         [](const fs::path& p, const fs::path&) {
             fx::writeFile(p / "f.bin", fx::bytesOf("old"));
             fx::makeReadOnly(p / "f.bin");
         },
         inPlaceWrite, refusedWith(EACCES, "the file is read-only")},
        {"the player's own file, in place",
         [](const fs::path& p, const fs::path&) {
             fx::writeFile(p / "f.bin", fx::bytesOf("old"));
             fx::giveToPlayer(p / "f.bin");
         },
         inPlaceWrite, "written"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir players;
        RootsFolder roots;
        fx::giveToPlayer(players.path(), false);
        k.make(players.path(), roots.dir.path());
        EXPECT_EQ(k.write((players.path() / "f.bin").string()), k.answer);
        roots.expectKept();
    }
    // Root's own file with two names in root's own folder is root's doing.
    RootsFolder roots;
    hardLink(roots.dir.path() / "secret.bin", roots.dir.path() / "twin.bin");
    EXPECT_EQ(inPlaceWrite((roots.dir.path() / "twin.bin").string()), "written");
}

// A save read through another user's link from a file of a third owner is
// refused, naming the link; the player's own link is read.
TEST(WriteTarget, AReadFollowsALinkOnlyWhereItsMakerCouldRead) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to read where the player may not";
    fx::TempDir players;
    RootsFolder roots;
    fx::giveToPlayer(players.path(), false);
    fs::create_symlink(roots.dir.path() / "secret.bin", players.path() / "f.bin");
    fs::create_symlink(roots.dir.path(), players.path() / "lnk");
    fx::writeFile(players.path() / "mine" / "real.bin", fx::bytesOf("mine"));
    fs::create_symlink("mine/real.bin", players.path() / "own.bin");
    fx::giveToPlayer(players.path());
    auto read = [](const fs::path& p) {
        mt::WriteTarget t;
        const int fd = mt::openReadTarget(p.c_str(), 0, t);
        std::string answer = fd >= 0 ? "read" : t.words ? t.words : std::strerror(t.err);
        mt::closeWriteTarget(t);
        if (fd >= 0) close(fd);
        return answer;
    };
    EXPECT_EQ(read(players.path() / "f.bin"), mt::kOtherUsersLink);
    EXPECT_EQ(read(players.path() / "lnk" / "secret.bin"), "the folder " + players.str() + "/lnk is a link another user made");
    EXPECT_EQ(read(players.path() / "own.bin"), "read");
    EXPECT_EQ(read(players.path() / "none.bin"), std::strerror(ENOENT));
}

}  // namespace
