/*
 * Builds the timbre directory from a library image and looks timbres up in it. parse takes the
 * bytes over and reads 6-byte entries until the end marker or until fewer than 6 bytes remain. It
 * then checks each entry's timbre against the file size and logs the ones that are cut off. find
 * repeats the same two bounds checks for the first entry that matches bank and patch, so it never
 * hands out a damaged entry. find relies on bytes_ and entries_ as the latest parse left them.
 */
#include "audio/timbre_bank.h"

#include "platform/base/byte_count.h"
#include "platform/base/log.h"
#include "platform/files/byte_reader.h"

namespace mt::audio {
namespace {

constexpr uint64_t kEntrySize = 6;
constexpr uint8_t kEndBank = 0xFF;

// A size field of 0 is read as 2, the size field alone, so a timbre is never shorter than its own
// size field.
uint64_t timbreSize(uint16_t field) { return field == 0 ? 2 : field; }

}  // namespace

bool TimbreBank::parse(std::vector<uint8_t> bytes, std::string_view name) {
    bytes_ = std::move(bytes);
    entries_.clear();
    ByteReader in(bytes_, name);
    // When fewer than 6 bytes remain, the loop ends, and a partial trailing entry is dropped
    // without a warning.
    for (uint64_t pos = 0; in.has(pos, kEntrySize); pos += kEntrySize) {
        // The brace order follows Entry: byte 0 is the patch, byte 1 the bank, then the u32
        // offset.
        Entry e{in.u8At(pos), in.u8At(pos + 1), in.u32At(pos + 2)};
        if (e.bank == kEndBank) break;
        entries_.push_back(e);
    }
    for (size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        // Two bytes are checked first so that the size field itself can be read; only then is the
        // full size checked.
        if (!in.has(e.offset, 2)) {
            logWarn("audio: %s is damaged: timbre bank %d patch %d (entry %zu) at offset %u is truncated (file has %s)",
                    in.name().c_str(), e.bank, e.patch, i, e.offset, byteCount(in.size()).c_str());
        } else if (uint64_t size = timbreSize(in.u16At(e.offset)); !in.has(e.offset, size)) {
            logWarn(
                "audio: %s is damaged: timbre bank %d patch %d (entry %zu) of %s at offset %u runs past the "
                "end of the file (%s)",
                in.name().c_str(), e.bank, e.patch, i, byteCount(size).c_str(), e.offset, byteCount(in.size()).c_str());
        }
    }
    // An empty directory counts as a failed parse, even though bytes_ already holds the new image.
    return !entries_.empty();
}

const uint8_t* TimbreBank::find(uint8_t bank, uint8_t patch, uint64_t& size) const {
    ByteReader in(bytes_);
    for (const Entry& e : entries_) {
        if (e.bank != bank || e.patch != patch) continue;
        // Only the first entry counts, even when it is unusable.
        if (!in.has(e.offset, 2)) return nullptr;
        uint64_t s = timbreSize(in.u16At(e.offset));
        if (!in.has(e.offset, s)) return nullptr;
        size = s;
        return bytes_.data() + e.offset;
    }
    return nullptr;
}

}  // namespace mt::audio
