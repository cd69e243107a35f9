// The walk every write, folder made and save read goes through: a path is
// followed one name at a time, in safe steps: once on another user's
// folder or link, only to what is theirs, through root's folders and links
// at most. Run with sudo, no link in the folders of a path is left to the
// system to follow without a look, no file written in place is emptied
// under another name it has, and no player's link with a second name, nor
// its `..`, leads into root's folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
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
#include "fixtures/posix_acl.h"
#include "fixtures/temp_dir.h"
#include "platform/base/atomic_file.h"
#include "platform/base/given_descriptors.h"
#include "platform/base/write_target.h"

namespace {

namespace fs = std::filesystem;

// A user who is neither root nor the player.
constexpr uid_t kThirdUser = 4321;

std::string refusedWith(int err, const std::string& why) { return "refused " + std::to_string(err) + ": " + why; }

// A walk's refusal in those words, its own where it has them.
std::string refusalOf(const mt::WriteTarget& t) { return refusedWith(t.err, t.words ? t.words : std::strerror(t.err)); }

// What a whole-file write answered: "written", or "refused ERRNO: WHY".
std::string wholeWrite(const std::string& path) {
    std::string why;
    errno = 0;
    if (mt::writeFileAtomic(path, fx::bytesOf("new"), &why)) return "written";
    return refusedWith(errno, why);
}

// The same for a file written in place, as the crash report and the log
// are, `flags` added to its open.
std::string inPlaceWriteWith(const std::string& path, int flags) {
    mt::WriteTarget t;
    const int fd = mt::openWriteTarget(path.c_str(), flags, t);
    const std::string refused = refusalOf(t);
    mt::closeWriteTarget(t);
    if (fd < 0) return refused;
    const bool whole = write(fd, "new", 3) == 3;
    close(fd);
    return whole ? "written" : "short";
}

std::string inPlaceWrite(const std::string& path) { return inPlaceWriteWith(path, 0); }

// The same for a folder made with its parents.
std::string makeFolder(const std::string& path) {
    mt::WriteTarget t;
    const bool made = mt::findFolder(path.c_str(), true, t);
    const std::string answer = made ? "made" : refusalOf(t);
    mt::closeWriteTarget(t);
    return answer;
}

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
        // Root's link in the player's folder is passed through, and the
        // walk, the player's, may not end in root's folder.
        {"a hard link of root's link to root's folder", toRoots,
         [](const fs::path& p) {
             ownLink(p / "lnk", 0);
             ASSERT_EQ(linkat(AT_FDCWD, (p / "lnk").c_str(), AT_FDCWD, (p / "twin").c_str(), 0), 0) << strerror(errno);
         },
         "P/lnk/secret.bin", false,
         refusedWith(EACCES, "the folder P/lnk stands in another user's folder, and is not theirs"), ""},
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
// of root's file under the log's name must not be emptied, nor a hard link
// of root's own symbolic link count as root's and be followed. In the
// player's folder, a run as root reads and writes in place only the
// player's files, and ends nowhere a link of root's there leads.
TEST(WriteTarget, AFileOrLinkInAnotherUsersFolderIsWrittenInPlaceOnlyWhenTheirs) {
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
    const Case cases[] = {
        {"root's file, in place", rootsFile, inPlaceWrite, refusedWith(EACCES, mt::kNotTheirs)},
        {"root's link to root's file, in place", rootsLink, inPlaceWrite, refusedWith(EACCES, mt::kNotTheirs)},
        {"root's link to root's file, whole", rootsLink, wholeWrite, refusedWith(EACCES, mt::kNotTheirs)},
        {"a file of a third user's, in place",
         [](const fs::path& p, const fs::path&) {
             fx::writeFile(p / "f.bin", fx::bytesOf("old"));
             ASSERT_EQ(chown((p / "f.bin").c_str(), kThirdUser, kThirdUser), 0);
         },
         inPlaceWrite, refusedWith(EACCES, mt::kNotTheirs)},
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

// A save read through another user's link to root's file is refused,
// naming the link; the player's own link is read.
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

// What stands in a folder, all the way down: names, bytes and inodes.
struct Contents {
    std::vector<std::string> names;
    std::vector<std::string> bytes;
    std::vector<ino_t> inodes;
    std::vector<uid_t> owners;
    bool operator==(const Contents&) const = default;
};

Contents contentsOf(const fs::path& folder) {
    Contents c;
    for (const auto& e : fs::recursive_directory_iterator(folder)) {
        struct stat st {};
        lstat(e.path().c_str(), &st);
        c.names.push_back(fs::relative(e.path(), folder).string());
        c.bytes.push_back(S_ISREG(st.st_mode) ? fx::readText(e.path()) : "");
        c.inodes.push_back(st.st_ino);
        c.owners.push_back(st.st_uid);
    }
    return c;
}

// The answer of a read of the whole file under `rule`.
std::string readWith(const std::string& path, mt::WalkRule rule) {
    mt::WriteTarget t;
    const int fd = mt::openReadTarget(path.c_str(), 0, t, rule);
    const std::string refused = refusalOf(t);
    mt::closeWriteTarget(t);
    if (fd < 0) return refused;
    std::vector<uint8_t> bytes;
    const int readErr = mt::readToEnd(fd, bytes);
    close(fd);
    return readErr == 0 ? "read " + std::string(bytes.begin(), bytes.end()) : "unread";
}

// As a save is read.
std::string readWhole(const std::string& path) { return readWith(path, mt::WalkRule::SafeSteps); }

// The folders of a case, side by side in one folder of root's (0755): P
// the player's, R root's only (0700, its 0600 file secret.bin and the
// player's folder pub), W root's that anyone may write (1777, as /tmp), D
// root's (0755) with a home folder of the player's, data/home/player, T a
// third user's that anyone may write (1777) with the player's folder mine.
// "P/..." in a case's text stands for the path in P, and so on.
struct Places {
    fx::TempDir base;
    fs::path p, r, w, d, t;
    Places()
        : p(base.path() / "P"), r(base.path() / "R"), w(base.path() / "W"), d(base.path() / "D"), t(base.path() / "T") {
        chmod(base.str().c_str(), 0755);
        fs::create_directories(p / "mine");
        fs::create_directories(r / "pub");
        fs::create_directories(w);
        fs::create_directories(d / "data" / "home" / "player");
        fs::create_directories(t / "mine");
        fx::writeFile(r / "secret.bin", fx::bytesOf("root's"));
        chmod(r.c_str(), 0700);
        chmod((r / "secret.bin").c_str(), 0600);
        chmod(w.c_str(), 01777);
        chmod(t.c_str(), 01777);
        EXPECT_EQ(chown(t.c_str(), kThirdUser, kThirdUser), 0);
        fx::giveToPlayer(t / "mine");
        fx::giveToPlayer(p);
        fx::giveToPlayer(r / "pub");
        fx::giveToPlayer(d / "data" / "home" / "player");
    }
    std::string expand(std::string text) const {
        const std::pair<char, const fs::path*> places[] = {{'P', &p}, {'R', &r}, {'W', &w}, {'D', &d}, {'T', &t}};
        for (size_t i = 0; i + 1 < text.size(); ++i) {
            if ((i != 0 && text[i - 1] != ' ') || text[i + 1] != '/') continue;
            for (const auto& [letter, place] : places)
                if (text[i] == letter) {
                    text.replace(i, 1, place->string());
                    i += place->string().size();
                }
        }
        return text;
    }
};

// A link of the player's at `link`; a second name for it at `twin`, as the
// player may give their own link in a folder anyone may write.
void playersLink(const fs::path& to, const fs::path& link, const fs::path& twin = {}) {
    fs::create_symlink(to, link);
    ownLink(link, 65534);
    if (!twin.empty()) {
        ASSERT_EQ(linkat(AT_FDCWD, link.c_str(), AT_FDCWD, twin.c_str(), 0), 0) << strerror(errno);
    }
}

void hardLinkOf(const fs::path& file, const fs::path& name) {
    ASSERT_EQ(linkat(AT_FDCWD, file.c_str(), AT_FDCWD, name.c_str(), 0), 0) << strerror(errno);
}

// Run as root among the player's folders: once the walk stands on the
// player's folder or link, it must not go wherever their link's text, a
// second name of their link in a folder anyone may write, or their `..`
// leads: into root's folder R, to make folders there, write over root's
// file and read it. A relative link text goes on in the folder the link
// stands in with that move judged, so the player's link in W does not lead
// root onto root's files beside it, and a relative path starts at the
// working folder judged. Each is refused, naming where the walk left the
// player's things, and R and W stay as they were; the player's own links,
// root's links and root's writes into the player's folders are followed.
TEST(WriteTarget, OnceOnAnotherUsersThingsTheWalkEndsOnlyOnTheirs) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to make links and folders of the player's";
    struct Case {
        const char* what;
        std::function<void(const Places&)> make;
        std::function<std::string(const std::string&)> act;
        std::string path;
        bool asPlayer;
        std::string answer;
        std::string landed;  // the file that holds the write after it ("" none)
        std::string cwd = "";  // the working folder, "P" or the like ("" as it is)
    };
    const auto linkedInW = [](const fs::path& to) {
        return [to](const Places& at) { playersLink(at.expand(to.string()), at.w / "zv-a", at.w / "zv-b"); };
    };
    const auto climbOut = [](const Places& at) { playersLink(at.p / "new/../../R/x", at.p / "S"); };
    const auto upFromPub = [](const Places& at) { playersLink(at.r / "pub", at.p / "l"); };
    const auto rootsFileInP = [](const Places& at) { hardLinkOf(at.r / "secret.bin", at.p / "c0.cmp"); };
    const auto rootsFileInW = [](const Places& at) { hardLinkOf(at.r / "secret.bin", at.w / "c0.cmp"); };
    const auto nothing = [](const Places&) {};
    // The player's link in W whose relative text names `to` beside it;
    // root's 0600 file victim.bin stands there too.
    const auto relativeInW = [](const char* to, const char* name) {
        return [=](const Places& at) {
            fx::writeFile(at.w / "victim.bin", fx::bytesOf("root's"));
            chmod((at.w / "victim.bin").c_str(), 0600);
            playersLink(to, at.w / name);
        };
    };
    const auto rootsLinkInP = [](const Places& at) { fs::create_symlink(at.r / "secret.bin", at.p / "zv.log"); };
    const auto playersLinkToR = [](const Places& at) { playersLink(at.r, at.w / "l"); };
    const auto ownTwiceNamed = [](const Places& at) {
        chmod(at.p.c_str(), 0775);
        fx::writeFile(at.p / "c0.cmp", fx::bytesOf("new"));
        fx::giveToPlayer(at.p / "c0.cmp");
        hardLinkOf(at.p / "c0.cmp", at.p / "c0.bak");
    };
    const std::string otherUsersLink = refusedWith(EACCES, mt::kOtherUsersLink);
    const std::string byLinkToR = refusedWith(EACCES, "the folder W/l is a link another user made");
    const Case cases[] = {
        {"the player's link with a second name in W, as a folder of the path", linkedInW("R/"), wholeWrite,
         "W/zv-b/secret.bin", false, refusedWith(EACCES, "the folder W/zv-b is a link another user made"), ""},
        {"the player's link with a second name in W, replaced whole", linkedInW("R/secret.bin"), wholeWrite,
         "W/zv-b", false, otherUsersLink, ""},
        {"the player's link with a second name in W, written in place", linkedInW("R/secret.bin"), inPlaceWrite,
         "W/zv-b", false, otherUsersLink, ""},
        {"the player's link with a second name in W, read", linkedInW("R/secret.bin"), readWhole, "W/zv-b", false,
         otherUsersLink, ""},
        {"a link whose text makes a folder, then climbs out, made", climbOut, makeFolder, "P/S", false,
         refusedWith(EACCES, "the folder P/S is a link another user made"), ""},
        {"a link whose text climbs out of the player's folder, written in place",
         [](const Places& at) { playersLink(at.p / "mine/../../R", at.p / "S"); }, inPlaceWrite, "P/S/secret.bin",
         false, refusedWith(EACCES, "the folder P/S is a link another user made"), ""},
        {"`..` after the player's link to the player's folder in root's, made", upFromPub, makeFolder, "P/l/../x",
         false, refusedWith(EACCES, "the folder R/pub/.. leads out of another user's folder"), ""},
        {"`..` after the player's link to the player's folder in root's, in place", upFromPub, inPlaceWrite,
         "P/l/../secret.bin", false, refusedWith(EACCES, "the folder R/pub/.. leads out of another user's folder"),
         ""},
        {"root's file under a save's name in the player's folder, read", rootsFileInP, readWhole, "P/c0.cmp", false,
         refusedWith(EACCES, mt::kNotTheirs), ""},
        {"root's file under a save's name in the player's folder, in place", rootsFileInP, inPlaceWrite, "P/c0.cmp",
         false, refusedWith(EACCES, mt::kNotTheirs), ""},
        {"root's file under a save's name in W, read", rootsFileInW, readWhole, "W/c0.cmp", false,
         refusedWith(EACCES, mt::kOtherName), ""},
        {"root's file under a save's name in W, in place", rootsFileInW, inPlaceWrite, "W/c0.cmp", false,
         refusedWith(EACCES, mt::kOtherName), ""},
        // Replaced whole, the name takes a new file: root's keeps its bytes.
        {"root's file under a save's name in W, replaced whole", rootsFileInW, wholeWrite, "W/c0.cmp", false,
         "written", "W/c0.cmp"},
        {"the player's own link, as root", [](const Places& at) { playersLink("mine", at.p / "own"); }, wholeWrite,
         "P/own/f.bin", false, "written", "P/mine/f.bin"},
        {"the player's own link, as the player", [](const Places& at) { playersLink("mine", at.p / "own"); },
         wholeWrite, "P/own/f.bin", true, "written", "P/mine/f.bin"},
        {"the player's absolute link to the player's folder, as root",
         [](const Places& at) { playersLink(at.p / "mine", at.p / "abs"); }, wholeWrite, "P/abs/f.bin", false,
         "written", "P/mine/f.bin"},
        {"the player's absolute link to the player's folder, read as root",
         [](const Places& at) {
             playersLink(at.p / "mine", at.p / "abs");
             fx::writeFile(at.p / "mine" / "f.bin", fx::bytesOf("new"));
             fx::giveToPlayer(at.p / "mine" / "f.bin");
         },
         readWhole, "P/abs/f.bin", false, "read new", "P/mine/f.bin"},
        {"root's link to the player's folder", [](const Places& at) { fs::create_symlink(at.p / "mine", at.w / "rl"); },
         inPlaceWrite, "W/rl/f.bin", false, "written", "P/mine/f.bin"},
        {"root into the player's plain folder", nothing, inPlaceWrite, "P/f.bin", false, "written", "P/f.bin"},
        {"a home folder reached through root's link",
         [](const Places& at) { fs::create_symlink(at.d / "data" / "home", at.d / "home"); }, wholeWrite,
         "D/home/player/f.bin", false, "written", "D/data/home/player/f.bin"},
        {"the player's relative link in W to root's file beside it, replaced whole",
         relativeInW("victim.bin", "shot.bmp"), wholeWrite, "W/shot.bmp", false, otherUsersLink, ""},
        {"the player's relative link in W to root's file beside it, in place", relativeInW("victim.bin", "shot.bmp"),
         inPlaceWrite, "W/shot.bmp", false, otherUsersLink, ""},
        {"the player's relative link in W to root's file beside it, read", relativeInW("victim.bin", "shot.bmp"),
         readWhole, "W/shot.bmp", false, otherUsersLink, ""},
        {"the player's relative link in W to a new name, replaced whole", relativeInW("newname", "shot4.bmp"),
         wholeWrite, "W/shot4.bmp", false, otherUsersLink, ""},
        {"the player's relative link in W to a new folder, made", relativeInW("madedir", "out"), makeFolder, "W/out",
         false, refusedWith(EACCES, "the folder W/out is a link another user made"), ""},
        {"a relative path from the player's folder to root's link", rootsLinkInP, inPlaceWrite, "zv.log", false,
         refusedWith(EACCES, mt::kNotTheirs), "", "P"},
        {"the same through ./", rootsLinkInP, inPlaceWrite, "./zv.log", false, refusedWith(EACCES, mt::kNotTheirs),
         "", "P"},
        {"the same through /proc/self/cwd", rootsLinkInP, inPlaceWrite, "/proc/self/cwd/zv.log", false,
         refusedWith(EACCES, mt::kNotTheirs), "", "P"},
        {"a relative path from the player's folder to root's file", rootsFileInP, readWhole, "c0.cmp", false,
         refusedWith(EACCES, mt::kNotTheirs), "", "P"},
        // Past the player's link on root's things, a missing name or one
        // that is no folder is told as the refusal: it would tell the
        // player what stands in R.
        {"a missing folder past the player's link to root's folder", playersLinkToR, wholeWrite, "W/l/none/x", false,
         byLinkToR, ""},
        {"a file as a folder past the player's link to root's folder", playersLinkToR, wholeWrite,
         "W/l/secret.bin/x", false, byLinkToR, ""},
        {"a missing file past the player's link to root's folder, read", playersLinkToR, readWhole, "W/l/none.bin",
         false, byLinkToR, ""},
        {"the player's own file with a second name in their 0775 folder, read by the player", ownTwiceNamed,
         readWhole, "P/c0.cmp", true, "read new", "P/c0.cmp"},
        {"the same read by root", ownTwiceNamed, readWhole, "P/c0.cmp", false, refusedWith(EACCES, mt::kOtherName),
         ""},
        {"a third user's save with a second name in their 0775 folder, read by the player",
         [](const Places& at) {
             fx::writeFile(at.t / "saves" / "c0.cmp", fx::bytesOf("new"));
             hardLinkOf(at.t / "saves" / "c0.cmp", at.t / "c0.bak");
             for (const fs::path& p : {at.t / "saves", at.t / "saves" / "c0.cmp"})
                 EXPECT_EQ(chown(p.c_str(), kThirdUser, kThirdUser), 0);
             chmod((at.t / "saves").c_str(), 0775);
         },
         readWhole, "T/saves/c0.cmp", true, "read new", "T/saves/c0.cmp"},
        {"the player's folder in a third user's folder, written by the player", nothing, wholeWrite, "T/mine/f.bin",
         true, refusedWith(EACCES, "the folder T/mine stands in a folder another user may change"), ""},
        {"a folder made by the player in a third user's folder", nothing, makeFolder, "T/new", true,
         refusedWith(EACCES, "the folder T/new stands in a folder another user may change"), ""},
        {"the player's own file in a third user's folder, read by the player",
         [](const Places& at) {
             fx::writeFile(at.t / "mine.bin", fx::bytesOf("new"));
             fx::giveToPlayer(at.t / "mine.bin");
         },
         readWhole, "T/mine.bin", true, refusedWith(EACCES, mt::kInOthersFolder), ""},
    };
    const fs::path start = fs::current_path();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Places at;
        k.make(at);
        const Contents before = contentsOf(at.r), shared = contentsOf(at.w), thirds = contentsOf(at.t);
        const std::string path = at.expand(k.path);
        if (!k.cwd.empty()) fs::current_path(at.expand(k.cwd + "/"));
        const std::string answer = k.asPlayer ? fx::asPlayer([&] { return k.act(path); }) : k.act(path);
        fs::current_path(start);
        EXPECT_EQ(answer, at.expand(k.answer));
        EXPECT_TRUE(contentsOf(at.r) == before) << "root's folder as it was";
        if (answer.starts_with("refused")) {
            EXPECT_TRUE(contentsOf(at.w) == shared) << "W as it was";
            EXPECT_TRUE(contentsOf(at.t) == thirds) << "T as it was";
        }
        if (!k.landed.empty()) {
            EXPECT_EQ(fx::readText(at.expand(k.landed)), "new");
        }
    }
}

// As one of the original game's files is read.
std::string readGameFile(const std::string& path) { return readWith(path, mt::WalkRule::OwnerCouldRead); }

// Run as root on a Game folder of the player's whose files are the
// player's links to root's: the font only root may read must not be opened
// and loaded. A file reached through another user's folder or link is read
// only where that user could read it too; the player's own run reads as
// the system lets it.
TEST(WriteTarget, TheGamesFilesAreReadThroughAnotherUsersThingsOnlyWhereTheyCouldRead) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to read where the player may not";
    struct Case {
        const char* what;
        std::function<void(const Places&)> make;  // f.bin in P, or `path`
        bool asPlayer;
        std::string answer;
        std::string path = "P/f.bin";
    };
    // Root's file in D (0755) with `mode` and `group`, the player's link to it.
    const auto linkToDs = [](mode_t mode, gid_t group) {
        return [=](const Places& at) {
            fx::writeFile(at.d / "f.bin", fx::bytesOf("D's"));
            EXPECT_EQ(chown((at.d / "f.bin").c_str(), 0, group), 0);
            chmod((at.d / "f.bin").c_str(), mode);
            playersLink(at.d / "f.bin", at.p / "f.bin");
        };
    };
    // A third user's 0775 folder T/game with their file f.bin, which has a
    // second name in T.
    const auto thirdUsersTwiceNamed = [](const Places& at) {
        fx::writeFile(at.t / "game" / "f.bin", fx::bytesOf("third's"));
        hardLinkOf(at.t / "game" / "f.bin", at.t / "f.copy");
        for (const fs::path& p : {at.t / "game", at.t / "game" / "f.bin"})
            EXPECT_EQ(chown(p.c_str(), kThirdUser, kThirdUser), 0);
        chmod((at.t / "game").c_str(), 0775);
        chmod((at.t / "game" / "f.bin").c_str(), 0644);
    };
    const std::string denied = refusedWith(EACCES, std::strerror(EACCES));
    const Case cases[] = {
        {"the player's link into root's private folder", [](const Places& at) { playersLink(at.r / "secret.bin", at.p / "f.bin"); },
         false, denied},
        {"the player's link to root's private file", linkToDs(0600, 0), false, denied},
        {"the player's link to root's file anyone may read", linkToDs(0644, 0), false, "read D's"},
        {"the player's link to root's file the player's group may read", linkToDs(0640, 65534), false, "read D's"},
        {"root's private file under another name in the player's folder",
         [](const Places& at) { hardLinkOf(at.r / "secret.bin", at.p / "f.bin"); }, false, denied},
        {"the player's own file",
         [](const Places& at) {
             fx::writeFile(at.p / "f.bin", fx::bytesOf("mine"));
             fx::giveToPlayer(at.p / "f.bin");
         },
         false, "read mine"},
        {"a third user's file anyone may read, through the player's link",
         [](const Places& at) {
             fx::writeFile(at.t / "f.bin", fx::bytesOf("third's"));
             EXPECT_EQ(chown((at.t / "f.bin").c_str(), kThirdUser, kThirdUser), 0);
             playersLink(at.t / "f.bin", at.p / "f.bin");
         },
         false, "read third's"},
        {"the player's link into root's private folder, read by the player",
         [](const Places& at) { playersLink(at.r / "secret.bin", at.p / "f.bin"); }, true, denied},
        {"root's file anyone may read, read by the player", linkToDs(0644, 0), true, "read D's"},
        // Only the folder tells: the file is one anyone may read.
        {"the player's link to root's file anyone may read in root's private folder",
         [](const Places& at) {
             fx::writeFile(at.r / "open.bin", fx::bytesOf("R's"));
             chmod((at.r / "open.bin").c_str(), 0644);
             playersLink(at.r / "open.bin", at.p / "f.bin");
         },
         false, denied},
        // A copy of the game made with hard links: the player reads
        // through the second name only what the first would give them.
        {"a third user's file with a second name in their 0775 folder, read by the player", thirdUsersTwiceNamed, true,
         "read third's", "T/game/f.bin"},
        {"the same read by root", thirdUsersTwiceNamed, false, refusedWith(EACCES, mt::kOtherName), "T/game/f.bin"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Places at;
        k.make(at);
        const std::string path = at.expand(k.path);
        EXPECT_EQ(k.asPlayer ? fx::asPlayer([&] { return readGameFile(path); }) : readGameFile(path), k.answer);
    }
}

// Run as root on the player's links and folders leading to root's files
// and folders whose ACL says otherwise than their mode: the mode bits and
// the player's groups alone decide nothing. Root reads for the player what
// the system lets the player read, ACLs and groups weighed, and refuses
// where the system cannot be asked as the player.
TEST(WriteTarget, TheGamesFilesAreReadForAnotherUserOnlyWhereTheSystemLetsThem) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to read where the player may not";
    {
        const fx::TempDir probe;
        if (!fx::writeAcl(probe.write("f.bin", "probe"), fx::aclOfMode(0644, {fx::aclUser(65534, 0)})))
            GTEST_SKIP() << "the file system keeps no ACLs";
    }
    enum class Reader { Root, Player, RootTakingNoOtherIds, RootKeepingCapabilities };
    struct Case {
        const char* what;
        std::function<void(const Places&)> make;  // f.bin in P, or `path`
        Reader reader;
        std::string answer;
        std::string path = "P/f.bin";
    };
    // Root's file D/f.bin (`mode`, then `acl` when given), the player's link to it.
    const auto linkToDs = [](mode_t mode, std::vector<fx::AclEntry> acl) {
        return [=](const Places& at) {
            const fs::path file = at.d / "f.bin";
            fx::writeFile(file, fx::bytesOf("D's"));
            chmod(file.c_str(), mode);
            if (!acl.empty()) {
                ASSERT_TRUE(fx::writeAcl(file, acl));
            }
            playersLink(file, at.p / "f.bin");
        };
    };
    const auto deniedToPlayer = fx::aclOfMode(0644, {fx::aclUser(65534, 0)});
    // Root's folder `folder` (0755) whose ACL shuts the player out, holding
    // f.bin, which anyone may read.
    const auto shutFolder = [](const fs::path& folder) {
        fx::writeFile(folder / "f.bin", fx::bytesOf("shut's"));
        chmod((folder / "f.bin").c_str(), 0644);
        chmod(folder.c_str(), 0755);
        ASSERT_TRUE(fx::writeAcl(folder, fx::aclOfMode(0755, {fx::aclUser(65534, 0)})));
    };
    // One of this process's descriptors, of root's file only root may read.
    const fx::TempDir roots;
    const fs::path secret = roots.write("secret.bin", "root's");
    chmod(secret.c_str(), 0600);
    const int held = open(secret.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    const std::string denied = refusedWith(EACCES, std::strerror(EACCES));
    const std::string unchecked =
        "could not check that the user whose folder or link leads to the file may read it: ";
    const Case cases[] = {
        {"the player's link to root's file anyone may read, which its ACL denies the player", linkToDs(0644, deniedToPlayer),
         Reader::Root, denied},
        {"the same read by the player", linkToDs(0644, deniedToPlayer), Reader::Player, denied},
        {"the player's link to root's file anyone may read, which its ACL denies the player's group",
         linkToDs(0644, fx::aclOfMode(0644, {fx::aclGroup(65534, 0)})), Reader::Root, denied},
        {"the player's link to root's file only root may read by its mode, whose ACL lets the player read it",
         linkToDs(0600, fx::aclOfMode(0600, {fx::aclUser(65534, 4)})), Reader::Root, "read D's"},
        {"the player's link to root's folder anyone may search, whose ACL shuts the player out",
         [&](const Places& at) {
             shutFolder(at.d / "shut");
             playersLink(at.d / "shut", at.p / "lnk");
         },
         Reader::Root, denied, "P/lnk/f.bin"},
        {"root's folder in the player's folder, whose ACL shuts the player out",
         [&](const Places& at) { shutFolder(at.p / "shut"); }, Reader::Root, denied, "P/shut/f.bin"},
        // In /proc the system lets a process into its own descriptors
        // whatever ids it asks with.
        {"the player's link to a descriptor of root's file only root may read",
         [&](const Places& at) { playersLink("/proc/self/fd/" + std::to_string(held), at.p / "f.bin"); }, Reader::Root,
         refusedWith(EACCES, unchecked + "in /proc the system answers for the program, not for the user")},
        {"the player's link to root's file anyone may read, read by root that may take no other user's ids",
         linkToDs(0644, {}), Reader::RootTakingNoOtherIds, refusedWith(EACCES, unchecked + std::strerror(EPERM))},
        {"the player's link to root's file only root may read, read by root whose capabilities outlast a change of ids",
         linkToDs(0600, {}), Reader::RootKeepingCapabilities, denied},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Places at;
        k.make(at);
        const std::string path = at.expand(k.path);
        const auto read = [&] { return readGameFile(path); };
        const std::string answer = k.reader == Reader::Player ? fx::asPlayer(read)
                                   : k.reader == Reader::RootTakingNoOtherIds
                                       ? fx::asRoot(fx::RootUnlike::TakesNoOtherIds, read)
                                   : k.reader == Reader::RootKeepingCapabilities
                                       ? fx::asRoot(fx::RootUnlike::KeepsCapabilitiesAcrossIds, read)
                                       : read();
        EXPECT_EQ(answer, k.answer);
    }
    close(held);
}

// A folder the program makes is given to the owner of the folder it is
// made in, and only the folder made: what the player puts under the name
// between the make and the gift (a hard link of root's file, a folder of
// root's with its files, a link to it) must neither become the player's
// nor lead the walk on. What is no empty folder of the program user's
// fails the make, given to no one, and a folder in its place or a link is
// told as a folder other than the one made.
const char* g_putInPlace = nullptr;
void putRootsFileInPlace(int folder, const char* name) {
    ASSERT_EQ(unlinkat(folder, name, AT_REMOVEDIR), 0) << strerror(errno);
    ASSERT_EQ(linkat(AT_FDCWD, g_putInPlace, folder, name, 0), 0) << strerror(errno);
}
void putRootsFolderInPlace(int folder, const char* name) {
    ASSERT_EQ(renameat(AT_FDCWD, g_putInPlace, folder, name), 0) << strerror(errno);
}
void putLinkInPlace(int folder, const char* name) {
    ASSERT_EQ(unlinkat(folder, name, AT_REMOVEDIR), 0) << strerror(errno);
    ASSERT_EQ(symlinkat(g_putInPlace, folder, name), 0) << strerror(errno);
}

TEST(WriteTarget, AFolderMadeIsGivenOnlyWhenItIsTheOneMade) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to make folders in the player's";
    struct Case {
        const char* what;
        void (*hook)(int, const char*);
        const char* source;  // what is put in place, in the player's folder P ("" root's file in R)
        std::string answer;
        uid_t owner;  // of what stands under the name afterwards
    };
    const Case cases[] = {
        {"root's file hard-linked under the name", putRootsFileInPlace, "", refusedWith(ENOTDIR, std::strerror(ENOTDIR)),
         0},
        {"root's folder with a file renamed over the name", putRootsFolderInPlace, "rootsown",
         refusedWith(EEXIST, mt::kNotTheFolderMade), 0},
        // Empty, and the owner's of the folder it stands in: only its owner
        // tells it from the one made.
        {"the player's empty folder renamed over the name", putRootsFolderInPlace, "playersown",
         refusedWith(EEXIST, mt::kNotTheFolderMade), 65534},
        {"a link to root's folder with a file put under the name", putLinkInPlace, "rootsown",
         refusedWith(EEXIST, mt::kNotTheFolderMade), 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const Places at;
        // Root's 0700 folder with its 0600 file, and the player's empty
        // folder, in the player's folder, for the player to rename.
        fx::writeFile(at.p / "rootsown" / "secret.bin", fx::bytesOf("root's"));
        chmod((at.p / "rootsown").c_str(), 0700);
        fs::create_directories(at.p / "playersown");
        fx::giveToPlayer(at.p / "playersown");
        const std::string source = *k.source ? (at.p / k.source).string() : (at.r / "secret.bin").string();
        g_putInPlace = source.c_str();
        mt::setFolderMadeHookForTests(k.hook);
        const std::string answer = makeFolder((at.p / "new").string());
        mt::setFolderMadeHookForTests(nullptr);
        EXPECT_EQ(answer, k.answer);
        const fs::path put = at.p / "new";
        struct stat st {};
        ASSERT_EQ(lstat(put.c_str(), &st), 0);
        EXPECT_EQ(st.st_uid, k.owner);
        EXPECT_EQ(st.st_gid, k.owner);
        if (k.owner == 65534) {
            EXPECT_TRUE(fx::namesIn(put).empty());
            continue;
        }
        const bool folder = fs::is_directory(put);  // a link's followed
        EXPECT_EQ(fx::readText(folder ? put / "secret.bin" : put), "root's");
        if (folder) {
            ASSERT_EQ(stat((put / "secret.bin").c_str(), &st), 0);
            EXPECT_EQ(st.st_uid, 0u);
        }
    }
}

// The log written to /dev/stdout, /dev/fd/N or /proc/self/fd/N reaches what
// the descriptor is: the link's text, "pipe:[N]", is no path to walk, and a
// pipe on standard output is not missing. A file on one of the program's
// own descriptors is written through that descriptor as the shell gave it:
// opened anew from its start, without appending, and emptied, it would lose
// what `>> f` kept in it and what the program had written there.
TEST(WriteTarget, TheProgramsOwnDescriptorsReachWhatTheyAre) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(fcntl(ends[0], F_SETFL, O_NONBLOCK), 0);  // a write that did not come fails the case, not waits
    mt::recordGivenDescriptors();
    for (const std::string& path :
         {"/dev/fd/" + std::to_string(ends[1]), "/proc/self/fd/" + std::to_string(ends[1])}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(inPlaceWrite(path), "written");
        char got[4] = {};
        EXPECT_EQ(read(ends[0], got, 3), 3);
        EXPECT_STREQ(got, "new");
    }
    close(ends[0]);
    close(ends[1]);
    struct Case {
        const char* what;
        int flags;      // the descriptor's open
        off_t skip;     // bytes it has passed already
        const char* path;  // "FD" its number
        std::string answer, after;
    };
    const Case cases[] = {
        {"a file opened to append", O_WRONLY | O_APPEND, 0, "/dev/fd/FD", "written", "an older lognew"},
        {"a file the program has written to", O_WRONLY, 8, "/proc/self/fd/FD", "written", "an oldernewg"},
        {"a file opened for reading and writing", O_RDWR, 3, "/proc/thread-self/fd/FD", "written", "an newer log"},
        {"a file opened only for reading", O_RDONLY, 0, "/dev/fd/FD",
         refusedWith(EBADF, "the descriptor it names is not open for writing"), "an older log"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir dir;
        const fs::path log = dir.write("log.txt", "an older log");
        const int fd = open(log.c_str(), k.flags);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(lseek(fd, k.skip, SEEK_SET), k.skip);
        mt::recordGivenDescriptors();
        std::string path = k.path;
        path.replace(path.find("FD"), 2, std::to_string(fd));
        // Flags the open would take, which would change the descriptor
        // itself, and with it the shell's open file, were they put on it.
        EXPECT_EQ(inPlaceWriteWith(path, O_APPEND | O_NONBLOCK), k.answer);
        EXPECT_EQ(fcntl(fd, F_GETFL) & (O_APPEND | O_NONBLOCK), k.flags & O_APPEND) << "the descriptor as it was";
        close(fd);
        EXPECT_EQ(fx::readText(log), k.after);
    }
}

// Only a descriptor the program was given (open as it started, as the
// shell's `3> f`) is written through: any other number is one the program
// or a library opened since, a socket of the audio/video library's or a file
// being read, and the log written into it would be lost without a word.
TEST(WriteTarget, OnlyADescriptorTheProgramWasGivenIsWrittenThrough) {
    enum class Held { Given, OpenedAfter, GivenThenTaken, Never };
    struct Case {
        const char* what;
        Held held;
        const char* path;  // "FD" its number, "PID" the process's
        bool written;
    };
    const Case cases[] = {
        {"a given descriptor, through the thread's folder", Held::Given, "/proc/self/task/PID/fd/FD", true},
        {"a number opened after the record", Held::OpenedAfter, "/dev/fd/FD", false},
        {"a number opened after the record, through the thread's folder", Held::OpenedAfter,
         "/proc/self/task/PID/fd/FD", false},
        {"a given number closed, then taken by another file", Held::GivenThenTaken, "/proc/self/fd/FD", false},
        {"a number open neither then nor now", Held::Never, "/proc/thread-self/fd/FD", false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir dir;
        const fs::path log = dir.write("log.txt", "an older log");
        const fs::path other = dir.write("other.txt", "another file");
        int fd = -1;
        switch (k.held) {
            case Held::Given:
                fd = open(log.c_str(), O_WRONLY | O_APPEND);
                mt::recordGivenDescriptors();
                break;
            case Held::OpenedAfter:
                mt::recordGivenDescriptors();
                fd = open(log.c_str(), O_WRONLY | O_APPEND);
                break;
            case Held::GivenThenTaken: {
                fd = open(other.c_str(), O_WRONLY | O_APPEND);
                mt::recordGivenDescriptors();
                ASSERT_GE(fd, 0);
                const int taken = open(log.c_str(), O_WRONLY | O_APPEND);
                ASSERT_EQ(dup2(taken, fd), fd);
                close(taken);
                break;
            }
            case Held::Never:
                mt::recordGivenDescriptors();
                fd = fcntl(0, F_DUPFD, 0);  // a number free now: closed again below
                close(fd);
                break;
        }
        ASSERT_GE(fd, 0);
        std::string path = k.path;
        path.replace(path.find("FD"), 2, std::to_string(fd));
        if (const size_t at = path.find("PID"); at != std::string::npos) path.replace(at, 3, std::to_string(getpid()));
        const std::string refused = refusedWith(EBADF, "no descriptor " + std::to_string(fd) + " was given to the program");
        EXPECT_EQ(inPlaceWrite(path), k.written ? "written" : refused);
        if (k.held != Held::Never) close(fd);
        EXPECT_EQ(fx::readText(log), k.written ? "an older lognew" : "an older log");
        EXPECT_EQ(fx::readText(other), "another file");
    }
}

// A read through a path naming one of the program's descriptors takes only
// one it was given: any other number holds what the program or a library
// opened since (a file of root's read for the program, a socket).
TEST(WriteTarget, OnlyADescriptorTheProgramWasGivenIsReadThrough) {
    struct Case {
        const char* what;
        bool given;
        const char* path;  // "FD" its number
    };
    const Case cases[] = {
        {"a given descriptor", true, "/dev/fd/FD"},
        {"a number opened after the record", false, "/proc/self/fd/FD"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        fx::TempDir dir;
        const fs::path file = dir.write("c0.cmp", "saved");
        mt::recordGivenDescriptors();
        const int fd = open(file.c_str(), O_RDONLY);
        ASSERT_GE(fd, 0);
        if (k.given) mt::recordGivenDescriptors();
        std::string path = k.path;
        path.replace(path.find("FD"), 2, std::to_string(fd));
        mt::WriteTarget t;
        const int read = mt::openReadTarget(path.c_str(), 0, t);
        std::string answer = read >= 0 ? "read" : refusalOf(t);
        if (read >= 0) close(read);
        mt::closeWriteTarget(t);
        close(fd);
        EXPECT_EQ(answer, k.given ? "read" : refusedWith(EBADF, "no descriptor " + std::to_string(fd) + " was given to the program"));
    }
}

// Only this process's own descriptors are written through as they stand:
// another process's, met as /proc/PID/fd/N, is opened as the system opens
// it, even where this process holds the same file under the same number.
TEST(WriteTarget, AnotherProcesssDescriptorIsOpenedAsTheSystemOpensIt) {
    constexpr int kHeld = 50;
    fx::TempDir dir;
    const fs::path log = dir.write("log.txt", "an older log");
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(log.c_str(), O_RDONLY);
        if (fd < 0 || dup2(fd, kHeld) != kHeld) _exit(1);
        pause();
        _exit(0);
    }
    ASSERT_GT(child, 0);
    const int own = open(log.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(own, 0);
    ASSERT_EQ(dup2(own, kHeld), kHeld);
    close(own);
    const std::string path = "/proc/" + std::to_string(child) + "/fd/" + std::to_string(kHeld);
    struct stat st {};
    for (int i = 0; i < 1000 && lstat(path.c_str(), &st) != 0; ++i) usleep(10000);
    const std::string answer = inPlaceWrite(path);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    close(kHeld);
    EXPECT_EQ(answer, "written");
    EXPECT_EQ(fx::readText(log), "new");
}

// The system's links in /proc are opened by the system only where they are
// root's or the program user's: a process of the player's holding root's
// file open for reading has its descriptor's link in a folder of the
// player's, which the player's link is, and leads onto root's file.
TEST(WriteTarget, AnotherUsersDescriptorIsFollowedAsTheirLink) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to run a process as the player";
    fx::TempDir dir;
    chmod(dir.str().c_str(), 0755);
    const fs::path rootsFile = dir.write("root.log", "root's own");
    chmod(rootsFile.c_str(), 0644);
    // The child holds it as descriptor 50 in a program of the player's: a
    // process's folder in /proc is its user's once it runs a program.
    constexpr int kHeld = 50;
    const pid_t child = fork();
    if (child == 0) {
        const int fd = open(rootsFile.c_str(), O_RDONLY);
        if (fd < 0 || dup2(fd, kHeld) != kHeld || !fx::becomePlayer()) _exit(1);
        execl("/bin/sleep", "sleep", "60", static_cast<char*>(nullptr));
        _exit(1);
    }
    ASSERT_GT(child, 0);
    const std::string path = "/proc/" + std::to_string(child) + "/fd/" + std::to_string(kHeld);
    struct stat st {};
    for (int i = 0; i < 1000 && !(lstat(path.c_str(), &st) == 0 && st.st_uid != 0); ++i) usleep(10000);
    const std::string answer = inPlaceWrite(path);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    EXPECT_NE(st.st_uid, 0u) << "the child's descriptor";
    EXPECT_EQ(answer, refusedWith(EACCES, mt::kOtherUsersLink));
    EXPECT_EQ(fx::readText(rootsFile), "root's own");
}

// A relative path starts at the working folder as reached from the root
// folder by its path: when that path leads elsewhere by the time it is
// walked (the folder renamed away and another put in its place), the walk
// does not go on in the folder put there.
const char* g_putAway = nullptr;
void swapTheWorkingFolder(const char* path) {
    ASSERT_EQ(rename(path, g_putAway), 0) << strerror(errno);
    ASSERT_EQ(mkdir(path, 0755), 0) << strerror(errno);
}

TEST(WriteTarget, AWorkingFolderSwappedBeforeItIsWalkedIsNotWrittenIn) {
    fx::TempDir dir;
    const fs::path work = dir.path() / "work", away = dir.path() / "away";
    fs::create_directories(work);
    const std::string awayName = away.string();
    g_putAway = awayName.c_str();
    const fs::path start = fs::current_path();
    fs::current_path(work);
    mt::setWorkingFolderHookForTests(swapTheWorkingFolder);
    const std::string answer = wholeWrite("f.bin");
    mt::setWorkingFolderHookForTests(nullptr);
    fs::current_path(start);
    EXPECT_EQ(answer, refusedWith(ENOENT, std::strerror(ENOENT)));
    EXPECT_TRUE(fx::namesIn(work).empty());
    EXPECT_TRUE(fx::namesIn(away).empty());
}

}  // namespace
