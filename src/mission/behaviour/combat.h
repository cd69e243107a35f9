#pragma once
// Shots and the player's fire target.
#include <cstdint>

#include "mission/behaviour/records.h"

namespace mt::game::mission {

// What the player's shots go at; kept for the process and rebuilt every
// frame from the player's target record.
struct FireTarget {
    static constexpr int16_t kNoTargetDistance = 150;
    static constexpr int16_t kNoTargetHitKind = 3;

    Unit* unit = nullptr;
    WorldObject* object = nullptr;
    int16_t distance = kNoTargetDistance;
    int16_t hitKind = kNoTargetHitKind;  // a ShotRec hit kind
    bool operator==(const FireTarget&) const = default;
};

FireTarget& fireTarget();

}  // namespace mt::game::mission
