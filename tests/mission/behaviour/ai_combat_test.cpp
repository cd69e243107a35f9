// Group combat member by member: giving up, running or taking cover by the
// distance to the player's soldier, going down before firing, turning
// first, reloading, the grenade roll and the aim of blast weapons.
#include <gtest/gtest.h>

#include <string>

#include "ai_rig.h"
#include "mission/world/movement.h"

namespace aitest {
namespace {

using mt::game::WeaponNode;

enum class Did { Surrender, Flee, Crouch, Prone, FireCurrent, FireSecond, Turn, Reload, Nothing };

std::string didName(Did d) {
    constexpr const char* kNames[] = {"surrender", "flee", "crouch", "prone", "fire current",
                                      "fire second", "turn", "reload", "nothing"};
    return kNames[int(d)];
}

class AiCombat : public AiTest {
   protected:
    void SetUp() override {
        AiTest::SetUp();
        s().mainSquadTeam = 0;
    }
    // Gives the unit a contact on `target` where it stands.
    static void contact(Unit* u, Unit* target) {
        u->mind->contacts[0] = {.inUse = 1, .seenAt = pos(target), .unit = target, .live = target->body,
                                .distance = 10, .priority = 50};
    }
    // What the member decided in the pass just run.
    Did did(const Team* t, int k) {
        const Brain& b = mind(t, k);
        if (b.captive) return current(t, k).kind == CommandKind::StandUp ? Did::Surrender : Did::Nothing;
        if (b.flags & Brain::kScript) {
            if (b.script == s().scriptHeads[mt::game::kScriptFlee] && (b.flags & Brain::kFled)) return Did::Flee;
            if (b.script == s().scriptHeads[mt::game::kScriptCrouch]) return Did::Crouch;
            if (b.script == s().scriptHeads[mt::game::kScriptProne]) return Did::Prone;
            return Did::Nothing;
        }
        const Command c = current(t, k);
        if (c.kind == CommandKind::Fire) return c.arg == 2 ? Did::FireSecond : Did::FireCurrent;
        if (c.kind == CommandKind::Heading) return Did::Turn;
        if (c.kind == CommandKind::Reload) return Did::Reload;
        return Did::Nothing;
    }
};

// One VC soldier `d` north of the player's soldier, facing him, with a
// rifle and a contact on him; the squad has four members to the team's one.
TEST_F(AiCombat, CloseToThePlayersSoldierAnEnemyGivesUpRunsOrTakesCover) {
    struct Case {
        int d;
        uint8_t posture;
        bool special;  // the special model in the world, the team waiting
        std::initializer_list<uint16_t> draws;
        Did expected;
        int drawsTaken;
    } const cases[] = {
        {89, m::kStanding, false, {99, 59}, Did::Surrender, 2},
        {89, m::kStanding, false, {99, 60}, Did::Flee, 2},
        {89, m::kStanding, false, {0, 84}, Did::Flee, 2},
        {89, m::kStanding, false, {0, 85, 49}, Did::Crouch, 3},
        {89, m::kStanding, false, {0, 85, 50}, Did::Prone, 3},
        {89, m::kCrouching, false, {0, 85}, Did::FireCurrent, 2},
        // 30 in 100 plus 5 for each of the three squad members more.
        {149, m::kStanding, false, {44, 0}, Did::Surrender, 2},
        {149, m::kStanding, false, {45, 0}, Did::Crouch, 2},
        {90, m::kCrouching, false, {45}, Did::FireCurrent, 1},
        // 20 in 100 plus the same.
        {150, m::kStanding, false, {34, 70}, Did::Flee, 2},
        {150, m::kStanding, false, {35, 99}, Did::Prone, 2},
        {179, m::kStanding, false, {34, 10}, Did::Surrender, 2},
        {180, m::kStanding, false, {49}, Did::Crouch, 1},
        {180, m::kProne, false, {}, Did::FireCurrent, 0},
        // The special model's waiting teams: 10 in 100 even close by.
        {50, m::kStanding, true, {9, 0}, Did::Surrender, 2},
        {50, m::kStanding, true, {10, 99}, Did::Prone, 2},
    };
    for (const Case& c : cases) {
        Team* squad = squadTeam(4, {1000, 0, 1000});
        Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1000 + c.d});
        Unit* u = vc->members[0];
        u->body->heading = kFacingSouth;
        u->mover->posture = c.posture;
        arm(u, fx::kWpnRifle, 20, 2);
        contact(u, squad->members[0]);
        s().specialModel = c.special ? 1 : 0;
        vc->ai->orderKind = c.special ? TeamAi::kOrderWaiting : 0;
        fx::seedDraws(c.draws);
        const auto before = mt::engine::rng();
        m::aiGroupCombat(vc);
        EXPECT_EQ(didName(did(vc, 0)), didName(c.expected)) << c.d << " draws " << *c.draws.begin();
        EXPECT_EQ(fx::drawsSince(before), c.drawsTaken) << c.d;
    }
}

