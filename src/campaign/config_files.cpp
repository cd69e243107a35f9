#include "campaign/config_files.h"

#include <algorithm>
#include <cstring>

#include "campaign/save_dir.h"
#include "platform/files/byte_reader.h"

namespace mt::game {
namespace {

constexpr const char* kConfigFileName = "s.cnf";
constexpr const char* kDifficultyFileName = "mt1.dfr";

}  // namespace

bool parseConfig(const uint8_t* bytes, size_t size, ConfigFile& out) {
    if (size < ConfigFile::kSize) return false;
    ByteReader r(bytes, ConfigFile::kSize, kConfigFileName);
    ConfigFile f;
    f.word0 = r.i16();
    f.byte2 = r.u8();
    f.lastSlot = r.u8();
    for (uint8_t& used : f.used) used = r.u8();
    for (auto& name : f.names) std::memcpy(name.data(), r.bytes(name.size()).data(), name.size());
    for (uint8_t& b : f.tail) b = r.u8();
    f.tailLong = r.u32();
    out = f;
    return true;
}

void serializeConfig(const ConfigFile& cfg, std::vector<uint8_t>& out) {
    out.assign(ConfigFile::kSize, 0);
    uint8_t* p = out.data();
    storeLE16(p, uint16_t(cfg.word0));
    p[2] = cfg.byte2;
    p[3] = cfg.lastSlot;
    std::copy(cfg.used.begin(), cfg.used.end(), p + 4);
    p += 12;
    for (const auto& name : cfg.names) p = std::copy(name.begin(), name.end(), p);
    p = std::copy(cfg.tail.begin(), cfg.tail.end(), p);
    storeLE32(p, cfg.tailLong);
}

void applyConfig(const ConfigFile& file, SlotConfig& cfg) {
    cfg.raw = file;
    cfg.lastSlot = file.lastSlot;
    cfg.used = file.used;
    for (int i = 0; i < kSaveSlots; ++i) {
        const auto& field = file.names[size_t(i)];
        cfg.names[size_t(i)].assign(field.data(), size_t(std::find(field.begin(), field.end(), '\0') - field.begin()));
    }
}

ConfigFile configImage(const SlotConfig& cfg) {
    ConfigFile file = cfg.raw;
    file.lastSlot = cfg.lastSlot;
    file.used = cfg.used;
    for (int i = 0; i < kSaveSlots; ++i) {
        // Only the name and its NUL are laid over the field: the bytes behind
        // them stay as the file had them.
        // KEPT: a name filling all 26 bytes comes back as 25 and a NUL.
        const std::string& name = cfg.names[size_t(i)];
        auto& field = file.names[size_t(i)];
        const size_t n = std::min(name.size(), kSlotNameMax);
        std::copy_n(name.begin(), n, field.begin());
        field[n] = '\0';
    }
    return file;
}

bool cfgLoadSCnf(SlotConfig& cfg) {
    std::vector<uint8_t> bytes;
    ConfigFile file;
    if (saveFileRead(kConfigFileName, bytes) && parseConfig(bytes.data(), bytes.size(), file)) {
        applyConfig(file, cfg);
        return true;
    }
    cfg.lastSlot = kNoSlot;
    cfg.raw.lastSlot = kNoSlot;
    return false;
}

bool cfgSaveSCnf(const SlotConfig& cfg) {
    std::vector<uint8_t> bytes;
    serializeConfig(configImage(cfg), bytes);
    return saveFileWrite(kConfigFileName, bytes);
}

bool parseDifficulty(const uint8_t* bytes, size_t size, DifficultyOptions& out) {
    if (size < kDifficultyFileSize) return false;
    ByteReader r(bytes, kDifficultyFileSize, kDifficultyFileName);
    for (int16_t& v : out.values) v = r.i16();
    return true;
}

void serializeDifficulty(const DifficultyOptions& opts, std::vector<uint8_t>& out) {
    out.assign(kDifficultyFileSize, 0);
    for (size_t i = 0; i < opts.values.size(); ++i) storeLE16(&out[2 * i], uint16_t(opts.values[i]));
}

bool cfgLoadDifficulty() {
    std::vector<uint8_t> bytes;
    return saveFileRead(kDifficultyFileName, bytes) && parseDifficulty(bytes.data(), bytes.size(), difficulty());
}

bool cfgSaveDifficulty() {
    std::vector<uint8_t> bytes;
    serializeDifficulty(difficulty(), bytes);
    return saveFileWrite(kDifficultyFileName, bytes);
}

}  // namespace mt::game
