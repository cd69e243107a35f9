// "s.cnf" on arbitrary bytes: the file image and the slot configuration
// made from it both give the file back; a name of at most 25 characters in
// every field leaves every byte as it was.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "campaign/config_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace mt::game;
    ConfigFile file;
    if (!parseConfig(data, size, file)) {
        if (size >= ConfigFile::kSize) std::abort();
        return 0;
    }
    std::vector<uint8_t> out;
    serializeConfig(file, out);
    if (out.size() != ConfigFile::kSize || !std::equal(out.begin(), out.end(), data)) std::abort();
    ConfigFile again;
    if (!parseConfig(out.data(), out.size(), again) || !(again == file)) std::abort();

    SlotConfig cfg;
    applyConfig(file, cfg);
    bool shortNames = true;
    for (const std::string& name : cfg.names) {
        if (name.size() > ConfigFile::kNameField) std::abort();
        shortNames = shortNames && name.size() <= kSlotNameMax;
    }
    const ConfigFile image = configImage(cfg);
    if (shortNames && !(image == file)) std::abort();
    SlotConfig back;
    applyConfig(image, back);
    for (size_t i = 0; i < cfg.names.size(); ++i)
        if (back.names[i] != cfg.names[i].substr(0, kSlotNameMax)) std::abort();
    if (back.lastSlot != cfg.lastSlot || back.used != cfg.used) std::abort();
    return 0;
}
