#pragma once
// Where a write of a file lands, and whether it may land there. Every file
// the program writes, every folder it makes and every save it reads or
// looks at is found here (the atomic writer's files, the crash report, the
// simulation's log, the settings, the save folder and its listing), so one
// rule decides for all of them.
//
// The path is walked one name at a time, from the root folder, each folder
// held open as it is reached: the system follows no link behind the
// program's back. A relative path starts at the working folder as reached
// from the root folder by its own path, so it gets the same answer as the
// working folder's path followed by it, however it is written (relatively,
// with `./`, through /proc/self/cwd). The working folder is a step of the
// walk: in another user's folder the walk is theirs from there, and a `..`
// out of it is refused, though the same file named by a path that does not
// pass through their folder may be written. `..` after a link is taken as
// the system takes it: from where the link led.
//
// The rule is one of safe steps, as the most careful path resolvers keep it
// (systemd's in its safe mode): the walk remembers whose it is. It starts
// trusted. Every move of the walk is judged in one place: the start (onto
// the root folder), a name (a folder or a link), `..`, a folder made on the
// way, and the first move of a link's text (onto the root folder for an
// absolute text, onto the folder the link stands in for a relative one). A
// move onto something of root's or of the user the program runs as leaves
// the walk as it was; a move from a trusted walk onto something of another
// user U makes the walk U's. From then on each move may reach only what U
// owns, or pass through a folder or link of root's. Where the walk ends,
// the folder it writes, makes, removes or reads in must be U's, and so must
// the file it reads or writes in place. A move that breaks this is refused,
// naming where the walk left U's things: a link of U's ("the folder PATH is
// a link another user made"), a `..`, or a name in U's folder that is not
// U's. While the walk passes through root's things after leaving U's, every
// failure (a name missing, one that is no folder) is told as that refusal:
// no answer tells U what stands in a folder of root's. So U's link, however
// many names it has and whatever its text, and U's `..`, lead only to U's;
// a run as root (with sudo) never writes, makes or reads where U chose
// among root's files, nor is made to read a file of a third user's for U.
// The system's own links in /proc of root's or the program user's, met as
// the file's own name (/dev/stdout's end, /proc/self/fd/N), are opened by
// the system: their text is no path, and the system lets them reach only
// what their owner may.
//
// What root leaves in another user's folder is root's to guard: that user
// may move it into a folder root trusts (the system's temporary folder),
// where no rule on owners can tell it from root's own.
//
// The rule is checked on what is there when the file is written, not on
// what was there when the run started: the path is walked again at each
// write, the file's folder stays open, and the file is looked at, made,
// renamed and removed relative to it. A link or folder swapped in after the
// look cannot send the write anywhere else.
//
// Async-signal-safe (fixed buffers, system calls only): the crash report is
// written from its signal handler.
#include <limits.h>
#include <sys/stat.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mt {

// A write refused by the rule above, in the words the player is told, for a
// link under the file's own name. A link in a folder of the path is told as
// "the folder PATH is a link another user made".
inline constexpr const char* kOtherUsersLink = "the file is a link another user made";
// A file the walk reached in another user's folder that is not theirs (a
// file of root's left in the player's folder, for a run as root): neither
// read nor written in place. A folder or link on the way is told as "the
// folder PATH stands in another user's folder, and is not theirs"; a `..`
// out of another user's folder as "the folder PATH/.. leads out of another
// user's folder".
inline constexpr const char* kNotTheirs = "the file stands in another user's folder, and is not theirs";
// The same for a file of the program user's own, met in another user's
// folder by a run that is not root's: that user may change the folder
// under it (swap it for a link of theirs). A folder of the program user's
// there is told as "the folder PATH stands in a folder another user may
// change".
inline constexpr const char* kInOthersFolder = "the file stands in a folder another user may change";
// A file with more than one name in a folder someone else may write: that
// someone may have given it the name (a hard link of a file of root's).
inline constexpr const char* kOtherName = "the file has another name, which another user may have made";
// A link under the file's name whose text leads to nothing, where nothing
// can be made either: as a read of it says.
inline constexpr const char* kLinkTargetGone = "the file is a link whose target is gone";
// A folder the program made whose name, before it was given away, held
// something else: another folder renamed over it, or one not empty.
inline constexpr const char* kNotTheFolderMade = "a folder other than the one made took its place";
// A file (or folder) marked immutable or append-only (chattr +i, +a) may
// not be changed even by root: the system answers EPERM, whose own text,
// "Operation not permitted", does not say why.
inline constexpr const char* kUnchangeable = "the file cannot be changed: it is immutable or append-only";
inline constexpr const char* kFolderUnchangeable = "the folder cannot be changed: it is immutable or append-only";

