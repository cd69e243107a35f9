#include "platform/gfx/palette.h"

#include <algorithm>
#include <vector>

#include "platform/files/krlib.h"
#include "platform/base/log.h"

namespace mt {

bool decodePalette(std::span<const uint8_t> bytes, Palette& out) {
    if (bytes.size() < out.size()) return false;
    std::copy_n(bytes.begin(), out.size(), out.begin());
    return true;
}

bool loadPalette(std::string_view name, Palette& out) {
    std::vector<uint8_t> bytes;
    // A short entry reads as "not found", as the original's loader did.
    if (!resources().read(name, bytes) || !decodePalette(bytes, out)) {
        logWarn("palette %.*s not found", int(name.size()), name.data());
        return false;
    }
    return true;
}

}  // namespace mt
