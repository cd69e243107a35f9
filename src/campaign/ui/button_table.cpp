// Button lists read in place from the executable's tables.
//
// Record (16 bytes, little-endian): i16 x, y, w, h; u16 key (0 ends the
// table); u8 hot-key marker; u8 flags; 4 bytes the game never read.
#include <span>

#include "campaign/ui/buttons.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"

namespace mt::game {

namespace {

constexpr uint32_t kButtonRecordBytes = 16;
constexpr uint32_t kButtonKeyEnd = 10;     // x, y, w, h and the key
constexpr uint32_t kButtonFieldsEnd = 12;  // and the marker and flags
constexpr uint32_t kButtonSegmentEnd = 0x10000;

int16_t tableI16(std::span<const uint8_t> b, size_t at) { return int16_t(b[at] | b[at + 1] << 8); }

// KEPT: the message names the table's segment, not its offset.
[[noreturn]] void tableMissing(uint16_t segment) { fatal("button table %04x missing from mt.exe", segment); }

// `length` bytes at `pos` of the segment; the table may not run past the
// segment's end (the original's offset wrapped to 0 there) nor the image's.
std::span<const uint8_t> tableRecord(uint16_t segment, uint32_t pos, uint32_t length) {
    if (pos + length > kButtonSegmentEnd) tableMissing(segment);
    const auto bytes = exe().table(segment, uint16_t(pos), length);
    if (bytes.empty()) tableMissing(segment);
    return bytes;
}

}  // namespace

std::vector<Button> loadButtonList(uint16_t segment, uint16_t labelTable, uint16_t offset) {
    std::vector<Button> list;
    uint32_t labelPos = labelTable;
    for (uint32_t pos = offset;; pos += kButtonRecordBytes, labelPos += 2) {
        const auto head = tableRecord(segment, pos, kButtonKeyEnd);
        const uint16_t key = uint16_t(tableI16(head, 8));
        if (key == 0) return list;
        const auto r = tableRecord(segment, pos, kButtonFieldsEnd);
        Button b;
        b.x = tableI16(r, 0);
        b.y = tableI16(r, 2);
        b.w = tableI16(r, 4);
        b.h = tableI16(r, 6);
        b.key = key;
        b.hotKey = r[10];
        b.flags = r[11];
        if (labelTable != 0) {
            const auto word = labelPos + 2 <= kButtonSegmentEnd ? exe().dgTable(uint16_t(labelPos), 2)
                                                          : std::span<const uint8_t>{};
            if (word.empty()) tableMissing(segment);
            b.label = exe().dgString(uint16_t(word[0] | word[1] << 8));
        }
        list.push_back(std::move(b));
    }
}

}  // namespace mt::game