TEST_F(AiCombat, AStandingFighterGoesDownThenTurnsThenFires) {
    Team* squad = squadTeam(2, {1000, 0, 1000});
    Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1400});  // north of the squad, facing north
    Unit* u = vc->members[0];
    arm(u, fx::kWpnRifle, 20, 2);
    contact(u, squad->members[0]);
    fx::seedDraws({80});
    m::aiGroupCombat(vc);
    EXPECT_EQ(didName(did(vc, 0)), didName(Did::Prone));
    // The script has run its course.
    mind(vc, 0).flags &= uint8_t(~Brain::kScript);
    u->mover->posture = m::kProne;
    m::aiGroupCombat(vc);
    const Vec3 from = pos(u), to = pos(squad->members[0]);
    const int bearing = m::geoBearing(&from, &to);
    EXPECT_EQ(current(vc, 0), (Command{0, CommandKind::Heading, int16_t(bearing)}));
    u->body->heading = int16_t(bearing * 8);
    m::aiGroupCombat(vc);
    EXPECT_EQ(current(vc, 0), (Command{1, CommandKind::Fire, 0}));
    EXPECT_TRUE(mind(vc, 0).flags & Brain::kHasContact);
}

TEST_F(AiCombat, AFighterMoreThan15DegreesOffTurnsFirstByThePlainDifference) {
    struct Case {
        int off;  // degrees the member faces off its target's bearing
        bool south;  // the target south of it, else north
        bool turns;
    } const cases[] = {{-15, true, false}, {15, true, false}, {-16, true, true}, {16, true, true},
                       // KEPT: 10 degrees off across north, yet 350 apart as plain numbers.
                       {-10, false, true}, {15, false, false}};
    for (const Case& c : cases) {
        Team* squad = squadTeam(2, {1000, 0, c.south ? 1000 : 1800});
        Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1400});
        Unit* u = vc->members[0];
        const Vec3 from = pos(u), to = pos(squad->members[0]);
        const int bearing = m::geoBearing(&from, &to);
        if (!c.south) {
            ASSERT_EQ(bearing, 0);
        }
        u->body->heading = int16_t((bearing + c.off + 360) % 360 * 8);
        u->mover->posture = m::kCrouching;
        arm(u, fx::kWpnRifle, 20, 2);
        contact(u, squad->members[0]);
        m::aiGroupCombat(vc);
        EXPECT_EQ(didName(did(vc, 0)), didName(c.turns ? Did::Turn : Did::FireCurrent)) << c.off;
    }
}

TEST_F(AiCombat, AfterAReloadHalfGoProneAndTheEmptyReload) {
    struct Case {
        int rounds, magazines;
        bool reloaded, suppressed;
        std::initializer_list<uint16_t> draws;
        Did expected;
    } const cases[] = {
        {20, 2, true, false, {49}, Did::Prone},
        {20, 2, true, false, {50}, Did::FireCurrent},
        {20, 2, true, true, {}, Did::FireCurrent},  // its last command is not looked at
        {0, 2, false, false, {}, Did::Reload},
        {0, 0, false, false, {}, Did::Surrender},  // nothing left: within 210
    };
    for (const Case& c : cases) {
        Team* squad = squadTeam(2, {1000, 0, 1000});
        Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1200});
        Unit* u = vc->members[0];
        u->body->heading = kFacingSouth;
        u->mover->posture = m::kCrouching;
        WeaponNode* rifle = arm(u, fx::kWpnRifle, c.rounds, c.magazines);
        contact(u, squad->members[0]);
        if (c.reloaded) m::aiMindPushCommand(u->mind, {0, CommandKind::Reload, 0});
        if (c.suppressed) mind(vc, 0).flags |= Brain::kSuppressed;
        fx::seedDraws(c.draws);
        m::aiGroupCombat(vc);
        EXPECT_EQ(didName(did(vc, 0)), didName(c.expected)) << c.rounds << " " << c.reloaded;
        if (c.expected == Did::Reload) {
            EXPECT_EQ(rifle->rounds, 20) << "reloaded at once";
        }
    }
}

TEST_F(AiCombat, NothingToFireNothingToLoadGivesUpWithin210AndRunsBeyond) {
    for (int d : {200, 210, 211, 400}) {
        Team* squad = squadTeam(2, {1000, 0, 1000});
        Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1000 + d});
        Unit* u = vc->members[0];
        u->body->heading = kFacingSouth;
        u->mover->posture = m::kProne;
        arm(u, fx::kWpnRifle, 0, 0);
        contact(u, squad->members[0]);
        m::aiGroupCombat(vc);
        EXPECT_EQ(didName(did(vc, 0)), didName(d <= 210 ? Did::Surrender : Did::Flee)) << d;
        if (d <= 210) {
            EXPECT_EQ(mind(vc, 0).pending, 1);
        }
    }
}

