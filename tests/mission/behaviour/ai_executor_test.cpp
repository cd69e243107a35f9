// The command executor by team kind: who moves, who turns, who fires, and
// every condition of a fire order.
#include <gtest/gtest.h>

#include "ai_rig.h"
#include "mission/behaviour/teams.h"
#include "mission/world/movement.h"

namespace aitest {
namespace {

// Fixture for the executor tests. It starts each test with the clock at 1000 and prologueEnd at 0,
// and provides helpers to queue a command, fake a contact, find a unit's shot and run one executor
// pass.
class AiExecutor : public AiTest {
   protected:
    void SetUp() override {
        AiTest::SetUp();
        // With the clock at 1000 and prologueEnd at 0, fire orders are past the prologue. The
        // "during the prologue" case instead sets prologueEnd equal to the clock and expects no
        // shot.
        s().clock = 1000;
        s().prologueEnd = 0;
    }
    static void push(Unit* u, Command c) { m::aiMindPushCommand(u->mind, c); }
    // Gives the unit a contact on `target`, seen where it stands `distance` away.
    static void contact(Unit* u, Unit* target, int distance) {
        // Writes only contact slot 0 and overwrites whatever was there. seenAt and live are taken
        // from the target as it stands now, so a later move of the target leaves this contact
        // stale.
        u->mind->contacts[0] = {.inUse = 1, .seenAt = pos(target), .unit = target, .live = target->body,
                                .distance = int16_t(distance), .priority = 50};
    }
    // The shot slot the unit fired into, or null.
    const mt::game::ShotRec* shotOf(const Unit* u) {
        // A slot is taken when free is anything but 1. The tests set every slot back to free = 1
        // before each case so that an earlier shot is not found again.
        for (const auto& shot : s().shots)
            if (shot.free != 1 && shot.shooter == u) return &shot;
        return nullptr;
    }
    void execute() {
        // Queues four kFires draws ahead of the pass so that the executor's random checks come out
        // the same every run. Tests that need a particular roll seed their own draws and call
        // evtExecuteAiCommands directly.
        fx::seedDraws({combattest::kFires, combattest::kFires, combattest::kFires, combattest::kFires});
        m::evtExecuteAiCommands();
    }
};

// Only the current command runs, and that is the last push. Heading followed by Move therefore
// executes the Move: the leader (member 0) gets moveMode 1 and gait 1, while member 1 ignores it.
TEST_F(AiExecutor, OnlyAnEnemyLeaderObeysMoveAndEveryoneTurns) {
    squadTeam(1, {0, 0, 3000});
    Team* vc = aiTeam(1, TeamType::VC, 2, {1000, 0, 1000});
    for (Unit* u : {vc->members[0], vc->members[1]}) {
        push(u, {0, CommandKind::Heading, 77});
        push(u, {1, CommandKind::Move, 0});
    }
    execute();
    EXPECT_EQ(vc->members[0]->mover->moveMode, 1);
    EXPECT_EQ(vc->members[0]->anim->gait, 1);
    EXPECT_EQ(vc->members[1]->mover->moveMode, 0) << "followers keep formation";
    EXPECT_EQ(mind(vc, 0).pending + mind(vc, 1).pending, 0) << "consumed";
    // A second pass with only a Heading shows that member 1, which ignored the Move, still obeys a
    // turn.
    for (Unit* u : {vc->members[0], vc->members[1]}) push(u, {0, CommandKind::Heading, 77});
    execute();
    EXPECT_EQ(vc->members[1]->mover->desiredHeading, 77);
    // Posture argument 2 gives prone. Argument 7 matches no posture, so the leader stays standing.
    push(vc->members[1], {2, CommandKind::Posture, 0});
    push(vc->members[0], {7, CommandKind::Posture, 0});  // no such posture
    execute();
    EXPECT_EQ(vc->members[1]->mover->posture, m::kProne);
    EXPECT_EQ(vc->members[0]->mover->posture, m::kStanding);
    // With aiEnabled at 0 the pass changes nothing: the leader keeps moveMode 1 from the first
    // pass instead of taking this stop order.
    s().aiEnabled = 0;
    push(vc->members[0], {0, CommandKind::Move, 0});
    execute();
    EXPECT_EQ(vc->members[0]->mover->moveMode, 1) << "the AI is off";
}

TEST_F(AiExecutor, ALeaderHaltingInAFireFightCallsOutAndAFleeingCivilianScreams) {
    squadTeam(1, {0, 0, 3000});
    Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1000});
    Team* civ = aiTeam(2, TeamType::Civilian, 1, {1200, 0, 1000});
    mind(vc, 0).flags |= Brain::kHasContact;
    // Each roll is the only seeded draw. A halt with a contact plays effect 40 on roll 29 and
    // nothing on roll 30.
    for (uint16_t roll : {29, 30}) {
        effects() = {};
        push(vc->members[0], {0, CommandKind::Move, 0});
        fx::seedDraws({roll});
        m::evtExecuteAiCommands();
        EXPECT_EQ(effectIds(), roll == 29 ? std::vector<int>{40} : std::vector<int>{}) << roll;
    }
    effects() = {};
    // The fled civilian gets Move 2 on two passes in a row, yet effect 43 is expected only once.
    mind(civ, 0).flags |= Brain::kFled;
    push(civ->members[0], {2, CommandKind::Move, 0});
    execute();
    push(civ->members[0], {2, CommandKind::Move, 0});
    execute();
    EXPECT_EQ(effectIds(), std::vector<int>{43}) << "once, when it starts to run";
    // Both units stand up in the same pass; only the VC leader adds effect 42.
    push(civ->members[0], {0, CommandKind::StandUp, 0});
    push(vc->members[0], {0, CommandKind::StandUp, 0});
    execute();
    EXPECT_EQ(effectIds(), (std::vector<int>{43, 42})) << "civilians stand up quietly";
}

