// The orders teams start with (reset, or from their mission-file record with
// the staggered scan and the waiting teams' random start delays), minds
// joining their teams, the effect pools' allocation and the trap's disarming.
#include <gtest/gtest.h>

#include <vector>

#include "mission/behaviour/services.h"
#include "mission/world/entity.h"
#include "mission/world/state.h"
#include "platform/rng.h"

namespace m = mt::game::mission;
using mt::game::Brain;
using mt::game::MtmTeam;
using mt::game::Team;
using mt::game::TeamAi;
using mt::game::Vec3;

namespace {

// Fixture that saves the global generator and restores it in TearDown, resets the mission on both
// sides, and allocates one team with a mind for each test.
class AiOrders : public testing::Test {
   protected:
    void SetUp() override {
        saved_ = mt::engine::rng();
        m::resetMission();
        t = m::ent2Alloc(m::kWithMind);
    }
    void TearDown() override {
        mt::engine::rng() = saved_;
        m::resetMission();
    }
    // The generator's next step gives `word`.
    static void seedNext(uint16_t word) {
        auto& r = mt::engine::rng();
        // Zeroing every word first makes each case's state identical apart from the seeded word.
        r.words = {};
        r.words[0] = word;
        r.i = 0;
        r.j = 15;
    }
    // Reports a draw when the indices or any word differ from the snapshot.
    static bool drew(const mt::engine::Rng& before) {
        const auto& r = mt::engine::rng();
        return r.i != before.i || r.j != before.j || r.words != before.words;
    }
    Team* t = nullptr;

