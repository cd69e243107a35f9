#pragma once
// The narrative texts the front-end screens show: text resources cut into
// fixed-width lines (a mission's narrative, the historic texts, speeches)
// and a campaign soldier's chatter lines.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mt::game {

// One line of a soldier's chatter file: 80 text bytes and a word after them.
struct MorvChatterLine {
    static constexpr size_t kSize = 84;

    std::array<char, 80> text{};  // NUL-padded; a line filling it has no NUL
    uint32_t word = 0;

    // The text up to its first NUL, at most the 80 bytes.
    std::string line() const;
    bool operator==(const MorvChatterLine&) const = default;
};

}  // namespace mt::game

namespace mt::game::campaign {

constexpr uint16_t kTextExtension = 14780;
constexpr uint16_t kChatterExtension = 14783;
constexpr int kMissionTextWidth = 80;

// Soldier id's chatter lines (every complete 84-byte line of the file);
// false, with `out` empty, when the file is missing.
bool loadMorvChatter(int id, std::vector<MorvChatterLine>& out);
// The text resource `name` (the text extension appended) as lines of
// `width` bytes, each cut at its first NUL, a shorter last line kept; false,
// with `out` empty, when it is missing or the width is not positive.
bool loadTextLines(const std::string& name, std::vector<std::string>& out, int width);
// Mission i's narrative in lines of 80; false for an index outside 0..79.
bool loadMissionText(int i, std::vector<std::string>& out);

}  // namespace mt::game::campaign