TEST_F(AiExecutor, EnemiesFireAtTheirBestContactAfterThePrologue) {
    Team* squad = squadTeam(1, {1000, 0, 1200});
    Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1000});
    Team* helo = aiTeam(2, TeamType::Helo, 1, {1100, 0, 1000});
    Unit* shooter = vc->members[0];
    arm(shooter, fx::kWpnRifle, 20);
    // Each case changes one condition from the baseline "a soldier" case. hitKind is the shot kind
    // expected: 0 against a soldier, 2 against a helicopter.
    struct Case {
        const char* what;
        Unit* target;
        int16_t heloState;
        bool prologue, dying, rounds;
        uint8_t arg;
        int hitKind;  // -1 no shot
    } const cases[] = {
        {"a soldier", squad->members[0], 0, false, false, true, 1, 0},
        {"during the prologue", squad->members[0], 0, true, false, true, 1, -1},
        {"while dying", squad->members[0], 0, false, true, true, 1, -1},
        {"without rounds", squad->members[0], 0, false, false, false, 1, -1},
        {"with no second weapon", squad->members[0], 0, false, false, true, 2, -1},
        {"a helicopter", helo->members[0], 0, false, false, true, 1, 2},
        {"a helicopter holding at a point", helo->members[0], 4, false, false, true, 1, -1},
    };
    for (const Case& c : cases) {
        // Frees every shot slot so that shotOf can only find this case's shot.
        for (auto& shot : s().shots) shot.free = 1;
        contact(shooter, c.target, 200);
        helo->order = c.heloState;
        s().prologueEnd = c.prologue ? s().clock : 0;
        // Animation sequence 3 is the case's "dying" state; any shot expectation then fails.
        shooter->anim->sequence = c.dying ? 3 : 0;
        shooter->loadout->current->rounds = c.rounds ? 20 : 0;
        // Argument 1 picks the armed weapon. Argument 2 asks for a second weapon, which arm never
        // gave the shooter.
        push(shooter, {c.arg, CommandKind::Fire, 0});
        execute();
        const auto* shot = shotOf(shooter);
        // ASSERT ends the loop at the first case whose shot presence is wrong, so later cases are
        // not checked on top of a leftover shot.
        ASSERT_EQ(shot != nullptr, c.hitKind >= 0) << c.what;
        if (shot) {
            EXPECT_EQ(shot->hitKind, c.hitKind) << c.what;
        }
        if (shot) {
            EXPECT_EQ(shot->target, c.target) << c.what;
        }
    }
}

