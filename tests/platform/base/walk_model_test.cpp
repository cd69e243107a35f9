// The path walk against a plain model of its rule of safe steps. Small
// random trees of folders, files and links of three owners are built in a
// fresh folder; random paths through them (absolute, relative from a random
// working folder, with `./`, through /proc/self/cwd, with `..`, `.`, missing
// names and a trailing `/`) are answered by the walk and by the reference
// below, which resolves the path one name at a time with lstat and readlink
// by path (nothing changes the tree while it is judged), tracks whose walk
// it is and decides at the end. The moves easiest to leave unjudged are
// the ones no name in the path writes (a relative link text's first step,
// the working folder a relative path starts from); a move missed anywhere
// gives another answer here for some tree.
//
// ZV_WALK_SEED sets the first tree's seed (tree i takes seed + i), and
// ZV_WALK_TREES how many trees each run builds, to try many more by hand:
//   ZV_WALK_SEED=7 ZV_WALK_TREES=20000 test_zv_platform_core --gtest_filter='WalkModel.*'
// A difference prints the tree, the working folder, the path and both
// answers, with the seed that builds that tree alone.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixtures/other_user.h"
#include "fixtures/temp_dir.h"
#include "platform/base/write_target.h"

namespace walkmodeltest {
namespace {

namespace fs = std::filesystem;

constexpr uid_t kRoot = 0;
constexpr uid_t kPlayer = 65534;
constexpr uid_t kThird = 4321;  // neither root nor the player

constexpr uint32_t kDefaultSeed = 20260311;
// Trees a run, and paths a tree: each run stays within a few seconds under
// the sanitizers. The player's trees are judged by one child a batch.
constexpr uint32_t kDefaultTrees = 60;
constexpr int kPathsPerTree = 30;
constexpr uint32_t kTreesPerBatch = 20;
constexpr int kShownDifferences = 5;  // a run stops after these
constexpr int kMostLinks = 40;        // as the system allows

uint32_t envNumber(const char* name, uint32_t otherwise) {
    if (const char* s = std::getenv(name); s && *s) return uint32_t(std::strtoul(s, nullptr, 10));
    return otherwise;
}

// Plain mt19937 words reduced by hand: a seed gives the same tree with every
// standard library.
struct Draws {
    std::mt19937 gen;
    explicit Draws(uint32_t seed) : gen(seed) {}
    uint32_t below(uint32_t n) { return uint32_t(gen() % n); }
    bool chance(uint32_t inN) { return below(inN) == 0; }
    template <typename T, size_t N>
    const T& pick(const T (&from)[N]) {
        return from[below(uint32_t(N))];
    }
};

std::string errName(int err) {
    switch (err) {
        case ENOENT: return "ENOENT";
        case ENOTDIR: return "ENOTDIR";
        case EISDIR: return "EISDIR";
        case ELOOP: return "ELOOP";
        case EACCES: return "EACCES";
        case ENAMETOOLONG: return "ENAMETOOLONG";
        default: return "errno " + std::to_string(err);
    }
}

// ---------------------------------------------------------------------------
// The trees

// Entries are named from a small pool, so a random name often stands in a
// folder and often does not; "zz" never does.
const char* const kNames[] = {"a", "b", "c", "d", "e"};
constexpr const char* kNeverName = "zz";
constexpr int kDeepest = 3;  // folders nest at most this deep below the base

enum class Kind { Folder, File, Link };

struct Entry {
    std::string rel;  // below the base, "a/b"
    Kind kind;
    uid_t uid;
    mode_t mode;       // folders and files
    std::string text;  // links
};

// A fresh folder of root's (0755, so the player may enter it) holding the
// tree. Everything in it is removed before the folder goes, links first
// unfollowed: the temporary folder's cleanup would follow a link's text.
struct Tree {
    fx::TempDir dir;
    std::string base;
    std::vector<Entry> entries;
    std::vector<std::string> folders;  // "" for the base itself

