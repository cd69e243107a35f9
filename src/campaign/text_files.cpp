#include "campaign/text_files.h"

#include <algorithm>
#include <cstring>

#include "campaign/mission_data.h"
#include "campaign/soldier_files.h"
#include "platform/base/log.h"
#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"
#include "platform/files/krlib.h"

namespace mt::game {

std::string MorvChatterLine::line() const { return std::string(text.data(), strnlen(text.data(), text.size())); }

}  // namespace mt::game

namespace mt::game::campaign {

bool loadMorvChatter(int id, std::vector<MorvChatterLine>& out) {
    out.clear();
    std::vector<uint8_t> bytes;
    // The bulletin goes on without a soldier's chatter.
    if (!resources().read(morvSeStem(id) + exe().dgString(kChatterExtension), bytes, Lookup::Optional)) return false;
    for (size_t at = 0; at + MorvChatterLine::kSize <= bytes.size(); at += MorvChatterLine::kSize) {
        MorvChatterLine l;
        std::memcpy(l.text.data(), bytes.data() + at, l.text.size());
        l.word = loadLE32(bytes.data() + at + l.text.size());
        out.push_back(l);
    }
    return true;
}

bool loadTextLines(const std::string& name, std::vector<std::string>& out, int width) {
    out.clear();
    // The original's line loop never ended for a width of 0.
    if (width <= 0) return false;
    std::vector<uint8_t> bytes;
    const std::string file = name + exe().dgString(kTextExtension);
    const EntryRead r = resources().fetch(file, bytes);
    // A damaged copy is told by its archive; a missing one only here, or
    // the screen would come up empty without a word.
    if (!r.found()) logWarn("text %s missing", file.c_str());
    if (!r.read) return false;
    for (size_t at = 0; at < bytes.size(); at += size_t(width)) {
        const size_t n = std::min(size_t(width), bytes.size() - at);
        const char* p = reinterpret_cast<const char*>(bytes.data() + at);
        out.emplace_back(p, strnlen(p, n));
    }
    return true;
}

bool loadMissionText(int i, std::vector<std::string>& out) {
    const std::string base = missionBaseName(i);
    if (base.empty()) {
        out.clear();
        return false;
    }
    return loadTextLines(base, out, kMissionTextWidth);
}

}  // namespace mt::game::campaign
