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
// What the user has under the name is respected. A link is followed: the
// file it names is replaced (its temporary file beside that file) and the
// link stays. A file that cannot be written, or that has no write permission
// at all (which does not stop root), is the user's read-only file: refused
// with EACCES, "the file is read-only". Anything that is no regular file is
// never replaced: EISDIR for a folder ("the file is a folder"), EEXIST for a
// pipe, socket or device ("the file is not a regular file"). A file that is
// replaced keeps its permissions, and its owner where the system lets the
// writer give it. `why`, when given, receives the reason in words fit for
// the player: those above, else the system's text for errno.
bool writeFileAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string* why = nullptr);

// For tests: called with the target's path once the temporary file is
// written and synced, just before the rename; an answer other than 0 fails
// the write with that errno. An empty hook removes it.
using AtomicWriteHook = std::function<int(const std::string& path)>;
void setAtomicWriteHookForTests(AtomicWriteHook hook);

}  // namespace mt