// A friendly soldier 20 south of a VC team with a rifle and a grenade that
// both reach: the grenade 65 times in 100 against three or more, 40 against fewer.
TEST_F(AiCombat, TheGrenadeRollDependsOnTheTargetsTeam) {
    struct Case {
        int members;
        int rifleRounds;
        uint16_t draw;
        Did expected;
    } const cases[] = {
        {3, 20, 65, Did::FireSecond}, {3, 20, 66, Did::FireCurrent}, {2, 20, 40, Did::FireSecond},
        {2, 20, 41, Did::FireCurrent}, {2, 0, 40, Did::FireSecond},  {2, 0, 41, Did::Nothing},
    };
    for (const Case& c : cases) {
        squadTeam(2, {5000, 0, 5000});
        Team* vc = aiTeam(1, TeamType::VC, c.members, {1000, 0, 1020});
        Team* friends = aiTeam(2, TeamType::Friendly, 1, {1000, 0, 1000});
        Unit* u = friends->members[0];
        u->mover->posture = m::kStanding;  // no cover rule for friendlies
        arm(u, fx::kWpnRifle, c.rifleRounds, 2);
        arm(u, fx::kWpnGrenade, 1, 1, 16);
        contact(u, vc->members[0]);
        fx::seedDraws({c.draw});
        m::aiGroupCombat(friends);
        EXPECT_EQ(didName(did(friends, 0)), didName(c.expected)) << c.members << " " << c.draw;
    }
}

TEST_F(AiCombat, ABlastWeaponsAimIsScatteredIntoTheContact) {
    squadTeam(2, {5000, 0, 5000});
    Team* vc = aiTeam(1, TeamType::VC, 1, {1000, 0, 1100});
    Team* friends = aiTeam(2, TeamType::Friendly, 1, {1000, 0, 1000});
    Unit* u = friends->members[0];
    arm(u, fx::kWpnRocket, 1, 1);
    contact(u, vc->members[0]);
    // Scatter spread 19 - skill 50 / 5 = 9: offsets 5 and 4 (x 3 units), both negative.
    fx::seedDraws({5, 4, 0, 0});
    m::aiGroupCombat(friends);
    EXPECT_EQ(current(friends, 0), (Command{1, CommandKind::Fire, 0}));
    const Vec3 aim = mind(friends, 0).contacts[0].seenAt;
    EXPECT_EQ(aim.x, (1000 - 15) * 256);
    EXPECT_EQ(aim.z, (1100 - 12) * 256);
}

TEST_F(AiCombat, WithoutAnyContactTheTeamStandsDownAndCiviliansRun) {
    squadTeam(2, {5000, 0, 5000});
    Team* vc = aiTeam(1, TeamType::VC, 2, {1000, 0, 1300});
    for (int k = 0; k < 2; ++k) {
        arm(vc->members[size_t(k)], fx::kWpnRifle, 20, 2);
        vc->members[size_t(k)]->mover->posture = m::kProne;
        mind(vc, k).flags |= Brain::kAlerted;
    }
    m::aiGroupCombat(vc);
    EXPECT_FALSE(mind(vc, 0).flags & Brain::kAlerted);
    EXPECT_FALSE(mind(vc, 1).flags & Brain::kAlerted);
    EXPECT_EQ(mind(vc, 0).pending + mind(vc, 1).pending, 0);
    Team* civ = aiTeam(2, TeamType::Civilian, 2, {2000, 0, 2000});
    mind(civ, 1).flags |= Brain::kScript;  // running already: started again
    m::aiGroupCombat(civ);
    for (int k = 0; k < 2; ++k) EXPECT_EQ(mind(civ, k).script, s().scriptHeads[mt::game::kScriptFlee]) << k;
}

TEST_F(AiCombat, ASquadOnFireAtWillShootsOnlyThePlayersTarget) {
    Team* squad = squadTeam(3, {1000, 0, 1000});
    Team* vc = aiTeam(1, TeamType::VC, 2, {1000, 0, 1100});
    squad->fireOrder = 1;
    for (int k = 1; k < 3; ++k) {
        arm(squad->members[size_t(k)], fx::kWpnRifle, 20, 2);
        contact(squad->members[size_t(k)], vc->members[size_t(k - 1)]);
        squad->members[size_t(k)]->body->heading = kFacingSouth;  // no turn rule for the squad
    }
    s().target.kind = 0;
    s().target.target = vc->members[1];
    m::aiGroupCombat(squad);
    EXPECT_EQ(didName(did(squad, 1)), didName(Did::Nothing));
    EXPECT_EQ(didName(did(squad, 2)), didName(Did::FireCurrent));
}

}  // namespace
}  // namespace aitest
