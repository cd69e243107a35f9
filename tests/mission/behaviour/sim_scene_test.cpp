// The simulation's extraction on a spawned scene: the real tally and dead
// count choose the closing theme, and the player's actions lock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound.h"
#include "fixtures/sim_missions.h"
#include "mission/behaviour/sim.h"
#include "mission/behaviour/sim_internal.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"

namespace {

namespace m = mt::game::mission;
using mt::game::TeamType;

// Here the tally comes from a spawned scene rather than set fields: a four-man squad with an enemy
// team nearby, with members killed from the last one back.
TEST(SimScene, TheExtractionTalliesTheSquadAndPicksItsTheme) {
    struct Case {
        int squadDead;
        bool pointManDead;
        int track;
    };
    for (const Case& c : {Case{1, false, 6}, Case{2, false, 8}, Case{0, true, 9}}) {
        fx::MissionScene scene;
        mt::game::Team* squad = scene.team(TeamType::Squad, 4, 20000, 20000);
        scene.team(TeamType::VC, 3, 21000, 20000);
        scene.end();
        // Killing from members[3] downward keeps the point man alive unless the case kills him
        // separately.
        for (int k = 0; k < c.squadDead; ++k) squad->members[size_t(3 - k)]->status->wounds = mt::game::kWoundDead;
        if (c.pointManDead) squad->members[0]->status->wounds = mt::game::kWoundDead;
        std::vector<std::string> order;
        m::SimHooks hooks;
        // The hook records squadKilled at the moment it is called, so the expected text shows the
        // tally is already filled when results are published.
        hooks.publishResults = [&] { order.push_back("publish " + std::to_string(m::ms()->tally.squadKilled)); };
        hooks.isMissionWon = [&](int16_t) {
            order.push_back("won?");
            return false;
        };
        m::setSimHooks(hooks);
        m::simFrameClock(9000);
        // The track is first asked for directly; clearing order afterwards leaves only the
        // extraction's own calls in the comparison.
        EXPECT_EQ(m::simClosingTrack(), c.track) << c.squadDead;
        order.clear();
        m::misStartExtraction();
        const int dead = c.squadDead + (c.pointManDead ? 1 : 0);
        std::vector<std::string> expected{"publish " + std::to_string(dead)};
        // The won hook is asked only after publishing, and not at all when the point man is dead.
        if (!c.pointManDead) expected.push_back("won?");
        EXPECT_EQ(order, expected);
        EXPECT_EQ(m::ms()->endTime, 9000 + 7424);
        EXPECT_EQ(m::ms()->actionsLocked, 1);
        // The hooks capture this iteration's order, so they are removed before it goes out of
        // scope.
        m::setSimHooks({});
    }
}

}  // namespace