   private:
    mt::engine::Rng saved_;
};

// Reset sets every TeamAi field back to its default, including the waypoint pointers, with
// patrolForward set to 1. Calls with a null team or a default-built Team must be tolerated.
TEST_F(AiOrders, AResetTeamHasNoOrdersAndPatrolsForward) {
    TeamAi& ai = *t->ai;
    ai.dest = {1, 2, 3};
    ai.startTimer = 5;
    ai.scanTimer = 6;
    ai.scanPhase = 2;
    ai.orderKind = 3;
    ai.orderFlags = 0x10;
    mt::game::WaypointNode node;
    ai.waypoint = ai.waypointHead = &node;
    m::aiGroupOrdersReset(t);
    TeamAi expected;
    expected.patrolForward = 1;
    EXPECT_EQ(ai, expected);
    m::aiGroupOrdersReset(nullptr);
    Team bare;
    m::aiGroupOrdersReset(&bare);
}

// Order 0x1003 gives orderKind 3 with flags 0x10, and the waiting team draws a start delay. The
// timer is the table's seconds times 256: for example code 3 with draw 1003 gives 43 s, 11008.
TEST_F(AiOrders, WaitingTeamsDrawTheirStartDelayFromTheirCode) {
    struct Case {
        int16_t code;
        uint16_t draw;
        int32_t timer;
    } const cases[] = {
        {0, 1003, (43 - 64) * 256},  {0, 239, int16_t(uint16_t(175 * 256))},  // KEPT: 175 s wraps to -20736 ticks
        {1, 1003, 3 * 256},          {2, 1003, (10 + 3) * 256},
        {3, 1003, (30 + 13) * 256},  {4, 1003, (60 + 43) * 256},
        {5, 1003, (120 + 43) * 256}, {6, 1003, (240 + 43) * 256},
        {7, 1003, (480 + 43) * 256}, {8, 1003, (720 + 43) * 256},
        {9, 1003, (960 + 43) * 256}, {10, 1003, (43 - 64) * 256},  // codes above 9 read as 0
        {-1, 1003, (43 - 64) * 256},                               // a 16-bit code: 65535
    };
    MtmTeam record;
    record.order = 0x1003;
    for (const Case& c : cases) {
        record.delay = c.code;
        seedNext(c.draw);
        m::aiGroupOrdersFromMission(t, &record, 2, 2);
        EXPECT_EQ(t->ai->startTimer, c.timer) << c.code;
        EXPECT_EQ(t->ai->orderKind, 3);
        EXPECT_EQ(t->ai->orderFlags, 0x10);
        EXPECT_EQ(t->ai->dest, Vec3{});
    }
    // Order 0 is not a waiting order, so no draw is made and startTimer is 0.
    record.order = 0;
    const mt::engine::Rng before = mt::engine::rng();
    m::aiGroupOrdersFromMission(t, &record, 2, 2);
    EXPECT_FALSE(drew(before)) << "only waiting teams draw";
    EXPECT_EQ(t->ai->startTimer, 0);
}

// A null record gives orderKind 0 with patrolForward set. Slot 2 of first 2 gets timer 256 and
// phase 6; slot 5 gets 1408 and phase 3; slot 9 gets 1024 and phase 4. A slot before the first
// gets timer 65408 and phase 7.
TEST_F(AiOrders, TeamsOfOneMissionScanAtStaggeredTimes) {
    struct Case {
        int slot, first;
        uint16_t timer;
        uint8_t phase;
    } const cases[] = {{2, 2, 256, 6}, {5, 2, 1408, 3}, {9, 2, 1024, 4}, {1, 2, 65408, 7}, {0, 6, 65408, 7}};
    for (const Case& c : cases) {
        m::aiGroupOrdersFromMission(t, nullptr, c.slot, c.first);
        EXPECT_EQ(t->ai->scanTimer, c.timer) << c.slot << " " << c.first;
        EXPECT_EQ(t->ai->scanPhase, c.phase) << c.slot << " " << c.first;
        EXPECT_EQ(t->ai->orderKind, 0);
        EXPECT_EQ(t->ai->patrolForward, 1);
    }
}

// Order 0x2001 gives kind 1 with flags 0x20 and clears startTimer. Each waypoint's y is set to 0.
// Points whose x and z are both 0, such as {0, 9, 0} and the empty last entry, are left out, and
// the first kept point becomes dest.
TEST_F(AiOrders, APatrolHeadsForItsFirstWaypointAndKeepsTheOthersAsItsRoute) {
    MtmTeam record;
    record.order = 0x2001;
    record.waypoints = {Vec3{100, 7, 200}, Vec3{0, 9, 0}, Vec3{0, 5, 300}, Vec3{400, 0, 0}, Vec3{}};
    t->ai->startTimer = 99;
    m::aiGroupOrdersFromMission(t, &record, 3, 3);
    const TeamAi& ai = *t->ai;
    EXPECT_EQ(ai.orderKind, 1);
    EXPECT_EQ(ai.orderFlags, 0x20);
    EXPECT_EQ(ai.dest, (Vec3{100, 0, 200}));
    EXPECT_EQ(ai.startTimer, 0);
    std::vector<Vec3> route;
    for (const mt::game::WaypointNode* n = ai.waypointHead; n; n = n->next) route.push_back(n->pos);
    EXPECT_EQ(route, (std::vector<Vec3>{{100, 0, 200}, {0, 0, 300}, {400, 0, 0}}));
    EXPECT_EQ(ai.waypoint, ai.waypointHead);

    // Loading the same record again still gives three nodes, and a null team must be tolerated.
    m::aiGroupOrdersFromMission(t, &record, 3, 3);
    route.clear();
    for (const mt::game::WaypointNode* n = ai.waypointHead; n; n = n->next) route.push_back(n->pos);
    EXPECT_EQ(route.size(), 3u) << "a new route, not appended to the old";
    m::aiGroupOrdersFromMission(nullptr, &record, 3, 3);
}

// Attaching sets the mind's team, empties the ring, pending, captive, script, timers and contacts,
// and sets flags to kActive alone. A team whose orderKind is kOrderWaiting gets flags 0 instead. A
// null team gives kActive, and a null mind or unit must be tolerated.
TEST_F(AiOrders, AMindJoiningItsTeamStartsClearAndActiveUnlessTheTeamWaits) {
    mt::game::Unit u;
    Brain mind;
    mind.ring[2] = {7, mt::game::CommandKind::Fire, 45};
    mind.ringWrite = 3;
    mind.pending = 1;
    mind.captive = 1;
    mind.scriptTimer = 9;
    mt::game::ScriptStep step;
    mind.script = &step;
    mind.suppressTimer = 4;
    mind.flags = 0x7F;
    mind.contacts[1].inUse = 1;
    mind.contacts[1].unit = &u;
    u.mind = &mind;
    m::aiMindAttach(&u, t);
    EXPECT_EQ(mind.team, t);
    EXPECT_EQ(mind.flags, Brain::kActive);
    EXPECT_EQ(mind.ring[2].kind, mt::game::CommandKind::None);
    EXPECT_EQ(mind.ring[2].arg, 0);
    EXPECT_EQ(mind.ringWrite + mind.pending + mind.captive, 0);
    EXPECT_EQ(mind.scriptTimer, 0);
    EXPECT_EQ(mind.script, nullptr);
    EXPECT_EQ(mind.suppressTimer, 0);
    EXPECT_EQ(mind.contacts[1].inUse, 0);

    t->ai->orderKind = TeamAi::kOrderWaiting;
    m::aiMindAttach(&u, t);
    EXPECT_EQ(mind.flags, 0) << "a waiting team starts inactive";
    m::aiMindAttach(&u, nullptr);
    EXPECT_EQ(mind.flags, Brain::kActive);
    u.mind = nullptr;
    m::aiMindAttach(&u, t);
    m::aiMindAttach(nullptr, t);
}

// Returns the first object without kObjShown and does not set that flag itself. A null entry ends
// the search even when a free object follows it. An empty or fully shown list gives null.
TEST(EffectPools, TheFirstObjectNotShownUpToANullEntry) {
    mt::game::Obj3D a, b, c;
    a.flags = b.flags = mt::game::kObjShown;
    EXPECT_EQ(m::fxPoolAlloc({&a, &b, &c}), &c);
    EXPECT_EQ(c.flags, 0) << "the caller shows it";
    EXPECT_EQ(m::fxPoolAlloc({&a, &b}), nullptr);
    EXPECT_EQ(m::fxPoolAlloc({&a, nullptr, &c}), nullptr);
    EXPECT_EQ(m::fxPoolAlloc({}), nullptr);
}

// Bit 0x0100 is cleared and 0x0001 kept for both types. Type 11 also sets pitch to 1, while type
// 10 leaves it at 0. A null object must be tolerated.
TEST(Traps, HidingTheHighlightDisarmsATrap) {
    mt::game::Obj3D body;
    mt::game::WorldObject o{.body = &body};
    for (uint16_t type : {11, 10}) {
        body.flags = 0x0101;
        body.pitch = 0;
        o.type = type;
        m::wldHideHighlight(&o);
        EXPECT_EQ(body.flags, 0x0001);
        EXPECT_EQ(body.pitch, type == 11 ? 1 : 0);
    }
    m::wldHideHighlight(nullptr);
}

}  // namespace
