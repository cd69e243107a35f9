/*
 * Decodes PXPK pictures and 1-bit masks from archive entries and copies pictures onto a 320-wide
 * page. readPxpk throws the ByteReader's error on any damage; decodePxpk turns that into false and
 * loadPicture into a warning naming the archive. Masks are checked only for length.
 */
#include "platform/gfx/image.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/base/byte_count.h"
#include "platform/base/log.h"
#include "platform/files/byte_reader.h"
#include "platform/files/krlib.h"

namespace mt {

namespace {

constexpr size_t kPxpkHeader = 20;

// Reads a PXPK picture straight on; any damage throws the reader's error.
Image readPxpk(const ByteReader& file) {
    const ByteReader header = file.sub(0, kPxpkHeader);
    if (std::memcmp(header.data(), "PXPK", 4) != 0) file.error("not a PXPK picture");
    const uint32_t width = header.u16At(6);
    // The field counts 2-byte units, so a value of 160 gives rows of 320 bytes.
    const uint64_t rowBytes = uint64_t(header.u16At(8)) * 2;
    const uint32_t height = header.u16At(10);
    const uint64_t dataLen = header.u32At(16);
    if (width == 0 || height == 0) file.error("a picture of %u x %u pixels", width, height);
    // A row must hold at least the picture's width; the bytes after width are padding and are
    // skipped.
    if (rowBytes < width) file.error("rows of %s cannot hold %u pixels", byteCount(rowBytes).c_str(), width);
    // The data length field must cover every row, and the file must hold it.
    const ByteReader data = file.sub(kPxpkHeader, dataLen);
    // All operands are 64-bit, so u16 values cannot overflow here: width 320, rowBytes 320, height
    // 200 need 64000 bytes.
    if (dataLen < rowBytes * height)
        file.error("the data length at offset 16 (%s) is short of the %u rows of %s", byteCount(dataLen).c_str(),
                   height, byteCount(rowBytes).c_str());

    Image image;
    image.width = int(width);
    image.height = int(height);
    image.pixels.resize(size_t(width) * height);
    for (uint32_t y = 0; y < height; ++y) {
        // Reads only the first width bytes of each row; y * rowBytes is 64-bit.
        auto row = data.bytesAt(y * rowBytes, width);
        std::copy(row.begin(), row.end(), image.pixels.begin() + ptrdiff_t(y) * width);
    }
    return image;
}

}  // namespace

bool decodePxpk(std::span<const uint8_t> bytes, Image& out) {
    try {
        // out is assigned only after readPxpk returns, so it stays unchanged when an error is
        // thrown.
        out = readPxpk(ByteReader(bytes, "PXPK"));
        return true;
    } catch (const ReadError&) {
        return false;
    }
}

bool loadPicture(std::string_view name, Image& out) {
    std::vector<uint8_t> bytes;
    const EntryRead r = resources().fetch(name, bytes);
    if (!r.found()) {
        logWarn("picture %.*s not found", int(name.size()), name.data());
        return false;
    }
    if (!r.read) {
        logWarn("picture %s", r.damaged(name).c_str());  // the archive said what is wrong
        return false;
    }
    const std::string label(name);
    try {
        out = readPxpk(ByteReader(bytes, label));
        return true;
    } catch (const ReadError& e) {
        // The reader's message begins with the name, which the line gives once.
        const std::string_view message = e.what();
        logWarn(
            "picture %s",
            r.damaged(name, message.starts_with(label + ": ") ? message.substr(label.size() + 2) : message).c_str());
        return false;
    }
}

bool decodeMask(std::span<const uint8_t> bytes, int w, int h, Mask& out) {
    if (w < 0 || h < 0) return false;
    // Each row takes whole bytes: w = 9, h = 16 needs 2 * 16 = 32 bytes; extra bytes are not
    // copied.
    const uint64_t need = uint64_t(h) * ((uint64_t(w) + 7) / 8);
    if (!rangeInside(0, need, bytes.size())) return false;
    out.width = w;
    out.height = h;
    out.bits.assign(bytes.begin(), bytes.begin() + ptrdiff_t(need));
    return true;
}

bool loadMask(std::string_view name, int w, int h, Mask& out) {
    std::vector<uint8_t> bytes;
    const EntryRead r = resources().fetch(name, bytes);
    // Unlike loadPicture, any entry that was not read returns false with no log.
    if (!r.read) return false;
    if (!decodeMask(bytes, w, h, out)) {
        logWarn("mask %s", r.damaged(name, byteCount(bytes.size()) + ", too short for " + std::to_string(w) + " x " +
                                               std::to_string(h))
                               .c_str());
        return false;
    }
    return true;
}

void blitToPage(uint8_t* page, const Image& image, int x, int y) {
    constexpr int kW = 320, kH = 200;
    const int x0 = std::max(x, 0), x1 = std::min(x + image.width, kW);
    const int y0 = std::max(y, 0), y1 = std::min(y + image.height, kH);
    // Offsets below skip clipped parts: with x = -10, x0 = 0 and copying starts at source column
    // 10.
    if (x0 >= x1) return;
    for (int row = y0; row < y1; ++row) {
        const uint8_t* src = image.pixels.data() + size_t(row - y) * image.width + (x0 - x);
        std::memcpy(page + row * kW + x0, src, size_t(x1 - x0));
    }
}

}  // namespace mt
