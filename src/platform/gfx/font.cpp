#include "platform/gfx/font.h"

#include <cstring>

#include "platform/files/byte_reader.h"
#include "platform/files/gamefs.h"
#include "platform/base/log.h"

namespace mt {

bool Font::load(const std::string& fileName) {
    std::vector<uint8_t> file;
    if (!gameFS().readFile(fileName, file)) return false;
    return parse(file, fileName);
}

bool Font::parse(std::span<const uint8_t> file, const std::string& name) {
    ByteReader r(file, name);
    if (file.size() < kHeaderSize || std::memcmp(file.data(), "[VantelFont]", 12) != 0 || r.u8At(13) != 2) {
        logError("%s: not a VantelFont v2 file", name.c_str());
        return false;
    }
    headerA = r.u16At(32);
    bytesPerRow = r.u16At(34);
    height = r.u16At(36);
    headerB = r.u16At(38);
    for (int i = 0; i < 257; ++i) offsets[i] = r.u16At(42 + 2 * uint64_t(i));
    bits.clear();

    const uint64_t need = uint64_t(bytesPerRow) * uint64_t(height);
    if (!r.has(kHeaderSize, need)) {
        // The original silently drew nothing with such a font; say why.
        logError("%s: bit rows cut short (%zu of %llu bytes)", name.c_str(), file.size() - kHeaderSize,
                 (unsigned long long)need);
        height = 0;
        return false;
    }
    // A glyph whose columns reach past the bit rows would read beyond them.
    const int columns = bytesPerRow * 8;
    for (int c = 0; c < 256; ++c) {
        if (offsets[c + 1] > offsets[c] && offsets[c + 1] > columns) {
            logError("%s: glyph %d ends at bit column %d, beyond the %d columns of the bit rows", name.c_str(), c,
                     int(offsets[c + 1]), columns);
            height = 0;
            return false;
        }
    }
    auto rows = r.bytesAt(kHeaderSize, need);
    bits.assign(rows.begin(), rows.end());
    return true;
}

int Font::textWidth(std::string_view text) const {
    int w = 0;
    for (char ch : text) w += glyphWidth(uint8_t(ch));
    return w;
}

bool Font::pixel(uint8_t c, int x, int y) const {
    if (x < 0 || y < 0 || x >= glyphWidth(c) || y >= height) return false;
    const size_t b = size_t(offsets[c]) + size_t(x);
    const size_t index = size_t(y) * size_t(bytesPerRow) + b / 8;
    if (b >= size_t(bytesPerRow) * 8 || index >= bits.size()) return false;
    return (bits[index] >> (7 - (b & 7))) & 1;
}

}  // namespace mt