// Uses squad member 1, not the player's soldier at slot 0. With the target at bearing 0, headings
// 90 and 270 fire while 91 and 269 do not, so both edges of the arc are inclusive. At heading 0,
// fire order 3 or actionsLocked each hold fire.
TEST_F(AiExecutor, ASquadSoldierFiresOnlyWithin90DegreesOfHisHeading) {
    Team* squad = squadTeam(2, {1000, 0, 1000});
    Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1300});
    Unit* soldier = squad->members[1];
    arm(soldier, fx::kWpnRifle, 20);
    struct Case {
        int16_t heading;  // degrees; the target lies at bearing 0
        int16_t mode;
        bool locked;
        bool fires;
    } const cases[] = {{90, 0, false, true}, {91, 0, false, false}, {270, 0, false, true}, {269, 0, false, false},
                       {0, 3, false, false}, {0, 0, true, false}};
    for (const Case& c : cases) {
        for (auto& shot : s().shots) shot.free = 1;
        soldier->mover->heading = c.heading;
        squad->fireOrder = c.mode;
        s().actionsLocked = c.locked;
        contact(soldier, vc->members[0], 300);
        push(soldier, {1, CommandKind::Fire, 0});
        execute();
        EXPECT_EQ(shotOf(soldier) != nullptr, c.fires) << c.heading << " " << c.mode << " " << c.locked;
    }
}

// Boat in state 4 fires at distance 1199 but not at 1200. In state 6 it holds even at 100, and in
// state 0 it fires at 1500. For the helicopter, state 4 holds. In state 0, height 11 with
// refHeight 40 fires (40 / 4 = 10 is below 11), height 10 with refHeight 44 holds (11 is at least
// 10), and 0 with 0 holds.
TEST_F(AiExecutor, CraftHoldFireByStateDistanceAndHeight) {
    squadTeam(1, {0, 0, 3000});
    Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1000});
    Team* boat = aiTeam(2, TeamType::Boat, 1, {1000, 0, 3000});
    Team* helo = aiTeam(3, TeamType::Helo, 1, {1000, 0, 2500});
    Unit* target = vc->members[0];
    struct Case {
        Team* craft;
        int16_t state;
        int distance;
        int16_t height, refHeight;
        bool fires;
    } const cases[] = {
        {boat, 4, 1199, 0, 0, true},    {boat, 4, 1200, 0, 0, false},  {boat, 6, 100, 0, 0, false},
        {boat, 0, 1500, 0, 0, true},    {helo, 4, 500, 50, 40, false}, {helo, 0, 500, 11, 40, true},
        {helo, 0, 500, 10, 44, false},  {helo, 0, 500, 0, 0, false},  // a quarter of the top height at least the height
    };
    for (const Case& c : cases) {
        Unit* craft = c.craft->members[0];
        // The boat and the helicopter are each armed the first time they appear; later cases reuse
        // that loadout and its rounds.
        if (!craft->loadout) arm(craft, fx::kWpnMg, 100);
        for (auto& shot : s().shots) shot.free = 1;
        c.craft->order = c.state;
        craft->mover->height = c.height;
        craft->mover->refHeight1 = c.refHeight;
        contact(craft, target, c.distance);
        push(craft, {1, CommandKind::Fire, 0});
        execute();
        const auto* shot = shotOf(craft);
        EXPECT_EQ(shot != nullptr, c.fires) << int(c.craft->kind) << " state " << c.state << " at " << c.distance;
        if (shot && c.craft == helo) {
            EXPECT_EQ(shot->cover, 80) << "a helicopter's shot counts cover 80 at least";
        }
    }
}

// A friendly on the same executor ignores Move (moveMode stays 0) and makes no shot even with a
// contact 100 away. It does obey StandUp, going from prone to standing without any sound effect.
TEST_F(AiExecutor, FriendliesOnlyReloadAndStandUp) {
    squadTeam(1, {0, 0, 3000});
    Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1000});
    Team* friends = aiTeam(2, TeamType::Friendly, 1, {1000, 0, 1100});
    Unit* f = friends->members[0];
    arm(f, fx::kWpnRifle, 20);
    f->mover->posture = m::kProne;
    push(f, {1, CommandKind::Move, 0});
    execute();
    EXPECT_EQ(f->mover->moveMode, 0);
    contact(f, vc->members[0], 100);
    push(f, {1, CommandKind::Fire, 0});
    execute();
    EXPECT_EQ(shotOf(f), nullptr);
    push(f, {0, CommandKind::StandUp, 0});
    effects() = {};
    execute();
    EXPECT_EQ(f->mover->posture, m::kStanding);
    EXPECT_TRUE(effects().empty());
}

}  // namespace
}  // namespace aitest
