#pragma once
// Where a write of a file lands, and whether it may land there. Every file
// the program writes is found here (the atomic writer's files, the crash
// report and the simulation's log), so one rule decides for all of them.
//
// A link under the name is followed, through a chain of links, to the file
// it names, but only where the writer could have written anyway: every link
// belongs to the user the program runs as, or to the owner of the file at
// the end. A link to nothing is followed only when every link belongs to
// that user or to the owner of the folder where the new file would be made.
// Otherwise a run as root (with sudo) would write where the link's maker
// chose: over a file of root's, or as a new file in a folder of root's.
//
// The rule is checked on what is there when the file is written, not on
// what was there when it was read: the file's folder is opened once, the
// file is looked at in that opened folder, and the writer makes and renames
// its files relative to it. A link or folder swapped in after the look
// cannot send the write anywhere else.
//
// Async-signal-safe (fixed buffers, system calls only): the crash report is
// written from its signal handler.
#include <limits.h>
#include <sys/stat.h>

namespace mt {

// A write refused by the rule above, in the words the player is told.
inline constexpr const char* kOtherUsersLink = "the file is a link another user made";

struct WriteTarget {
    int folder = -1;                 // the file's folder, opened O_PATH; -1 when not found
    char folderPath[PATH_MAX] = {};  // its path as the links give it, for messages
    char name[NAME_MAX + 1] = {};    // the file's name in that folder
    bool linked = false;             // reached through a link
    bool exists = false;             // something stands under the name: `file` says what
    struct stat file {};
    struct stat folderStatus {};
    int err = 0;                  // why it was not found (an errno)
    const char* words = nullptr;  // the reason in words, where the system's text would mislead
};

// Follows the links under `path` (at most 40 deep, as the system allows)
// and opens the folder of the file at their end. False, with `err` and
// where it helps `words` (kOtherUsersLink, "the file is a folder"), when a
// link breaks the rule, a link cannot be read, or the folder cannot be
// opened. Close the folder with closeWriteTarget whatever the answer.
bool findWriteTarget(const char* path, WriteTarget& out);
void closeWriteTarget(WriteTarget& target);

// Opens the file under `path` for writing, under the rule above, for a
// file written in place (the crash report, the simulation's log): a new
// file is made without following anything put under its name after the
// look, and given the folder's owner and group when the folder is another
// user's; a file that stands is opened only when it is still the one looked
// at, and emptied when it is a regular file. `flags` are added to the open
// (O_NONBLOCK, O_NOCTTY). -1 with `err` and where it helps `words` when the
// file may not or cannot be opened. Close the folder with closeWriteTarget.
int openWriteTarget(const char* path, int flags, WriteTarget& out);

// The path at the end of the links under `path` (`path` itself when it is
// no link), a link's text taken relative to the link's folder; false with
// errno when a link cannot be read or they nest too deep.
bool linkEnd(const char* path, char (&out)[PATH_MAX]);

}  // namespace mt
