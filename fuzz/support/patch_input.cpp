/*
 * Splits an input into patch records and applies them to a buffer that can be put back. patches()
 * walks the input header by header. PatchedBuffer::write logs every range it changes, and
 * restore() copies only those ranges back from the base, so restore() must run before each new
 * input's writes.
 */
#include "support/patch_input.h"

#include <algorithm>

namespace fz {

std::vector<Patch> patches(std::span<const uint8_t> input) {
    std::vector<Patch> out;
    size_t at = 0;
    // The loop stops when fewer than 5 bytes remain, so a trailing 1 to 4 bytes are ignored. `at`
    // never passes the input size, so the subtraction cannot wrap.
    while (input.size() - at >= kPatchHeader) {
        Patch p;
        p.place = input[at];
        // Fields are little-endian, so the bytes 0x34 0x12 give 0x1234.
        p.offset = uint16_t(input[at + 1] | input[at + 2] << 8);
        p.length = uint16_t(input[at + 3] | input[at + 4] << 8);
        at += kPatchHeader;
        // A stated length of 100 with 10 bytes left takes 10 bytes and ends the loop. `length`
        // still keeps 100.
        const size_t n = std::min<size_t>(p.length, input.size() - at);
        p.bytes = input.subspan(at, n);
        at += n;
        out.push_back(p);
    }
    return out;
}

std::vector<uint8_t> patchRecord(uint8_t place, uint16_t offset, std::span<const uint8_t> bytes) {
    // The cut at 0xFFFF is needed because the length field is only 16 bits.
    const size_t n = std::min<size_t>(bytes.size(), 0xFFFF);
    std::vector<uint8_t> r;
    r.reserve(5 + n);  // reserved first: GCC 12 misreads the insert into a short vector
    r.insert(r.end(), {place, uint8_t(offset), uint8_t(offset >> 8), uint8_t(n), uint8_t(n >> 8)});
    r.insert(r.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
    return r;
}

std::vector<uint8_t> patchRecord(uint8_t place, uint16_t offset, std::initializer_list<uint8_t> bytes) {
    return patchRecord(place, offset, std::span<const uint8_t>(bytes.begin(), bytes.size()));
}

std::vector<uint8_t> joinRecords(std::initializer_list<std::vector<uint8_t>> records) {
    std::vector<uint8_t> out;
    for (const auto& r : records) out.insert(out.end(), r.begin(), r.end());
    return out;
}

PatchedBuffer::PatchedBuffer(std::vector<uint8_t> base) : base_(std::move(base)), work_(base_) {}

void PatchedBuffer::write(size_t offset, std::span<const uint8_t> bytes) {
    // A default-constructed buffer is empty, and returning here avoids taking a modulo by zero.
    if (work_.empty()) return;
    // With a size of 768, offset 800 becomes 32, and 1000 bytes are then cut to 736.
    offset %= work_.size();
    const size_t n = std::min(bytes.size(), work_.size() - offset);
    if (n == 0) return;
    std::copy_n(bytes.begin(), n, work_.begin() + std::ptrdiff_t(offset));
    // Overlapping or repeated ranges are harmless, because restore copies from the unchanged base.
    written_.emplace_back(offset, n);
}

void PatchedBuffer::restore() {
    for (const auto& [offset, n] : written_)
        std::copy_n(base_.begin() + std::ptrdiff_t(offset), n, work_.begin() + std::ptrdiff_t(offset));
    written_.clear();
}

}  // namespace fz
