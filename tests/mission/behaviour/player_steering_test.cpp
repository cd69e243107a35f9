// How the point man is steered: turning his body with the view along, and
// the speed keys with the move modes' names, a search broken off and the
// standing animation.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/ds_texts.h"
#include "mission/behaviour/combat_player.h"
#include "mission/behaviour/sim.h"
#include "mission/behaviour/teams.h"
#include "mission/world/movement.h"
#include "sim_rig.h"

namespace {

using simtest::SimRig;
using mt::game::TeamType;
namespace m = mt::game::mission;

// Every amount handed to the view-turn hook, in call order; it outlives each test, so it is
// cleared before use.
std::vector<int> g_viewTurns;
void recordViewTurn(int eighths) { g_viewTurns.push_back(eighths); }

// A step of 3 moves the body heading by 24: 2872 + 24 = 2896 wraps past 2880 to 16. The mover's
// heading is the body's divided by 8, so 16 gives 2 and 2872 gives 359. The hook hears the same
// +24 and -24.
TEST(PlayerTurn, TurnsTheBodyAndMoverAndTellsTheView) {
    SimRig rig;
    mt::game::Unit* p = rig.addTeam(0, TeamType::Squad, 2)->members[0];
    g_viewTurns.clear();
    m::setViewHeadingTurnHook(recordViewTurn);
    p->body->heading = 2872;
    m::playerTurn(3);
    EXPECT_EQ(p->body->heading, 16);
    EXPECT_EQ(p->mover->heading, 2);
    m::playerTurn(-3);
    EXPECT_EQ(p->body->heading, 2872);
    EXPECT_EQ(p->mover->heading, 359);
    EXPECT_EQ(g_viewTurns, (std::vector<int>{24, -24}));

    // Once dead, the point man no longer turns and the hook stays silent; unitTurn with a null
    // unit only has to return.
    p->status->wounds = mt::game::kWoundDead;
    m::playerTurn(3);
    EXPECT_EQ(p->body->heading, 2872);
    EXPECT_EQ(g_viewTurns.size(), 2u);
    m::unitTurn(nullptr, 3);
}

struct SpeedCase {
    uint8_t from;
    int direction;
    uint8_t to;
    bool named;  // the new mode's name shown
};

TEST(PlayerSpeed, KeysStepThroughTheMoveModes) {
    // Up steps back, stop, walk, run, and down steps the other way; at either end the mode holds
    // and no name is shown. Direction 0 stops, and names stop only if the mode was something else.
    const SpeedCase cases[] = {
        {m::kMoveStop, 1, m::kMoveWalk, true}, {m::kMoveWalk, 1, m::kMoveRun, true},
        {m::kMoveRun, 1, m::kMoveRun, false},  {m::kMoveBack, 1, m::kMoveStop, true},
        {m::kMoveRun, -1, m::kMoveWalk, true}, {m::kMoveWalk, -1, m::kMoveStop, true},
        {m::kMoveStop, -1, m::kMoveBack, true}, {m::kMoveBack, -1, m::kMoveBack, false},
        {m::kMoveRun, 0, m::kMoveStop, true},  {m::kMoveStop, 0, m::kMoveStop, false},
    };
    for (const SpeedCase& c : cases) {
        SimRig rig;
        mt::game::Team* squad = rig.addTeam(0, TeamType::Squad, 1);
        mt::game::Unit* p = squad->members[0];
        squad->order = 7;  // neither halted nor searching
        p->mover->moveMode = c.from;
        m::evtPlayerSpeedStep(c.direction);
        EXPECT_EQ(p->mover->moveMode, c.to) << int(c.from) << " " << c.direction;
        // Mode names lie two apart from kMoveModeNames, so mode n is named at kMoveModeNames + 2n.
        const std::vector<std::string> named = {fx::dsTextOf(uint16_t(fx::kMoveModeNames + 2 * c.to))};
        EXPECT_EQ(rig.shown, c.named ? named : std::vector<std::string>{}) << int(c.from) << " " << c.direction;
        // The order becomes -1 whenever the resulting mode is not stop, even when a key at run or
        // back changes nothing.
        EXPECT_EQ(squad->order, c.to == m::kMoveStop ? 7 : -1);
    }
}

TEST(PlayerSpeed, MovingOffBreaksASearchOffAndStoppingHaltedStandsStill) {
    SimRig rig;
    mt::game::Team* squad = rig.addTeam(0, TeamType::Squad, 1);
    mt::game::Unit* p = squad->members[0];
    // With order 4, stepping off shows walk's name, then the broken-off text, and clears the
    // order.
    squad->order = 4;
    m::evtPlayerSpeedStep(1);
    EXPECT_EQ(rig.shown, (std::vector<std::string>{fx::dsTextOf(fx::kMoveModeNames + 2),
                                                   fx::dsTextOf(fx::kSimSearchBrokenOffText)}));
    EXPECT_EQ(squad->order, -1);

    squad->order = 0;
    p->anim->posture = 1;
    p->anim->sequence = 1;  // crouching
    // With order 0 and a crouch, stepping to stop also sets the crouched still sequence 14.
    m::evtPlayerSpeedStep(0);
    EXPECT_EQ(p->mover->moveMode, m::kMoveStop);
    EXPECT_EQ(p->anim->sequence, 14);  // crouched and still

    p->status->wounds = mt::game::kWoundDead;
    rig.shown.clear();
    m::evtPlayerSpeedStep(1);
    EXPECT_EQ(p->mover->moveMode, m::kMoveStop);
    EXPECT_TRUE(rig.shown.empty());
}

}  // namespace
