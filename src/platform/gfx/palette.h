#pragma once
// The original 768-byte palettes: 256 entries of red, green, blue as VGA 6-bit
// levels (0..63). Read by name from the opened archive libraries.
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace mt {

using Palette = std::array<uint8_t, 768>;

// Copies the first 768 bytes unchanged; false for fewer bytes.
bool decodePalette(std::span<const uint8_t> bytes, Palette& out);
// Reads the named archive entry; logs "palette NAME not found" when no
// archive holds it, "palette NAME in ARCHIVE is damaged" after the
// archive's own line when its entry cannot be read, and that with ": N
// bytes, not 768" when it is short. A failed load leaves `out` unchanged.
bool loadPalette(std::string_view name, Palette& out);

}  // namespace mt
