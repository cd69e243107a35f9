#pragma once
// What the three panels share: their texts and the common head.
#include <cstddef>
#include <cstdint>
#include <string>

namespace mt::game {
struct RosterEntry;
struct SeRecord;
}  // namespace mt::game

namespace mt::game::front::panel {

// The data-segment text at `offset`.
std::string ds(uint16_t offset);

// A fixed-width text field up to its first NUL: a full field has none.
std::string field(const char* chars, size_t width);

// The name's colour: `dead` when the soldier is killed or the campaign over.
uint8_t nameColour(const RosterEntry& entry, uint8_t dead);

struct Head {
    uint16_t title = 0;
    std::string rank;  // the rank line
    uint8_t rankShadow = 15;
    bool altered = false;  // the text after the rank line has its 11th character raised
    std::string name;
    uint8_t nameColour = 0;
};

// The filled panel, title, rank line with the text after it, and name line.
void drawHead(const Head& head, int x, int y);

}  // namespace mt::game::front::panel
