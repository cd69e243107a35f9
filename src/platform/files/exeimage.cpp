#include "platform/files/exeimage.h"

#include <algorithm>
#include <new>
#include <string_view>

#include "platform/files/byte_reader.h"
#include "platform/files/gamefs.h"
#include "platform/base/log.h"

namespace mt {
namespace {

constexpr uint32_t kLoadSegment = 0x1000;   // DOS loaded the module at this paragraph
constexpr uint32_t kRuntimeText = 0x46BF8;  // data-group offset 8
constexpr std::string_view kRuntimePrefix = "MS Run-Time Library";
constexpr uint16_t kVersionText = 0x1360;
constexpr std::string_view kVersion = "MORV Team  V1.0";
constexpr uint64_t kMzHeaderSize = 28;
// The image indices segment:offset reaches: up to 0xFFFF:0xFFFF.
constexpr uint64_t kAddressable = (0xFFFFull - kLoadSegment) * 16 + 0xFFFF + 1;

// Image index of segment:offset; no value for a segment before the image.
bool imageIndex(uint16_t segment, uint16_t offset, uint32_t& index) {
    if (segment < kLoadSegment) return false;
    index = (uint32_t(segment) - kLoadSegment) * 16 + offset;
    return true;
}

}  // namespace

ExeImage& exe() {
    static ExeImage image;
    return image;
}

bool ExeImage::load(const std::string& name, std::string* why) {
    fileSize_ = statedSize_ = 0;
    std::vector<uint8_t> file;
    std::string cannot;
    if (!gameFS().readFile(name, file, cannot, moduleReach)) {
        if (why) *why = cannot;
        return false;
    }
    if (!parse(name, file, why)) {
        if (why) *why += " (" + gameFS().resolve(name) + ")";
        return false;
    }
    return true;
}

uint64_t ExeImage::moduleReach(std::span<const uint8_t> head) {
    if (head.size() < kMzHeaderSize) return kMzHeaderSize;
    const ByteReader r(head);
    if (r.u8At(0) != 'M' || r.u8At(1) != 'Z') return kMzHeaderSize;  // no executable: parse tells it
    const uint16_t lastPage = r.u16At(2);
    const uint16_t pages = r.u16At(4);
    const uint64_t start = uint64_t(r.u16At(8)) * 16;
    if (pages == 0) return lastPage == 0 ? kMzHeaderSize : start + kAddressable;
    // At most 65535 pages: some 32 MiB.
    return uint64_t(pages) * 512 + (lastPage == 0 ? 0 : uint64_t(lastPage) - 512);
}

bool ExeImage::parse(const std::string& name, std::span<const uint8_t> file, std::string* why) {
    fileSize_ = statedSize_ = 0;
    const ByteReader r(file, name);
    const bool mz = r.size() >= 2 && r.u8At(0) == 'M' && r.u8At(1) == 'Z';
    try {
        if (r.size() == 0) r.error("the file is empty, not an MZ executable");
        if (!mz) r.error("not an MZ executable");
        // The size the header gives, without the wrap below: what a whole
        // copy holds. Its two fields come first, so that a copy cut even
        // inside its header is known as one.
        if (r.size() >= 6) {
            const uint16_t lastPage = r.u16At(2), pages = r.u16At(4);
            fileSize_ = r.size();
            statedSize_ = pages == 0 ? 0
                                     : uint64_t(pages) * 512 -
                                           (lastPage == 0 ? 0 : 512 - std::min<uint16_t>(lastPage, 512));
        }
        if (r.size() < kMzHeaderSize) {
            if (statedSize_ > r.size())
                r.error("the file is too short: %zu bytes of the %llu its header gives", r.size(),
                        static_cast<unsigned long long>(statedSize_));
            r.error("the file is too short: %zu bytes, fewer than an MZ header's %llu", r.size(),
                    static_cast<unsigned long long>(kMzHeaderSize));
        }
        const uint16_t lastPage = r.u16At(2);
        const uint16_t pages = r.u16At(4);
        const uint16_t headerParagraphs = r.u16At(8);

        // Unsigned 32-bit on purpose: a header with no pages but a partial last
        // page wraps to a huge end, which the file's size then cuts back.
        uint32_t end = uint32_t(pages) * 512;
        if (lastPage != 0) end = end + lastPage - 512;
        end = uint32_t(std::min<uint64_t>(end, r.size()));
        const uint32_t start = uint32_t(headerParagraphs) * 16;
        if (start >= end) r.error("the load module would start at offset %u, at or after its end at offset %u", start, end);

        auto module = r.bytesAt(start, end - start);
        std::vector<uint8_t> image(module.begin(), module.end());
        if (image.size() < kMinSize) image.resize(kMinSize, 0);
        image_ = std::move(image);
        return true;
    } catch (const ReadError& e) {
        if (why)
            *why = e.whatOf(name);
        else
            logError("%s", e.what());
        return false;
    } catch (const std::bad_alloc&) {
        const std::string memory = "there is not enough memory for its load module";
        if (why)
            *why = memory;
        else
            logError("%s: %s", name.c_str(), memory.c_str());
        return false;
    }
}

void ExeImage::setImage(std::vector<uint8_t> bytes) {
    if (bytes.size() < kMinSize) bytes.resize(kMinSize, 0);
    image_ = std::move(bytes);
}

const uint8_t* ExeImage::at(uint16_t segment, uint16_t offset) const {
    uint32_t index = 0;
    if (!imageIndex(segment, offset, index) || index >= image_.size()) return nullptr;
    return image_.data() + index;
}

std::span<const uint8_t> ExeImage::table(uint16_t segment, uint16_t offset, size_t length) const {
    uint32_t index = 0;
    if (!imageIndex(segment, offset, index) || !rangeInside(index, length, image_.size())) return {};
    return {image_.data() + index, length};
}

std::span<const uint8_t> ExeImage::dgTable(uint16_t offset, size_t length) const {
    const uint64_t index = uint64_t(kDataGroup) + offset;
    if (!rangeInside(index, length, image_.size())) return {};
    return {image_.data() + index, length};
}

uint8_t ExeImage::dgByte(uint16_t offset) const {
    const size_t index = size_t(kDataGroup) + offset;
    return index < image_.size() ? image_[index] : 0;
}

uint16_t ExeImage::dgWord(uint16_t offset) const { return uint16_t(dgValue(offset, 2)); }

uint32_t ExeImage::dgDword(uint16_t offset) const { return dgValue(offset, 4); }

// Little-endian value at a data-group offset, read straight on in the image;
// bytes beyond its end read as zero so a value at the segment's last offsets
// never reads past the image.
uint32_t ExeImage::dgValue(uint16_t offset, uint32_t width) const {
    uint32_t value = 0;
    for (uint32_t i = 0; i < width; ++i) {
        const size_t index = size_t(kDataGroup) + offset + i;
        if (index < image_.size()) value |= uint32_t(image_[index]) << (8 * i);
    }
    return value;
}

std::string ExeImage::dgString(uint16_t offset) const {
    const size_t index = size_t(kDataGroup) + offset;
    if (index >= image_.size()) return {};
    auto begin = image_.begin() + std::ptrdiff_t(index);
    return std::string(begin, std::find(begin, image_.end(), uint8_t(0)));
}

bool ExeImage::looksLikeZuveRide() const {
    std::string runtime;
    if (image_.size() >= kRuntimeText + 1) {
        auto begin = image_.begin() + kRuntimeText;
        runtime.assign(begin, std::find(begin, image_.end(), uint8_t(0)));
    }
    return runtime.starts_with(kRuntimePrefix) && dgString(kVersionText) == kVersion;
}

}  // namespace mt
