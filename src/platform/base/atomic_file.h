#pragma once
// Files the port writes (settings, saves) are written whole to a temporary
// file beside the target, flushed to disk, then renamed over it, and the
// folder synced so the rename lasts: a full disk or a crash mid-write leaves
// the old file intact.
//
// Each write has a temporary file of its own, "NAME.PID-RUN-PART.tmp" (the
// writing process, a number drawn once a process, and 16 hex digits drawn
// unpredictably for each name tried), so two writers of one file (two
// copies of the game, or a tool beside it) never rename or remove each
// other's bytes: the file holds one writer's whole bytes, the last one to
// rename. No one can make ahead of a write the names it will try (in a
// folder others may write, as the system's temporary folder), so no one
// can make it fail.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>

namespace mt {

// False when any step fails; the old file is then unchanged, this write's
// temporary file removed and errno says why. The temporary file is always a
// new one (never a file or link found under its name); when every name
// tried is taken, EEXIST: "every name tried for its temporary file beside
// it was taken". Temporary files of this file that earlier writes left
// when they were killed are removed once their process is gone and they
// have lain untouched for a while; a folder or link under such a name is
// left alone. A folder that cannot be synced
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
// changed: it is immutable or append-only". One of the program's own
// descriptors (/dev/stdout, /proc/self/fd/N) is refused with EINVAL,
// kNoFolderForTemporary: it stands in no folder that could hold the
// temporary file. Anything else that is no regular file is never replaced:
// EISDIR for a folder ("the file is a folder"), EEXIST for a pipe, socket
// or device ("the file is not a regular file"). A folder reached through a link
// that the writer may not write is named ("the file the link names is in a
// folder that cannot be written: FOLDER"). A file that is replaced keeps
// its permissions, as giveFinalAccess says: mode, ACL, and owner and group
// where the system lets the writer give them. The temporary file is its
// writer's alone (no bit for group or others) until it is written whole:
// no one who may not read the final file can read it on the way. `why`,
// when given, receives the reason in words fit for the player: those
// above, else the system's text for errno.
bool writeFileAtomic(const std::string& path, std::span<const uint8_t> bytes, std::string* why = nullptr);

// What the temporary file of a write, still its writer's alone (made with
// owner bits only) and written whole, is given before its rename, each step
// leaving it no more open than it ends: for a file that replaces
// `replaced`, the file found under `name` in `folder`, that file's owner
// and group where the system lets the writer give them (the group alone to
// a member of it who may not give the owner), its access ACL exactly, or
// none when it had none (not one the folder's default ACL gave the new
// file), and its mode; a group that cannot be kept gets no permission (no
// group bits; with an ACL, none for the owning group's entry). Where the
// name holds another file than `replaced` by now, only the owner bits are
// kept: what the file replaced shared is not known. A new
// file (`replaced` null) gets what the system gives a file made with mode
// 0644 in `folder`: the folder's default ACL so masked (the process's mask
// counts for nothing there), else newFileMode(); and the folder's owner and
// group when the folder is another user's. 0, else the errno of the step
// that failed, the file then left no more open than it was.
int giveFinalAccess(int fd, int folder, const char* name, const struct stat* replaced);

// Why a write is refused, in the player's words.
inline constexpr const char* kNoFolderForTemporary =
    "the file is written whole through a temporary file beside it, and a descriptor has no folder to hold one";
inline constexpr const char* kTemporaryNamesTaken = "every name tried for its temporary file beside it was taken";

// The mode a file the program makes gets in a folder without a default
// ACL: 0644 under the process's mask.
mode_t newFileMode();

// For tests: called with the target's path once the temporary file is
// written and synced, just before the rename; an answer other than 0 fails
// the write with that errno. An empty hook removes it.
using AtomicWriteHook = std::function<int(const std::string& path)>;
void setAtomicWriteHookForTests(AtomicWriteHook hook);

}  // namespace mt
