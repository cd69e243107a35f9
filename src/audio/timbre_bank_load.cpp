#include "audio/timbre_bank.h"
#include "platform/files/gamefs.h"
#include "platform/files/krlib.h"

namespace mt::audio {

bool TimbreBank::load(const std::string& name) {
    std::vector<uint8_t> bytes;
    // Not in the archives, it may stand in the folder.
    if (!resources().read(name, bytes, Lookup::Optional) && !gameFS().readFile(name, bytes)) return false;
    return parse(std::move(bytes), name);
}

}  // namespace mt::audio
