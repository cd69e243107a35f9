// The mission state: its initial values, its replacement by resetMission and
// the stable addresses of its pools.
#include <gtest/gtest.h>

#include <memory>

#include "mission/world/state.h"
#include "render/world.h"
#include "render/world_file.h"

namespace m = mt::game::mission;

namespace {

// Every value of a fresh state that is not zero, null or empty.
void expectInitialValues(const m::MissionState& s) {
    EXPECT_EQ(s.frameDelta, 1);
    EXPECT_EQ(s.gameMode, 6);
    EXPECT_EQ(s.difficulty, (std::array<int16_t, 8>{1, 2, 2, 2, 1, 1, 1, 1}));
    EXPECT_EQ(s.supportBoatTeam, 0);
    // The ten team fields are checked in one loop and each must hold 255; only supportBoatTeam
    // starts at 0.
    for (int32_t team : {s.mainSquadTeam, s.helicopterTeam, s.aircraftTeam, s.insertionTeam, s.pickupTeam,
                         s.emergencyTeam, s.firstMtmTeam, s.fireSupportTeam, s.secondSupportTeam, s.calledCraftTeam})
        EXPECT_EQ(team, 255);
    EXPECT_EQ(s.medics, (std::array<int16_t, 4>{-1, -1, -1, -1}));
    EXPECT_EQ(s.autoTargeting, 1);
    EXPECT_EQ(s.objectTargeting, 1);
    EXPECT_EQ(s.grenadeDistance, 300);
    EXPECT_EQ(s.aiEnabled, 1);
    EXPECT_EQ(s.detail, 5);
    EXPECT_EQ(s.handSignals, 1);
    EXPECT_EQ(s.airStrike.team, 255);
    EXPECT_EQ(s.airStrike.strikesLeft, 3);
    EXPECT_EQ(s.airStrike.lastDistance, (std::array<int32_t, 2>{-1, -1}));
    EXPECT_EQ(s.airStrike.seed, 0x2545F491u);
    // Every slot of teams must be null with teamCount 0, which matches the empty pools and map
    // checked next.
    for (const mt::game::Team* t : s.teams) EXPECT_EQ(t, nullptr);
    EXPECT_EQ(s.teamCount, 0);
    EXPECT_TRUE(s.unitPool.empty() && s.teamPool.empty() && s.sePool.empty() && s.portUnits.empty());
}

// A state after a reset: a fresh one whose shot slots the combat service has marked free.
std::unique_ptr<m::MissionState> resetLooking() {
    auto s = std::make_unique<m::MissionState>();
    // This is the only difference from a fresh state. The reset test compares whole states, shots
    // included, so these free flags must match.
    for (auto& shot : s->shots) shot.free = 1;
    return s;
}

TEST(MissionState, AFreshStateHoldsItsInitialValues) {
    const auto s = std::make_unique<m::MissionState>();
    expectInitialValues(*s);
    for (const auto& shot : s->shots) EXPECT_EQ(shot.free, 0) << "the constructor zero-fills the shot slots";
}

TEST(MissionState, TwoResetsLeaveAStateEqualToAFreshOne) {
    // Reset first so the state does not depend on what earlier tests left behind.
    m::resetMission();
    m::MissionState* s = m::ms();
    // Dirties each kind of member: pool records and pointers between them, a map keyed by a unit
    // pointer, plain numbers, a string, a vector and one shot slot.
    mt::game::Unit* u = m::poolAlloc(s->unitPool);
    u->status = m::poolAlloc(s->statusPool);
    s->teams[0] = m::poolAlloc(s->teamPool);
    s->portUnits[u].bumpCount = 2;
    s->clock = 12345;
    s->mainSquadTeam = 0;
    s->worldName = "w01";
    s->mtmTeams.resize(3);
    s->shots[4].free = 0;

    // The second reset runs on a state that is already reset and must give the same result as the
    // first.
    m::resetMission();
    m::resetMission();
    expectInitialValues(*m::ms());
    EXPECT_TRUE(*m::ms() == *resetLooking());
}

TEST(MissionState, PoolAddressesHoldOverTenThousandAppends) {
    m::resetMission();
    auto& pool = m::ms()->unitPool;
    mt::game::Unit* first = m::poolAlloc(pool);
    first->partner = first;
    std::vector<mt::game::Unit*> every{first};
    // 9999 more allocations. The loop after them checks that no earlier record moved, which the
    // stored pointers and the self-pointer in first rely on.
    for (int i = 1; i < 10000; ++i) every.push_back(m::poolAlloc(pool));
    for (size_t i = 0; i < every.size(); ++i) ASSERT_EQ(every[i], &pool[i]) << i;
    EXPECT_EQ(first->partner, first);
    EXPECT_TRUE(*every.back() == mt::game::Unit{}) << "records come zero-filled";
    // Leaves no ten thousand units behind for later tests.
    m::resetMission();
}

TEST(MissionState, AResetFreesAnOpenRenderWorld) {
    namespace r = mt::render;
    r::setWorldHooks(nullptr, nullptr);
    r::worldBegin();
    r::worldAddObject(nullptr, 10, 10, 0x0001);
    ASSERT_EQ(r::objCount(), 1);
    // resetMission must close the open render world and drop its one object.
    m::resetMission();
    EXPECT_FALSE(r::world().open);
    EXPECT_EQ(r::objCount(), 0);
    EXPECT_TRUE(r::worldObjects().empty());
    m::resetMission();  // without a world: nothing to free
    EXPECT_FALSE(r::world().open);
}

}  // namespace
