#pragma once
// Files the port writes (settings, saves) are written whole to a temporary
// file beside the target, flushed to disk, then renamed over it, and the
// folder synced so the rename lasts: a full disk or a crash mid-write leaves
// the old file intact.
//
// Each write has a temporary file of its own, "NAME.PID-RUN-N.tmp" (the
// writing process, a number drawn once a process, and a count), so two
// writers of one file (two copies of the game, or a tool beside it) never
// rename or remove each other's bytes: the file holds one writer's whole
// bytes, the last one to rename.
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace mt {

// False when any step fails; the old file is then unchanged, this write's
// temporary file removed and errno says why. The temporary file is always a
// new one (never a file or link found under its name). Temporary files of
// this file that earlier writes left when they were killed are removed once
// their process is gone and they have lain untouched for a while; a folder
// or link under such a name is left alone. A folder that cannot be synced
// after the rename is a warning naming the file: the new file stands, but a
// power cut may undo it.
//
// What the user has under the name is respected. The path is walked and a
// link on any name of it followed under the rule of platform/base/
// write_target.h (a link another user made is refused with EACCES, "the
// file is a link another user made", or "the folder PATH is a link another
// user made" for a folder of the path): under the file's name, the file it
// names is replaced (its temporary file beside that file) and the link
// stays. A file the writer may not write is refused with EACCES: "the file
// belongs to another user" when it is another user's, else "the file is
// read-only", or "the file may be neither read nor written" when it may not
// be read either; a file without a single write bit counts as read-only
// even for root, who may write any file. An immutable or append-only file
// is refused with EPERM: "the file cannot be changed: it is immutable or
// append-only"; a folder so marked, where a temporary file could be made
// but never renamed or removed, before one is made: "the folder cannot be
// changed: it is immutable or append-only". Anything that is no regular file is never replaced: EISDIR
// for a folder ("the file is a folder"), EEXIST for a pipe, socket or
// device ("the file is not a regular file"). A folder reached through a link
// that the writer may not write is named ("the file the link names is in a
// folder that cannot be written: FOLDER"). A file that is replaced keeps its
// permissions, and its owner where the system lets the writer give it; a
// new file in a folder that belongs to another user is given that folder's
// owner and group, and the mode newFileMode() says. The temporary file is
// its writer's alone (no bit for group or others) until it is written
// whole, and only then given the final file's owner and mode: no one who
// may not read the final file can read it on the way. `why`, when given, receives the reason in words fit for
// the player: those above, else the system's text for errno.
bool writeFileAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string* why = nullptr);

// The mode a file the program makes gets: 0644 under the process's mask.
mode_t newFileMode();

// For tests: called with the target's path once the temporary file is
// written and synced, just before the rename; an answer other than 0 fails
// the write with that errno. An empty hook removes it.
using AtomicWriteHook = std::function<int(const std::string& path)>;
void setAtomicWriteHookForTests(AtomicWriteHook hook);

}  // namespace mt
