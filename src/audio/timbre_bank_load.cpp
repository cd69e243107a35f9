#include "audio/timbre_bank.h"
#include "platform/files/gamefs.h"
#include "platform/files/krlib.h"

namespace mt::audio {

bool TimbreBank::load(const std::string& name) {
    std::vector<uint8_t> bytes;
    if (!resources().read(name, bytes) && !gameFS().readFile(name, bytes)) return false;
    return parse(std::move(bytes), name);
}

}  // namespace mt::audio