    Tree() : base(dir.str()) { chmod(base.c_str(), 0755); }
    ~Tree() {
        std::error_code ec;
        std::vector<fs::path> top;
        for (const auto& e : fs::directory_iterator(dir.path(), ec)) top.push_back(e.path());
        for (const fs::path& p : top) fs::remove_all(p, ec);
    }
    std::string abs(const std::string& rel) const { return rel.empty() ? base : base + "/" + rel; }
    // A path as it is printed: the base as "B".
    std::string shown(std::string p) const {
        for (size_t at = p.find(base); at != std::string::npos; at = p.find(base, at + 1)) p.replace(at, base.size(), "B");
        return p;
    }
};

int depthOf(const std::string& rel) { return rel.empty() ? 0 : 1 + int(std::count(rel.begin(), rel.end(), '/')); }

// A link's text: relative (a name beside the link, `..` up, `.`), or
// absolute into the base or through the working folder, each with `..`
// and `.` among its names; now and then ending with `/`.
std::string linkText(Draws& d, const std::string& base) {
    std::string text;
    const uint32_t start = d.below(10);
    if (start < 3) text = base + "/";
    else if (start == 3) text = "/proc/self/cwd/";
    const int names = 1 + int(d.below(3));
    for (int i = 0; i < names; ++i) {
        const uint32_t k = d.below(8);
        text += k < 5 ? std::string(d.pick(kNames)) : k < 7 ? ".." : ".";
        if (i + 1 < names) text += "/";
    }
    if (d.chance(8)) text += "/";
    return text;
}

void buildTree(Tree& t, Draws& d) {
    static const uid_t owners[] = {kRoot, kPlayer, kThird};
    static const mode_t folderModes[] = {0755, 0700, 01777, 0775, 0711};
    static const mode_t fileModes[] = {0644, 0600};
    t.folders = {""};
    std::set<std::string> taken;
    const int count = 10 + int(d.below(16));
    for (int i = 0; i < count; ++i) {
        const std::string parent = t.folders[d.below(uint32_t(t.folders.size()))];
        if (depthOf(parent) >= kDeepest) continue;
        const std::string rel = (parent.empty() ? "" : parent + "/") + d.pick(kNames);
        if (!taken.insert(rel).second) continue;
        const uint32_t k = d.below(10);
        Entry e{rel, k < 4 ? Kind::Folder : k < 6 ? Kind::File : Kind::Link, d.pick(owners), 0, ""};
        const std::string p = t.abs(rel);
        if (e.kind == Kind::Folder) {
            e.mode = d.pick(folderModes);
            fs::create_directory(p);
            t.folders.push_back(rel);
        } else if (e.kind == Kind::File) {
            e.mode = d.pick(fileModes);
            fx::writeFile(p, std::vector<uint8_t>{'x'});
        } else {
            e.text = linkText(d, t.base);
            fs::create_symlink(e.text, p);
        }
        t.entries.push_back(e);
    }
    // Owners and modes last: root makes what it likes in any folder, and a
    // folder's mode is then the one drawn.
    for (const Entry& e : t.entries) {
        const std::string p = t.abs(e.rel);
        if (lchown(p.c_str(), e.uid, e.uid) != 0) throw std::runtime_error("cannot hand over " + p);
        if (e.kind != Kind::Link && chmod(p.c_str(), e.mode) != 0) throw std::runtime_error("cannot set mode " + p);
    }
}

std::string ownerName(uid_t uid) {
    return uid == kRoot ? "root" : uid == kPlayer ? "player" : uid == kThird ? "third" : std::to_string(uid);
}

std::string describe(const Tree& t) {
    std::string out = "  B = " + t.base + " (root's, 0755)\n";
    for (const Entry& e : t.entries) {
        char mode[16];
        std::snprintf(mode, sizeof mode, "%04o", unsigned(e.mode));
        out += "  B/" + e.rel + "  " +
               (e.kind == Kind::Folder ? "folder" : e.kind == Kind::File ? "file  " : "link  ") + "  " +
               ownerName(e.uid) + (e.kind == Kind::Link ? "  -> " + t.shown(e.text) : std::string("  ") + mode) + "\n";
    }
    return out;
}

// A path through the tree, written absolutely, relatively, with `./` or
// through /proc/self/cwd, with `..`, `.` and missing names.
std::string randomPath(Draws& d, const Tree& t) {
    std::string path;
    const uint32_t start = d.below(8);
    if (start < 3) path = t.base + "/";
    else if (start == 3) path = "./";
    else if (start == 4) path = "/proc/self/cwd/";
    const int names = 1 + int(d.below(4));
    for (int i = 0; i < names; ++i) {
        const uint32_t k = d.below(12);
        path += k < 8 ? std::string(d.pick(kNames)) : k < 10 ? ".." : k < 11 ? "." : kNeverName;
        if (i + 1 < names) path += d.chance(12) ? "//" : "/";
    }
    if (d.chance(6)) path += "/";
    return path;
}

// ---------------------------------------------------------------------------
// The answers, in one form for the walk and the reference: `key` is
// compared, `shown` printed.

enum class Road { Write, Folder, Read };
const Road kRoads[] = {Road::Write, Road::Folder, Road::Read};

const char* roadName(Road r) {
    return r == Road::Write ? "findWriteTarget" : r == Road::Folder ? "findFolder(no make)" : "openReadTarget";
}

struct Answer {
    std::string key;
    std::string shown;
    bool skip = false;  // the reference went where the tree does not reach
};

std::string folderKey(const struct stat& st) {
    return std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

Answer refusedAnswer(const std::string& why = "") { return {"refused", why.empty() ? "refused" : "refused (" + why + ")"}; }
Answer failedAnswer(int err, const std::string& why = "") {
    return {"failed " + errName(err), "failed " + errName(err) + (why.empty() ? "" : " (" + why + ")")};
}

// The end of a file walk that found its folder: the folder, the name, and
// whether something stands there and may not be read or written in place.
Answer reachedAnswer(const struct stat& folder, const std::string& folderShown, const std::string& name, bool exists,
                     bool fileRefused) {
    const std::string tail = std::string(" name ") + name + (exists ? " exists" : " missing") +
                             (fileRefused ? ", not to be read or written in place" : "");
    return {"reached " + folderKey(folder) + tail, "reached " + folderShown + tail};
}

Answer folderAnswer(const struct stat& folder, const std::string& folderShown) {
    return {"reached " + folderKey(folder), "reached " + folderShown};
}

// ---------------------------------------------------------------------------
// The reference: the rule of safe steps, as plainly as it can be said. The
// folder reached is held as its physical path from `/`, each name looked
// up by path; "move N" names the rule's numbered moves.

class RuleWalk {
public:
    RuleWalk(uid_t self, const Tree& tree, Road road) : self_(self), tree_(tree), road_(road) {}

    Answer run(std::string path) {
        // Move 1, the start: onto `/`. A relative path starts at the
        // working folder as reached from `/` by its own absolute name,
        // every move judged: it is that absolute path.
        if (path.empty()) return failedAnswer(ENOENT);
        if (path[0] != '/') {
            char cwd[PATH_MAX];
            if (!getcwd(cwd, sizeof cwd)) {
                const int err = errno;
                return failedAnswer(err, "getcwd");
            }
            path = std::string(cwd) + "/" + path;
        }
        std::deque<std::string> names = namesOf(path);
        if (!moveOntoFolder("/")) return refusedAnswer("the start, onto /");
        while (!names.empty()) {
            const std::string name = names.front();
            names.pop_front();
            if (name == ".") continue;
            if (name == "..") {
                // Move 3, the system's `..`: looked up in the folder
                // reached, onto its physical parent, judged.
                struct stat st {};
                if (lstat((here() + "/..").c_str(), &st) != 0) {
                    const int err = errno;
                    return fail(err, "`..` of " + tree_.shown(here()));
                }
                if (!at_.empty()) at_.pop_back();
                if (!moveOntoFolder(here())) return refusedAnswer("`..` onto " + tree_.shown(here()));
                continue;
            }
            // Move 2, a name. The last name of a file walk; a folder
            // walk's names, and a name followed by `/`, `.` or `..`, are
            // folders of the path.
            const bool last = names.empty() && road_ != Road::Folder;
            const std::string p = inHere(name);
            if (!inTheTree(p)) return {"", "", true};
            struct stat st {};
            if (lstat(p.c_str(), &st) != 0) {
                const int err = errno;
                if (err == ENOENT && last) return end(name, nullptr);
                return fail(err, tree_.shown(p));
            }
            if (S_ISLNK(st.st_mode)) {
                // A link of /proc as the last name is opened by the system:
                // not modelled (no path makes it).
                if (last && p.starts_with("/proc/")) return {"", "", true};
                // Move 4: the link judged, then its text followed.
                if (!judge(st.st_uid)) return refusedAnswer("the link " + tree_.shown(p));
                if (++links_ > kMostLinks) return fail(ELOOP, "links");
                char text[PATH_MAX];
                const ssize_t n = readlink(p.c_str(), text, sizeof text - 1);
                if (n < 0) {
                    const int err = errno;
                    return fail(err, "readlink " + tree_.shown(p));
                }
                if (n == 0) return fail(ENOENT, "an empty link");
                const std::string target(text, size_t(n));
                // The text's first move: onto `/`, or onto the folder the
                // link stands in.
                if (target[0] == '/') at_.clear();
                if (!moveOntoFolder(here())) return refusedAnswer("the text of " + tree_.shown(p) + ", onto " + tree_.shown(here()));
                const std::deque<std::string> more = namesOf(target);
                names.insert(names.begin(), more.begin(), more.end());
                continue;
            }
            if (last) return end(name, &st);
            if (!S_ISDIR(st.st_mode)) return fail(ENOTDIR, tree_.shown(p));
            if (!judge(st.st_uid)) return refusedAnswer("the folder " + tree_.shown(p));
            at_.push_back(name);
        }
        // No name left: the path ended on a folder (`/`, `.`, `..`). The
        // end's question first; a file walk then has no file to end on.
        if (!mayEnd()) return refusedAnswer("the end, in " + tree_.shown(here()));
        if (road_ == Road::Folder) return folderAnswer(statOf(here()), tree_.shown(here()));
        return failedAnswer(EISDIR, "a file walk ending on a folder");
    }

private:
    // judge(X): the move onto a folder or link of `uid`; false when refused.
    bool judge(uid_t uid) {
        if (trusted_) {
            if (uid == kRoot || uid == self_) return true;
            trusted_ = false;
            owner_ = uid;
            onRoots_ = false;
            return true;
        }
        if (uid == owner_) {
            onRoots_ = false;
            return true;
        }
        if (uid == kRoot) {
            onRoots_ = true;
            return true;
        }
        return false;
    }
    bool mayEnd() const { return trusted_ || !onRoots_; }
    bool fileOK(uid_t uid) const { return trusted_ || uid == owner_; }

    // A failure, told as the refusal while the walk stands on root's
    // things after leaving its owner's.
    Answer fail(int err, const std::string& where) {
        if (!trusted_ && onRoots_) return refusedAnswer(errName(err) + " while on root's things: " + where);
        return failedAnswer(err, where);
    }

    bool moveOntoFolder(const std::string& p) { return judge(statOf(p).st_uid); }

    // The walk ends in the folder reached on `name`; `st` what stands
    // there, null for nothing. The end's question first (mayEnd, then for
    // a read fileOK), then what the road does with what stands there.
    Answer end(const std::string& name, const struct stat* st) {
        if (!mayEnd()) return refusedAnswer("the end, in " + tree_.shown(here()));
        const bool fileRefused = st && !fileOK(st->st_uid);
        if (road_ == Road::Write) return reachedAnswer(statOf(here()), tree_.shown(here()), name, st != nullptr, fileRefused);
        // A read.
        if (!st) return failedAnswer(ENOENT, tree_.shown(inHere(name)));
        if (fileRefused) return refusedAnswer("the file " + tree_.shown(inHere(name)) + " is not the owner's");
        if (S_ISDIR(st->st_mode)) return failedAnswer(EISDIR, "a folder");
        const int fd = open(inHere(name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) {
            const int err = errno;
            return failedAnswer(err, "the system's open");
        }
        close(fd);
        return {"read", "read " + tree_.shown(inHere(name))};
    }

    std::string here() const {
        std::string p;
        for (const std::string& n : at_) p += "/" + n;
        return p.empty() ? "/" : p;
    }
    std::string inHere(const std::string& name) const { return at_.empty() ? "/" + name : here() + "/" + name; }

    // What may be looked up without the tree's standing still being in
    // doubt: the tree, the folders above it, and /proc. Elsewhere (a `..`
    // out of the base, then a name) others change things.
    bool inTheTree(const std::string& p) const {
        const std::string& b = tree_.base;
        return p == b || p.starts_with(b + "/") || b.starts_with(p + "/") || p == "/proc" || p.starts_with("/proc/");
    }

    static struct stat statOf(const std::string& p) {
        struct stat st {};
        if (lstat(p.c_str(), &st) != 0) st.st_uid = uid_t(-1);  // refused by judge: never in the tree
        return st;
    }

    // The names of a path; a path ending with `/` ends with `.`, so its
    // last name is a folder of the path.
    static std::deque<std::string> namesOf(const std::string& path) {
        std::deque<std::string> names;
        size_t from = 0;
        while (from <= path.size()) {
            const size_t slash = std::min(path.find('/', from), path.size());
            if (slash > from) names.push_back(path.substr(from, slash - from));
            from = slash + 1;
        }
        if (path.size() > 1 && path.back() == '/') names.push_back(".");
        return names;
    }

    const uid_t self_;
    const Tree& tree_;
    const Road road_;
    // Whose walk it is.
    bool trusted_ = true;
    uid_t owner_ = 0;
    bool onRoots_ = false;
    std::vector<std::string> at_;  // the folder reached, its physical names from `/`
    int links_ = 0;
};

// ---------------------------------------------------------------------------
// The walk's answers.

std::string pathOfDescriptor(int fd, const Tree& tree) {
    char p[PATH_MAX] = {};
    const std::string link = "/proc/self/fd/" + std::to_string(fd);
    const ssize_t n = readlink(link.c_str(), p, sizeof p - 1);
    return n > 0 ? tree.shown(std::string(p, size_t(n))) : "?";
}

Answer walkFailure(const mt::WriteTarget& t) {
    std::string why = t.words ? t.words : "";
    if (t.linkRefused) return refusedAnswer(why);
    return failedAnswer(t.err, why);
}

struct stat statOfDescriptor(int fd) {
    struct stat st {};
    fstat(fd, &st);
    return st;
}

Answer walkAnswer(Road road, const std::string& path, const Tree& tree) {
    mt::WriteTarget t;
    Answer a;
    switch (road) {
        case Road::Write:
            a = mt::findWriteTarget(path.c_str(), t)
                    ? reachedAnswer(statOfDescriptor(t.folder), pathOfDescriptor(t.folder, tree), t.name, t.exists,
                                    t.fileWords != nullptr)
                    : walkFailure(t);
            break;
        case Road::Folder:
            a = mt::findFolder(path.c_str(), false, t)
                    ? folderAnswer(statOfDescriptor(t.folder), pathOfDescriptor(t.folder, tree))
                    : walkFailure(t);
            break;
        case Road::Read:
            if (const int fd = mt::openReadTarget(path.c_str(), 0, t); fd >= 0) {
                a = {"read", "read " + pathOfDescriptor(fd, tree)};
                close(fd);
            } else if (!t.linkRefused && t.words && t.err == EACCES) {
                a = refusedAnswer(t.words);  // the file refused, in the walk's words
            } else {
                a = walkFailure(t);
            }
            break;
    }
    mt::closeWriteTarget(t);
    return a;
}

// ---------------------------------------------------------------------------
// One tree judged: random working folders and paths, each road answered by
// the walk and by the reference. Returns the differences, as printed.

struct Judged {
    int compared = 0;
    int differences = 0;
    std::string report;
};

Judged judgeTree(const Tree& tree, Draws& d, uid_t self, int room) {
    Judged j;
    for (int i = 0; i < kPathsPerTree && j.differences < room; ++i) {
        // The working folder: a folder of the tree; the base when the
        // user may not enter it.
        const std::string cwd = tree.abs(tree.folders[d.below(uint32_t(tree.folders.size()))]);
        const std::string path = randomPath(d, tree);
        std::string at = cwd;
        if (chdir(cwd.c_str()) != 0) {
            at = tree.base;
            if (chdir(at.c_str()) != 0) {
                j.report += "cannot enter " + at + "\n";
                ++j.differences;
                return j;
            }
        }
        for (Road road : kRoads) {
            const Answer rule = RuleWalk(self, tree, road).run(path);
            if (rule.skip) continue;
            const Answer walk = walkAnswer(road, path, tree);
            ++j.compared;
            if (walk.key == rule.key) continue;
            ++j.differences;
            j.report += "working folder " + tree.shown(at) + ", path " + tree.shown(path) + ", " + roadName(road) +
                        ":\n    the walk: " + walk.shown + "\n    the rule: " + rule.shown + "\n";
            if (j.differences >= room) break;
        }
    }
    return j;
}

// A tree built, with the draws that go on to its paths.
struct Built {
    uint32_t seed;
    Draws draws;
    std::unique_ptr<Tree> tree;
};

// Judges the trees of a batch as the user the process runs as, `self`,
// stopping after `room` differences; the report names each tree.
Judged judgeBatch(std::vector<Built>& batch, uid_t self, int room) {
    Judged all;
    for (Built& b : batch) {
        if (all.differences >= room) break;
        const Judged j = judgeTree(*b.tree, b.draws, self, room - all.differences);
        all.compared += j.compared;
        if (j.differences == 0) continue;
        all.differences += j.differences;
        all.report += "run as " + ownerName(self) + " (uid " + std::to_string(self) + "), tree of seed " +
                      std::to_string(b.seed) + " (ZV_WALK_SEED=" + std::to_string(b.seed) +
                      " ZV_WALK_TREES=1 builds it alone):\n" + describe(*b.tree) + j.report + "\n";
    }
    return all;
}

// Builds the trees of a run and judges them as `self`: in the test process
// for root, in a child of the player's a batch at a time for the player
// (a child a tree took most of the run). Fails on the first few
// differences.
void judgeTrees(uid_t self) {
    const uint32_t seed = envNumber("ZV_WALK_SEED", kDefaultSeed);
    const uint32_t trees = envNumber("ZV_WALK_TREES", kDefaultTrees);
    const fs::path start = fs::current_path();
    int differences = 0;
    int compared = 0;
    for (uint32_t first = 0; first < trees && differences < kShownDifferences; first += kTreesPerBatch) {
        std::vector<Built> batch;
        for (uint32_t i = first; i < std::min(trees, first + kTreesPerBatch); ++i) {
            batch.push_back({seed + i, Draws(seed + i), std::make_unique<Tree>()});
            buildTree(*batch.back().tree, batch.back().draws);
        }
        const int room = kShownDifferences - differences;
        Judged j;
        if (self == kRoot) {
            j = judgeBatch(batch, self, room);
            fs::current_path(start);
        } else {
            // The child tells its counts on the first line.
            const std::string told = fx::asPlayer([&] {
                const Judged c = judgeBatch(batch, kPlayer, room);
                return std::to_string(c.compared) + " " + std::to_string(c.differences) + "\n" + c.report;
            });
            const size_t line = told.find('\n');
            if (line == std::string::npos || std::sscanf(told.c_str(), "%d %d", &j.compared, &j.differences) != 2) {
                ADD_FAILURE() << "the player's run of the trees from seed " << seed + first << " told: " << told;
                return;
            }
            j.report = told.substr(line + 1);
        }
        compared += j.compared;
        differences += j.differences;
        if (j.differences != 0) {
            ADD_FAILURE() << j.report;
        }
    }
    // A run that compares little judges nothing: the trees or paths went wrong.
    if (differences == 0) {
        EXPECT_GT(compared, int(trees) * kPathsPerTree) << "too few answers compared";
    }
}

TEST(WalkModel, RunAsRootTheWalkAnswersAsTheRule) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to make folders, files and links of three users";
    judgeTrees(kRoot);
}

TEST(WalkModel, RunAsThePlayerTheWalkAnswersAsTheRule) {
    if (!fx::playerIsAnotherUser()) GTEST_SKIP() << "needs root, to make folders, files and links of three users";
    judgeTrees(kPlayer);
}

}  // namespace
}  // namespace walkmodeltest
