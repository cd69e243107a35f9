#include "platform/gfx/font.h"

#include <cstring>
#include <new>

#include "platform/base/byte_count.h"
#include "platform/base/log.h"
#include "platform/files/byte_reader.h"
#include "platform/files/gamefs.h"

namespace mt {

namespace {

bool isVantelFontV2(std::span<const uint8_t> header) {
    return header.size() >= Font::kHeaderSize && std::memcmp(header.data(), "[VantelFont]", 12) == 0 &&
           header[13] == 2;
}

}  // namespace

bool Font::load(const std::string& fileName) {
    std::vector<uint8_t> file;
    std::string why;
    if (!gameFS().readFile(fileName, file, why, fontReach)) {
        // A missing font is named by the caller; a folder or pipe in its place is told here.
        if (!why.empty()) logError("%s: %s", fileName.c_str(), why.c_str());
        return false;
    }
    return parse(file, fileName);
}

uint64_t Font::fontReach(std::span<const uint8_t> head) {
    // A header that is no font's gives no bit rows to read: parse tells it.
    if (!isVantelFontV2(head)) return kHeaderSize;
    const ByteReader r(head);
    return kHeaderSize + uint64_t(r.u16At(34)) * r.u16At(36);
}

bool Font::parse(std::span<const uint8_t> file, const std::string& name) {
    const ByteReader r(file, name);
    bool headerTaken = false;
    try {
        if (!isVantelFontV2(file)) r.error("not a VantelFont v2 file");
        headerA = r.u16At(32);
        bytesPerRow = r.u16At(34);
        height = r.u16At(36);
        headerB = r.u16At(38);
        for (int i = 0; i < 257; ++i) offsets[i] = r.u16At(42 + 2 * uint64_t(i));
        bits.clear();
        headerTaken = true;

        const uint64_t need = uint64_t(bytesPerRow) * uint64_t(height);
        // The original silently drew nothing with such a font; say why.
        if (!r.has(kHeaderSize, need))
            r.error("bit rows cut short (%zu of %s)", file.size() - kHeaderSize, byteCount(need).c_str());
        // A glyph whose columns reach past the bit rows would read beyond them.
        const int columns = bytesPerRow * 8;
        for (int c = 0; c < 256; ++c) {
            if (offsets[c + 1] > offsets[c] && offsets[c + 1] > columns)
                r.error("glyph %d ends at bit column %d, beyond the %d columns of the bit rows", c,
                        int(offsets[c + 1]), columns);
        }
        auto rows = r.bytesAt(kHeaderSize, need);
        bits.assign(rows.begin(), rows.end());
        return true;
    } catch (const ReadError& e) {
        logError("%s", e.what());
        // A font whose header was taken draws nothing; one refused outright is left as it was.
        if (headerTaken) height = 0;
        return false;
    } catch (const std::bad_alloc&) {
        logError("%s: there is not enough memory for its %s of bit rows", name.c_str(),
                 byteCount(uint64_t(bytesPerRow) * uint64_t(height)).c_str());
        height = 0;
        return false;
    }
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
