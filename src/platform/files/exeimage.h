#pragma once
// The original executable's load module as DOS laid it out at paragraph
// 0x1000. Tables and texts are read in place with the addresses the game's
// code used: segment:offset, or an offset into the data group (segment 0x56BF).
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace mt {

class ExeImage {
   public:
    static constexpr uint32_t kDataGroup = 0x46BF0;  // image index of 0x56BF:0000
    static constexpr uint32_t kMinSize = 0x56BF0;    // the whole 64 KiB data segment

    // Reads the file no further than the load module its MZ header gives
    // (moduleReach). False quietly for a missing file. Without `why` a file
    // that is no executable is logged by parse; with it nothing is logged,
    // and `why` says what stands in the file's place, why it cannot be read
    // or what is wrong with it, with its path ("the file is a folder
    // (PATH)", "not an MZ executable (PATH)").
    bool load(const std::string& name, std::string* why = nullptr);
    // The same on a file already in memory; `name` only labels the messages,
    // and `why`, when given, takes what is wrong in place of the error line.
    bool parse(const std::string& name, std::span<const uint8_t> file, std::string* why = nullptr);
    // How far the file is read, by what of it is read so far: the 28-byte
    // header, then the end of the load module that header gives. A header
    // whose end wraps below zero (no pages, a partial last one) gives no
    // end; the load module is then read as far as segment:offset can
    // address it, 0xFFFF:0xFFFF, beyond which the game reads nothing.
    static uint64_t moduleReach(std::span<const uint8_t> head);
    // Replaces the image with `bytes`, zero-extended to kMinSize (tests and tools).
    void setImage(std::vector<uint8_t> bytes);

    // Null when the segment lies below 0x1000 or the byte is beyond the image.
    const uint8_t* at(uint16_t segment, uint16_t offset) const;
    // A table of `length` bytes at segment:offset, or an empty span when any
    // byte of it lies outside the image.
    std::span<const uint8_t> table(uint16_t segment, uint16_t offset, size_t length) const;
    // The same for a table at a data-group offset.
    std::span<const uint8_t> dgTable(uint16_t offset, size_t length) const;

    // Missing bytes read as zero, so no read goes past the image.
    uint8_t dgByte(uint16_t offset) const;
    uint16_t dgWord(uint16_t offset) const;
    uint32_t dgDword(uint16_t offset) const;
    std::string dgString(uint16_t offset) const;

    bool looksLikeZuveRide() const;
    // The last file's size (so far as it was read: no further than the
    // header's end), and the size its MZ header gives it: a copy that
    // stopped short is smaller than its header says, even one cut inside
    // its header, which fails to load (0 and 0 before a load, and for a
    // file whose header does not give its size).
    uint64_t fileSize() const { return fileSize_; }
    uint64_t statedSize() const { return statedSize_; }

    const std::vector<uint8_t>& image() const { return image_; }
    bool empty() const { return image_.empty(); }

   private:
    uint32_t dgValue(uint16_t offset, uint32_t width) const;

    std::vector<uint8_t> image_;
    uint64_t fileSize_ = 0, statedSize_ = 0;
};

ExeImage& exe();

}  // namespace mt
