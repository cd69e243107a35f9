#pragma once
// The folder of the original game's files, with names matched ignoring ASCII
// case. Names handed in come from data files: an absolute name, a name with a
// path separator or a ".." part resolves to nothing, never to a file outside
// the folder. Its files are looked at and read through the path walk
// (platform/base/write_target.h) under WalkRule::OwnerCouldRead: a run as
// root reads through another user's folder or link only what that user
// could read too.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/write_target.h"

namespace mt {

class GameFS {
   public:
    // dataDir alone when given; else "Game" next to the program, one and two
    // folders above it, then "Game" in the working directory.
    bool init(const std::string& dataDir, const std::string& programDir);
    const std::string& root() const { return root_; }
    // Full path of the named regular file in the folder, or "" when none.
    std::string resolve(const std::string& name) const;

    // How far a file's format reaches, judged from what of it is read so
    // far: the bytes it needs. While the bytes that say so are still to
    // come, it asks for them; once they are in, for the end of what they
    // describe. The file is read no further, so bytes after it cost nothing
    // however many there are; a file that ends sooner is read to its end.
    using Reach = std::function<uint64_t(std::span<const uint8_t> head)>;
    // A file whose format sets no bound is read to this size, and a longer
    // one refused: no file of the game comes near it.
    static constexpr uint64_t kLargestFile = 64 * 1024 * 1024;

    // The file as far as `reach` says. When something stands under the name
    // that cannot be read (a folder, a pipe, a file the user may not read,
    // one larger than memory holds), `why` says what, with its path ("the
    // file is a folder (PATH)"). Nothing there leaves it empty. A pipe is
    // never waited on.
    bool readFile(const std::string& name, std::vector<uint8_t>& out, std::string& why, const Reach& reach) const;
    // The whole file, up to kLargestFile bytes; a longer one fails, told in `why`.
    bool readFile(const std::string& name, std::vector<uint8_t>& out, std::string& why) const;
    bool readFile(const std::string& name, std::vector<uint8_t>& out) const;
    // Whole file through the atomic writer (its rules for read-only files,
    // links and what is no regular file apply); an existing file whose name
    // differs only in case is replaced, found as lookUpName finds it. `why`, when given, receives the
    // reason of a failure in words fit for the player.
    bool writeFile(const std::string& name, const std::vector<uint8_t>& bytes, std::string* why = nullptr) const;

    // For tests: forget the folder.
    void reset() { root_.clear(); }
    // For tests and tools: use this folder (absolute, normalised) without the search.
    void setRoot(std::string root) { root_ = std::move(root); }

   private:
    std::string root_;
};

GameFS& gameFS();

// What stands under a name in a folder, looked at one name at a time under
// the rule of safe steps (platform/base/write_target.h), the folder listed
// from where that walk holds it: how saves are found, in the save folder
// and in the Game folder, so that a run with sudo looks through no other
// user's link at what it would then read or replace.
enum class EntryKind {
    Missing,  // nothing under the name
    File,     // a regular file (a read may still refuse it, in its own words)
    Folder,
    Other,     // a pipe, socket or device
    DeadLink,  // a link whose target is gone
    BadLink,   // a link that cannot be followed (a loop): `why`
    Refused,   // the rule of safe steps refuses the way to it: `why`
};
struct FolderEntry {
    EntryKind kind = EntryKind::Missing;
    std::string path;  // the folder's path and the name found
    std::string why;
};
// `name` in the folder `dir`: the exact name when it is a regular file, else
// the first regular file whose name matches ignoring case, in the order the
// folder lists them, else whatever else stands under the name, the exact
// name first. `listErr`: the errno of a listing that failed, else 0.
// `rule`: WalkRule::OwnerCouldRead for the original game's files.
FolderEntry lookUpName(const std::string& dir, const std::string& name, int& listErr,
                       WalkRule rule = WalkRule::SafeSteps);

// A name that stays inside a folder it is joined to: not empty, "." or "..",
// no path separator, no NUL, no root.
bool isBareName(const std::string& name);

// ASCII-only case-blind equality (A-Z against a-z; other bytes must match).
bool equalsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace mt
