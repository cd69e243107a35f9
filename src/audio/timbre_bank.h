#pragma once
// The global timbre library of the original audio driver ("SAMPLE.AD" for
// OPL2, "SAMPLE.OPL" for OPL3), little-endian:
//   directory of 6-byte entries from byte 0: u8 patch, u8 bank, u32 offset;
//   it ends at the first entry whose bank byte is 0xFF, or where fewer than
//   6 bytes remain.
//   a timbre at its offset: u16 size (counting itself), then size - 2 bytes;
//   a size of 0 reads as 2.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mt::audio {

class TimbreBank {
   public:
    struct Entry {
        uint8_t patch = 0;
        uint8_t bank = 0;
        uint32_t offset = 0;
    };

    // Takes the bytes over and rebuilds the directory; true when it holds at
    // least one entry. Entries whose timbre is cut off by the end of the file
    // stay in the directory (find refuses them) and are logged once here.
    bool parse(std::vector<uint8_t> bytes, std::string_view name = "timbre library");
    // Reads the named library from the archives, else from the original-file
    // folder, and parses it.
    bool load(const std::string& name);

    // The first directory entry with this bank and patch: a pointer to its
    // timbre (size field included) and its size, or null when there is no
    // entry or its timbre does not fit in the file.
    const uint8_t* find(uint8_t bank, uint8_t patch, uint64_t& size) const;

    const std::vector<Entry>& entries() const { return entries_; }

   private:
    std::vector<uint8_t> bytes_;
    std::vector<Entry> entries_;
};

}  // namespace mt::audio
