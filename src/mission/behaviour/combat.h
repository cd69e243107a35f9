#pragma once
// Shots, targeting and hit resolution, and the player's fire target.
#include <cstdint>
#include <functional>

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

// Called for every wound a shot deals: the shot, the unit hit and its new wound bits.
using ShotHitObserver = std::function<void(const ShotRec&, const Unit*, int)>;
void setShotHitObserver(ShotHitObserver observer);

// Resolves every shot whose projectile has finished; `elapsed` is not looked at.
void shotUpdateAll(int elapsed);
// Clears the player's target record.
void tgtClear();
// The unit's current weapon becomes the next one that is not thrown.
void wpnSelectNextWeapon(Unit* unit);

}  // namespace mt::game::mission
