// The combat service's reset: every shot slot free, the player's fire target cleared.
#include <gtest/gtest.h>

#include "mission/behaviour/combat.h"
#include "mission/behaviour/services.h"
#include "mission/world/state.h"

namespace m = mt::game::mission;

namespace {

TEST(CombatReset, FreesEveryShotSlotAndClearsTheFireTarget) {
    m::resetMission();
    for (auto& shot : m::ms()->shots) shot.free = 0;
    mt::game::Unit someone;
    m::fireTarget() = {&someone, nullptr, 12, 0};

    m::combatReset();
    for (const auto& shot : m::ms()->shots) EXPECT_EQ(shot.free, 1);
    EXPECT_EQ(m::fireTarget().unit, nullptr);
    EXPECT_EQ(m::fireTarget().object, nullptr);
    EXPECT_EQ(m::fireTarget().distance, 150);
    EXPECT_EQ(m::fireTarget().hitKind, 3);
}

}  // namespace
