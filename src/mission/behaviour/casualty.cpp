// Casualty events and medical status.
#include <algorithm>
#include <bit>

#include "mission/behaviour/services.h"

namespace mt::game::mission {

namespace {

// Wound marks of the status word and what each counts toward the wound level.
constexpr uint16_t kHeavyMarks = 0x0004 | 0x0008 | 0x0040 | 0x0080 | 0x0200;
constexpr uint16_t kLightMarks = 0x0001 | 0x0002 | 0x0010 | 0x0020 | 0x0100 | 0x0400 | 0x0800 | 0x1000 | 0x2000;
constexpr int kWorst = 2;

}  // namespace

int medWoundLevel(const Status* status) {
    if (!status || (status->wounds & kWoundDead)) return 0;
    if (status->bleeding) return kWorst;
    const int level = 2 * std::popcount(uint16_t(status->wounds & kHeavyMarks)) +
                      std::popcount(uint16_t(status->wounds & kLightMarks));
    return std::min(level, kWorst);
}

}  // namespace mt::game::mission
