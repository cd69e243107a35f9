// The start of the extraction: once only and never in a camp, the closing
// theme chosen by the squad's fate, and the lock on the player's actions.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/ds_texts.h"
#include "mission/behaviour/sim_internal.h"
#include "sim_rig.h"

namespace {

using simtest::SimRig;
using mt::game::TeamType;
namespace m = mt::game::mission;

constexpr uint16_t kDead = mt::game::kWoundDead;

// Every case compares endTime with the current clock plus 7424, and published counts the calls of
// the results hook, so a second start would show up in both.
TEST(SimExtraction, StartsOnceAndNeverInACamp) {
    SimRig rig;
    rig.addTeam(0, TeamType::Squad, 2);
    int published = 0;
    m::SimHooks hooks;
    hooks.publishResults = [&] { ++published; };
    m::setSimHooks(hooks);

    // With this scene the call leaves endTime at 0, publishes nothing and shows no text.
    rig.s().loadedWorld = 28;  // a base-camp scene
    m::simFrameClock(1000);
    m::misStartExtraction();
    EXPECT_EQ(rig.s().endTime, 0);
    EXPECT_EQ(published, 0);
    EXPECT_TRUE(rig.shown.empty());

    rig.s().loadedWorld = 3;
    m::misStartExtraction();
    // The end time is the clock at the start, 1000, plus 7424 ticks.
    EXPECT_EQ(rig.s().endTime, 1000 + 7424);
    EXPECT_EQ(rig.s().viewMode, m::kViewExtraction);
    EXPECT_EQ(rig.s().actionsLocked, 1);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(rig.shown, std::vector<std::string>{fx::dsTextOf(fx::kSimExtractionText)});

    // At a later clock a restart would move endTime to 2000 + 7424, and with viewMode cleared it
    // would set the extraction view again; neither happens, so the once-only test does not rest on
    // the view mode.
    m::simFrameClock(2000);
    rig.s().viewMode = 0;
    m::misStartExtraction();
    EXPECT_EQ(rig.s().endTime, 1000 + 7424);
    EXPECT_EQ(rig.s().viewMode, 0);
    EXPECT_EQ(published, 1);
    EXPECT_EQ(rig.shown.size(), 1u);
}

// One squad fate and the closing track simClosingTrack must pick for it.
struct TrackCase {
    const char* what;
    bool pointManDead;
    int wonAnswer;  // -1 no hook, 0 false, 1 true
    bool underFire;
    int squadDead;  // of the other three members
    int track;
};

// Read top to bottom, the cases give the precedence: a dead point man gives 9 even when won and
// under fire, then won gives 7, not won under fire gives 10, and otherwise the dead count decides
// (0 or 1 gives 6, 2 or 3 gives 8).
TEST(SimExtraction, TheClosingThemeFollowsTheSquadsFate) {
    const TrackCase cases[] = {
        {"point man dead", true, 1, true, 0, 9},
        {"won", false, 1, true, 3, 7},
        {"won without a hook", false, -1, false, 3, 8},
        {"not won, under fire", false, 0, true, 0, 10},
        {"one dead", false, 0, false, 1, 6},
        {"none dead, no hook", false, -1, false, 0, 6},
        {"two dead", false, 0, false, 2, 8},
    };
    for (const TrackCase& c : cases) {
        SimRig rig;
        mt::game::Team* squad = rig.addTeam(0, TeamType::Squad, 4);
        if (c.pointManDead) squad->members[0]->status->wounds = kDead;
        // The point man is members[0], so the dead are taken from members 1 onwards.
        for (int k = 0; k < c.squadDead; ++k) squad->members[size_t(1 + k)]->status->wounds = kDead;
        m::SimHooks hooks;
        int16_t pointsAsked = -1;
        if (c.wonAnswer >= 0)
            hooks.isMissionWon = [&, won = c.wonAnswer == 1](int16_t points) {
                pointsAsked = points;
                return won;
            };
        m::setSimHooks(hooks);
        rig.s().score = 321;
        m::simFrameClock(5000);
        // combatUntil past the clock of 5000 counts as under fire; a value equal to the clock does
        // not.
        rig.s().combatUntil = c.underFire ? 5001 : 5000;
        EXPECT_EQ(m::simClosingTrack(), c.track) << c.what;
        // The score of 321 must reach the hook as its points; the check is skipped for a dead
        // point man.
        if (c.wonAnswer >= 0 && !c.pointManDead) {
            EXPECT_EQ(pointsAsked, 321) << c.what;
        }
    }
}

}  // namespace
