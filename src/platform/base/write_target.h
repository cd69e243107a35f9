#pragma once
// Where a write of a file lands, and whether it may land there. Every file
// the program writes, every folder it makes and every save it reads back is
// found here (the atomic writer's files, the crash report, the simulation's
// log, the settings, the save folder), so one rule decides for all of them.
//
// The path is walked one name at a time, from the root folder (or from the
// working folder for a relative path), each folder held open as it is
// reached: the system follows no link behind the program's back. Each link
// met, in any folder of the path or under the file's own name, is followed
// only where the program could have gone anyway: the link belongs to the
// user the program runs as, to root (root could write there anyway, so a
// system link such as a home folder that is a link keeps working), or to
// the owner of what it names: the folder or file at the end of its text, or
// for a name that is not there yet the folder where it would be made. A
// link with more than one name (a hard link of someone's link) counts as
// made by the owner of the folder it stands in. Otherwise a run as root
// (with sudo) would write, make or read where the link's maker chose: over
// a file of root's, as a new file in a folder of root's, or from a file
// the link's maker may not read. `..` after a link is taken as the system
// takes it: from where the link led.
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

#include <cstdint>
#include <vector>

namespace mt {

// A write refused by the rule above, in the words the player is told, for a
// link under the file's own name. A link in a folder of the path is told as
// "the folder PATH is a link another user made".
inline constexpr const char* kOtherUsersLink = "the file is a link another user made";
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
    struct stat file {};
    struct stat folderStatus {};
    int err = 0;                  // why it was not found (an errno)
    const char* words = nullptr;  // the reason in words, where the system's text would mislead
    bool linkRefused = false;     // refused by the rule on links; `words` names the link
    char told[PATH_MAX + 64] = {};  // the words naming a refused folder link (`words` points here)
};

// Walks `path` (at most 40 links, as the system allows, and PATH_MAX long)
// and opens the folder of the file at its end, links under the last name
// followed. False, with `err` and where it helps `words` (a link another
// user made, "the file is a folder"), when a link breaks the rule, a link
// cannot be read, or a folder cannot be opened. Close the folder with
// closeWriteTarget whatever the answer.
bool findWriteTarget(const char* path, WriteTarget& out);
void closeWriteTarget(WriteTarget& target);

// Opens the file under `path` for writing, under the rule above, for a
// file written in place (the crash report, the simulation's log): a new
// file is made without following anything put under its name after the
// look, and given the folder's owner and group when the folder is another
// user's; a file that stands is opened only when it is still the one looked
// at, and emptied when it is a regular file. A regular file that stands is
// refused (EACCES, writeRefusal's words) when the writer may not write it,
// when it belongs neither to the writer nor to its folder's owner, or when
// it has another name (a hard link) and is not the writer's own: emptying
// it would empty a file somewhere else. `flags` are added to the open
// (O_NONBLOCK, O_NOCTTY). -1 with `err` and where it helps `words` when the
// file may not or cannot be opened. Close the folder with closeWriteTarget.
int openWriteTarget(const char* path, int flags, WriteTarget& out);

// Opens the file under `path` for reading, found by the same walk: a save
// read through another user's link from a file of a third owner would be
// copied where that user can read it. `flags` are added to O_RDONLY. -1
// with `err` (ENOENT when nothing stands there) and where it helps `words`.
int openReadTarget(const char* path, int flags, WriteTarget& out);

// The rest of the file open as `fd`, appended to `out`, read with plain
// system calls (a stream would wait for ever on a pipe opened O_NONBLOCK),
// but no more than `limit` bytes of it: a reader asks for no more than its
// file's format can hold. 0, else the errno of the read that failed, and
// ENOMEM when `out` cannot grow to hold what is read. Not for the signal
// handler.
int readToEnd(int fd, std::vector<uint8_t>& out, size_t limit = SIZE_MAX);

// The folder `path`, found by the same walk; with `make`, each missing
// folder of it made relative to the folder held open before it, never
// through a link, and given that folder's owner and group when it is
// another user's. `out.folder` holds the folder; false with `err` (ENOTDIR
// when a name of the path is no folder) and where it helps `words`.
bool findFolder(const char* path, bool make, WriteTarget& out);

// Why a regular file found by the walk may not be written by this process,
// in the player's words; null when it may. `inPlace`: the file is written
// in place (opened and emptied), not replaced by a rename, so a file with
// another name, or of a third owner, is refused too. `err` is set to the
// errno to answer (EACCES, EPERM).
const char* writeRefusal(const WriteTarget& t, bool inPlace, int& err);

// The path at the end of the links under `path` (`path` itself when it is
// no link), a link's text taken relative to the link's folder; false with
// errno when a link cannot be read or they nest too deep. For messages.
bool linkEnd(const char* path, char (&out)[PATH_MAX]);

}  // namespace mt