struct WriteTarget {
    int folder = -1;                 // the file's folder, opened O_PATH; -1 when not found
    char folderPath[PATH_MAX] = {};  // its path as the links give it, for messages
    char name[NAME_MAX + 1] = {};    // the file's name in that folder
    bool linked = false;             // reached through a link under the file's own name
    bool exists = false;             // something stands under the name: `file` says what
    // The name is one of the system's own links in /proc to what a
    // descriptor of the program's is (/dev/stdout's end): opened by the
    // system, its text being no path; `file` is what it reaches.
    bool bySystem = false;
    struct stat file {};
    struct stat folderStatus {};
    int err = 0;                  // why it was not found (an errno)
    const char* words = nullptr;  // the reason in words, where the system's text would mislead
    bool linkRefused = false;     // refused by the rule of safe steps: every writer refuses; `words` says where
    // Why a read or a write in place refuses the file found, though a
    // rename over its name may replace it: kNotTheirs, or the words of
    // the link that led to it. Null when nothing in the walk refuses it.
    const char* fileWords = nullptr;
    char told[PATH_MAX + 64] = {};  // the words naming a refused folder (`words` points here)
};

// Which rule judges the walk's moves.
enum class WalkRule {
    // The rule of safe steps above: saves, settings, every file written.
    SafeSteps,
    // The original game's files, only read: a run as root reads a file
    // reached through another user U's folder or link only when U could
    // open it too (each folder passed once the walk is U's searchable by
    // U, the file readable by U), so that root never reads for U what U may
    // not; otherwise the read fails with EACCES, as a file the user may not
    // read does. Whether U may is the system's answer to U, ACLs and all:
    // asked on a short-lived thread that takes U's groups and file system
    // ids (as servers acting for many users ask), of the very file or
    // folder looked at. Where it cannot be asked (root may not take U's
    // ids, or in /proc, where the system answers for the program's own
    // process whatever the ids), the read is refused, saying the file could
    // not be checked. Not for the crash report's signal handler. A run as
    // another user walks as the system does: it reads only what it may
    // anyway.
    OwnerCouldRead,
};

// Walks `path` (at most 40 links, as the system allows, and PATH_MAX long)
// and opens the folder of the file at its end, links under the last name
// followed. False, with `err` and where it helps `words` (a move the rule
// refuses, "the file is a folder", a link whose target is gone), when a
// move is refused, a link cannot be read, or a folder cannot be opened.
// A refused end whose name is missing keeps that name, `exists` false.
// Close the folder with closeWriteTarget whatever the answer.
bool findWriteTarget(const char* path, WriteTarget& out, WalkRule rule = WalkRule::SafeSteps);
void closeWriteTarget(WriteTarget& target);

