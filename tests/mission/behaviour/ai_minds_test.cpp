// Minds and their command rings, the built-in scripts one step a pass, and
// the AI's mission start.
#include <gtest/gtest.h>

#include <vector>

#include "ai_rig.h"

namespace aitest {
namespace {

using AiMinds = AiTest;

// Six pushes into a ring of five. The write index wraps to 1, slot 0 holds the sixth push, and
// slots 1 to 4 keep the second to fifth pushes.
TEST_F(AiMinds, ARingOfFiveKeepsTheLastPushesAndTheExecutorSeesOnlyTheLast) {
    Brain b;
    std::vector<Command> pushed;
    for (int k = 0; k < 6; ++k) {
        pushed.push_back({uint8_t(k), CommandKind::Move, int16_t(10 * k)});
        m::aiMindPushCommand(&b, pushed.back());
    }
    EXPECT_EQ(b.ringWrite, 1);
    EXPECT_EQ(b.ring[0], pushed[5]) << "the sixth push overwrote the oldest";
    for (int k = 1; k < 5; ++k) EXPECT_EQ(b.ring[size_t(k)], pushed[size_t(k)]);
    Unit u;
    u.mind = &b;
    // The current command is the most recent push while pending is set. The last command ignores
    // pending but reads as None while kSuppressed is set; the current command does not look at
    // that flag.
    EXPECT_EQ(m::aiMemberCurrentCommand(&u), pushed[5]);
    b.flags = Brain::kSuppressed;
    EXPECT_EQ(m::aiMemberCurrentCommand(&u), pushed[5]) << "a suppressed member still executes";
    EXPECT_EQ(m::aiMemberLastCommand(&u).kind, CommandKind::None) << "but its last command is not looked at";
    b.flags = 0;
    EXPECT_EQ(m::aiMemberLastCommand(&u), pushed[5]);
    b.pending = 0;
    EXPECT_EQ(m::aiMemberCurrentCommand(&u).kind, CommandKind::None);
    EXPECT_EQ(m::aiMemberLastCommand(&u), pushed[5]) << "pending or not";
    // A null unit reads as None, and a push into a null mind must return without effect.
    EXPECT_EQ(m::aiMemberCurrentCommand(nullptr).kind, CommandKind::None);
    m::aiMindPushCommand(nullptr, pushed[0]);
}

// Broadcast skips member 0 and member 2, which runs a script. ClearPending also leaves a scripted
// member's pending flag, while CommandsConsumed clears every member's.
TEST_F(AiMinds, ABroadcastSkipsThePlayersSoldierAndMembersRunningAScript) {
    Team* squad = squadTeam(3);
    mind(squad, 2).flags |= Brain::kScript;
    m::aiGroupBroadcastCommand(squad, {1, CommandKind::Move, 0});
    EXPECT_EQ(current(squad, 1), (Command{1, CommandKind::Move, 0}));
    EXPECT_EQ(mind(squad, 2).pending, 0);
    m::aiGroupClearPending(squad);
    EXPECT_EQ(mind(squad, 1).pending, 0);
    mind(squad, 2).pending = 1;
    m::aiGroupClearPending(squad);
    EXPECT_EQ(mind(squad, 2).pending, 1) << "a script's command waits for the executor";
    m::aiGroupCommandsConsumed(squad);
    EXPECT_EQ(mind(squad, 2).pending, 0);
}

// Each pass runs the scripts and records a command whenever one was left pending, then consumes
// commands the way the executor would. The eight-pass cap stops a script that never ends; the loop
// stops as soon as kScript drops.
TEST_F(AiMinds, TheBuiltInScriptsIssueOneStepAPass) {
    struct Case {
        int script;
        std::vector<Command> steps;
    } const cases[] = {
        {mt::game::kScriptFlee,
         {{0, CommandKind::Posture, 0}, {0, CommandKind::Heading, 180}, {2, CommandKind::Move, 0}}},
        {mt::game::kScriptCrouch, {{0, CommandKind::Move, 0}, {1, CommandKind::Posture, 0}}},
        {mt::game::kScriptProne, {{0, CommandKind::Move, 0}, {2, CommandKind::Posture, 0}}},
    };
    Team* vc = aiTeam(0, TeamType::VC, 2);
    for (const Case& c : cases) {
        Unit* u = vc->members[1];
        m::aiMemberStartScript(u, c.script);
        ASSERT_TRUE(u->mind->flags & Brain::kScript);
        std::vector<Command> issued;
        for (int pass = 0; pass < 8 && (u->mind->flags & Brain::kScript); ++pass) {
            ASSERT_TRUE(m::aiGroupRunScripts(vc, 320));
            if (u->mind->pending) issued.push_back(current(vc, 1));
            m::aiGroupCommandsConsumed(vc);
        }
        EXPECT_EQ(issued, c.steps) << c.script;
        EXPECT_FALSE(u->mind->flags & Brain::kScript) << "cleared one pass after the last step";
        EXPECT_FALSE(m::aiGroupRunScripts(vc, 320));
    }
    // A step's delay longer than the pass waits, and the team's other commands lapse.
    m::aiMemberStartScript(vc->members[0], mt::game::kScriptProne);
    mind(vc, 1).pending = 1;
    EXPECT_TRUE(m::aiGroupRunScripts(vc, 100));
    EXPECT_EQ(mind(vc, 0).scriptTimer, 156);
    EXPECT_EQ(mind(vc, 0).pending, 0);
    EXPECT_EQ(mind(vc, 1).pending, 0);
    // Script number 3 is rejected, so kScript stays clear.
    m::aiMemberStartScript(vc->members[1], 3);  // no such script
    EXPECT_FALSE(mind(vc, 1).flags & Brain::kScript);
}

// aiInit sets all four medic entries to -1, marks every shot and noise slot free, and leaves every
// script head non-null.
TEST_F(AiMinds, TheMissionStartFreesMedicAndShotSlotsAndNoises) {
    s().medics = {1, 2, 3, 4};
    s().shots[5].free = 0;
    s().noise[3].free = 0;
    m::aiInit();
    EXPECT_EQ(s().medics, (std::array<int16_t, 4>{-1, -1, -1, -1}));
    for (const auto& shot : s().shots) EXPECT_EQ(shot.free, 1);
    for (const auto& n : s().noise) EXPECT_EQ(n.free, 1);
    for (const auto* head : s().scriptHeads) EXPECT_NE(head, nullptr);
}

// Deactivating member 1 clears all of its mind flags. Member 0, the player's soldier, is skipped
// even when a mind is attached by hand, and a null unit must be tolerated.
TEST_F(AiMinds, AKilledUnitsMindStopsButThePlayersSoldierIsLeftAlone) {
    Team* squad = squadTeam(2);
    m::aiMemberDeactivate(squad->members[1]);
    EXPECT_EQ(mind(squad, 1).flags, 0);
    Brain stray;
    stray.flags = Brain::kActive;
    squad->members[0]->mind = &stray;  // a mind the player's soldier never has
    m::aiMemberDeactivate(squad->members[0]);
    EXPECT_EQ(stray.flags, Brain::kActive);
    squad->members[0]->mind = nullptr;
    m::aiMemberDeactivate(nullptr);
}

}  // namespace
}  // namespace aitest
