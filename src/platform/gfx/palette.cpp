#include "platform/gfx/palette.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/base/byte_count.h"
#include "platform/base/log.h"
#include "platform/files/krlib.h"

namespace mt {

bool decodePalette(std::span<const uint8_t> bytes, Palette& out) {
    if (bytes.size() < out.size()) return false;
    std::copy_n(bytes.begin(), out.size(), out.begin());
    return true;
}

bool loadPalette(std::string_view name, Palette& out) {
    std::vector<uint8_t> bytes;
    const EntryRead r = resources().fetch(name, bytes);
    if (!r.found()) {
        logWarn("palette %.*s not found", int(name.size()), name.data());
        return false;
    }
    // The original's loader called a damaged palette "not found" as well;
    // the player would look for a missing file.
    if (!r.read) {
        logWarn("palette %s", r.damaged(name).c_str());  // the archive said what is wrong
        return false;
    }
    if (!decodePalette(bytes, out)) {
        logWarn("palette %s", r.damaged(name, byteCount(bytes.size()) + ", not " + std::to_string(out.size())).c_str());
        return false;
    }
    return true;
}

}  // namespace mt
