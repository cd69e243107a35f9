#pragma once
// Files the port writes (settings, saves) are written whole to a temporary
// file beside the target, flushed to disk, then renamed over it, and the
// folder synced so the rename lasts: a full disk or a crash mid-write leaves
// the old file intact.
#include <cstdint>
#include <span>
#include <string>

namespace mt {

// False when any step fails; the old file is then unchanged, the temporary
// file removed and errno says why. A temporary file left by an earlier
// write that never finished is removed first; a folder in its place fails
// the write. A folder that cannot be synced after the rename is a warning
// naming the file: the new file stands, but a power cut may undo it.
bool writeFileAtomic(const std::string& path, std::span<const uint8_t> bytes);

}  // namespace mt
