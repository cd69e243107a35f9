#pragma once
// The original bitmap fonts ("[VantelFont]" version 2): one strip of bit rows
// holding every glyph side by side; glyph c spans bit columns
// offsets[c] .. offsets[c + 1] - 1. Read as loose files from the original-file
// folder.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace mt {

class Font {
   public:
    static constexpr size_t kHeaderSize = 556;

    int bytesPerRow = 0;
    int height = 0;   // bit rows; 0 draws nothing
    int headerA = 0;  // u16 at 32, kept with the font, unused
    int headerB = 0;  // u16 at 38, kept with the font, unused
    std::array<uint16_t, 257> offsets{};
    std::vector<uint8_t> bits;  // height * bytesPerRow, most significant bit first

    // Reads the file through mt::gameFS(), no further than its bit rows
    // reach (fontReach), then parse(). False, quietly when the file is
    // missing, with an error line when something else stands in its place
    // (a folder, a pipe) or it cannot be read.
    bool load(const std::string& fileName);
    // How far a font file is read, by what of it is read so far: its
    // header, then, when that is a version-2 VantelFont's, the end of the
    // bit rows it gives.
    static uint64_t fontReach(std::span<const uint8_t> head);
    // `name` labels the log lines. Refuses (with an error line) a file that is
    // not a version-2 VantelFont, whose bit rows are cut short, or whose glyph
    // offsets point beyond the bit rows.
    bool parse(std::span<const uint8_t> file, const std::string& name);

    int glyphWidth(uint8_t c) const { return int(offsets[c + 1]) - int(offsets[c]); }
    // Text bytes index the font as unsigned (0x80..0xFF are glyphs 128..255).
    int textWidth(std::string_view text) const;
    bool pixel(uint8_t c, int x, int y) const;
};

}  // namespace mt
