#pragma once
// Structure-aware fuzz inputs over a valid synthetic original: the input is a
// list of patches written into the places a reader looks at (the model table,
// the data segment, the MZ header, ...) of a base that already loads, so the
// fuzzer's bytes land where they are read instead of in padding.
//
// A patch record is u8 place, u16 offset, u16 length (little-endian) and then
// `length` bytes. Each entry point names its places; the place byte is taken
// modulo their count and the offset modulo the place's size. Bytes running
// past the end of the place or of the input are cut. An empty input is the
// base itself.
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

namespace fz {

struct Patch {
    uint8_t place = 0;
    uint16_t offset = 0;
    uint16_t length = 0;              // as the record states it
    std::span<const uint8_t> bytes;  // what the input holds of them
};

constexpr size_t kPatchHeader = 5;

// The records of `input` in order.
std::vector<Patch> patches(std::span<const uint8_t> input);

// One record (for seed corpora); `bytes` is cut at 65535.
std::vector<uint8_t> patchRecord(uint8_t place, uint16_t offset, std::span<const uint8_t> bytes);
std::vector<uint8_t> patchRecord(uint8_t place, uint16_t offset, std::initializer_list<uint8_t> bytes);
// Records one after another.
std::vector<uint8_t> joinRecords(std::initializer_list<std::vector<uint8_t>> records);

// A working copy of a base buffer: patches are written into it, and restore()
// puts back only the ranges written, so an input costs what it changes.
class PatchedBuffer {
   public:
    PatchedBuffer() = default;
    explicit PatchedBuffer(std::vector<uint8_t> base);

    // Writes at offset modulo the size, cut at the end of the buffer.
    void write(size_t offset, std::span<const uint8_t> bytes);
    void restore();

    size_t size() const { return work_.size(); }
    std::span<const uint8_t> bytes() const { return work_; }
    const std::vector<uint8_t>& base() const { return base_; }

   private:
    std::vector<uint8_t> base_;
    std::vector<uint8_t> work_;
    std::vector<std::pair<size_t, size_t>> written_;  // offset, length
};

}  // namespace fz
