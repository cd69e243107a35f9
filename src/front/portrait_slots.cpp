// Which portrait the soldier panels show: the recruit choice, and a
// soldier's portrait index from the executable's offset table.
#include <cstdint>

#include "front/screens.h"
#include "platform/files/exeimage.h"

namespace mt::game::front {
namespace {

// Bytes subtracted from a soldier id, one a soldier.
constexpr uint16_t kPortraitOffsetSegment = 20953;  // 0x51D9
constexpr uint16_t kPortraitOffsetTable = 320;

}  // namespace

uint32_t& recruitSlot() {
    static uint32_t slot = 0;
    return slot;
}

int portraitSlotOf(int id) {
    // An id outside the table keeps itself, as an address beyond the image does.
    if (id < 0 || id > 0xFFFF - kPortraitOffsetTable) return id;
    const auto byte = exe().table(kPortraitOffsetSegment, uint16_t(kPortraitOffsetTable + id), 1);
    return byte.empty() ? id : id - int(byte[0]);
}

}  // namespace mt::game::front