// Opens the file under `path` for writing, under the rule above, for a
// file written in place (the crash report, the simulation's log): a new
// file is made without following anything put under its name after the
// look, and given the folder's owner and group when the folder is another
// user's; a file that stands is opened only when it is still the one looked
// at, and emptied when it is a regular file. A file the walk refuses to
// read or write in place (`fileWords`, or one with another name in a folder
// others may write) is refused, as is a regular file writeRefusal refuses
// (EACCES and its words). One of the program's own descriptors
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N, /proc/thread-self/fd/N) is
// taken only when it was given to the program (given_descriptors.h; with
// no record made, none was): any other number is refused (EBADF, "no
// descriptor N was given to the program"). A given one is written through
// as it stands: a copy of it is answered, its offset and appending kept and
// nothing emptied (EBADF, "the descriptor it names is not open for
// writing", for one open only for reading). Another process's descriptor
// is opened as the system opens it. `flags` are added to the open
// (O_NONBLOCK, O_NOCTTY), not to a copy, which would change the given
// descriptor too. -1 with `err` and where it helps `words` when the file
// may not or cannot be opened. Close the folder with closeWriteTarget.
int openWriteTarget(const char* path, int flags, WriteTarget& out);

// Opens the regular file under `path` for reading, found by the same walk
// and refused as a write in place is: a save or setting read through
// another user's link, or under another name someone gave it, would be
// copied where that user can read it. A folder, pipe or anything else that
// is no regular file is not opened ("the file is a folder", "the file is not
// a regular file", `exists` set). `flags` are added to O_RDONLY. -1 with
// `err` (ENOENT when nothing stands there; a link whose target is gone is
// told so) and where it helps `words`. A run that is not root's reads a
// file whatever other names it has: it reads nothing through a second name
// that it could not read through the first.
int openReadTarget(const char* path, int flags, WriteTarget& out, WalkRule rule = WalkRule::SafeSteps);

// The rest of the file open as `fd`, appended to `out`, read with plain
// system calls (a stream would wait for ever on a pipe opened O_NONBLOCK),
// but no more than `limit` bytes of it: a reader asks for no more than its
// file's format can hold. 0, else the errno of the read that failed, and
// ENOMEM when `out` cannot grow to hold what is read. Not for the signal
// handler.
int readToEnd(int fd, std::vector<uint8_t>& out, size_t limit = SIZE_MAX);

// The folder `path`, found by the same walk; with `make`, each missing
// folder of it made relative to the folder held open before it, only in a
// folder where the walk may end, and given that folder's owner and group
// when it is another user's (only a run as root can: another run makes
// nothing in another user's folder). What the name holds once made is
// opened without following a link and must be a folder of the program
// user's, and, to be given away, an empty one (the one made: another
// folder renamed over the new name meanwhile holds what it held); else the
// make fails, told, and nothing is given away. `out.folder` holds the
// folder; false with `err` (ENOTDIR when a name of the path is no folder)
// and where it helps `words`.
bool findFolder(const char* path, bool make, WriteTarget& out, WalkRule rule = WalkRule::SafeSteps);

// For tests: called between the making of a folder and its opening, with
// the folder it is made in and its name; null for none.
void setFolderMadeHookForTests(void (*hook)(int folder, const char* name));
// For tests: called with the working folder's path, as a relative path's
// walk has just read it and before it walks it; null for none.
void setWorkingFolderHookForTests(void (*hook)(const char* path));

// The walk ended in the system's folder of this process's descriptors, or
// on one of the system's links to what a descriptor is (/dev/stdout's end,
// /dev/fd/N, /proc/self/fd/N), whether anything is open under the number or
// not: no file can be made beside it.
bool namesDescriptor(const WriteTarget& t);

// Why a regular file found by the walk may not be written by this process,
// in the player's words; null when it may. `inPlace`: the file is written
// in place (opened and emptied), not replaced by a rename, so a file of
// another user's in a folder of root's or of the program user's (one they
// left where others write, for the program to fill) is refused too. `err`
// is set to the errno to answer (EACCES, EPERM).
const char* writeRefusal(const WriteTarget& t, bool inPlace, int& err);

// The path at the end of the links under `path` (`path` itself when it is
// no link), a link's text taken relative to the link's folder; false with
// errno when a link cannot be read or they nest too deep. For messages.
bool linkEnd(const char* path, char (&out)[PATH_MAX]);

}  // namespace mt
