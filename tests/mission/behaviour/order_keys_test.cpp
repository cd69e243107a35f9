// The squad order keys: hand signals to the squad, radio orders to a
// selected split-off team on the map, the fire orders of other teams, and
// the dive, fire-mode, time-compression and auto-targeting keys.
#include <gtest/gtest.h>

#include "combat_rig.h"
#include "mission/behaviour/combat_player.h"

namespace combattest {

namespace {

using Lines = std::vector<std::string>;

class OrderKeys : public CombatTest {
   protected:
    void SetUp() override {
        CombatTest::SetUp();
        squad = team(0, TeamType::Squad, 3, {1000, 0, 1000});
        me = squad->members[0];
        split = team(1, TeamType::Squad, 2, {1100, 0, 1000});
        vc = team(2, TeamType::VC, 1, {5000, 0, 5000}, true);
        s().mainSquadTeam = 0;
        s().splitCount = 1;
        s().clock = 5000;
    }
    static std::string radioLine(uint16_t text) { return fx::dsTextOf(fx::kMsgRadioPrefix) + fx::combatText(text); }
    Team* squad = nullptr;
    Unit* me = nullptr;
    Team* split = nullptr;
    Team* vc = nullptr;
};

TEST_F(OrderKeys, HandSignalsOrderTheSquad) {
    struct Case {
        char key;
        int16_t formation, fireOrder;
        Lines lines;
    };
    const Case cases[] = {
        {'c', 0, 3, {fx::combatText(1121)}},  // not yet on order 3: a text, no signal
        {'d', 2, 0, pointManSignal(11)},      {'f', 0, 0, pointManSignal(14)}, {'i', 1, 0, pointManSignal(9)},
        {'l', 0, 0, pointManSignal(8)},       {'t', 0, 1, pointManSignal(15)}, {'v', 3, 0, pointManSignal(10)},
        {'w', 0, 2, pointManSignal(13)},
    };
    for (const Case& c : cases) {
        squad->formation = 0;
        squad->fireOrder = 0;
        m::messages() = {};
        m::msgQueueReset();
        shown.clear();
        EXPECT_EQ(m::playerOrderKey(c.key), 0) << c.key;
        EXPECT_EQ(squad->formation, c.formation) << c.key;
        EXPECT_EQ(squad->fireOrder, c.fireOrder) << c.key;
        EXPECT_EQ(shown, c.lines) << c.key;
    }
    squad->fireOrder = 3;
    shown.clear();
    m::playerOrderKey('c');
    EXPECT_EQ(shown, pointManSignal(12)) << "already on order 3";
}

TEST_F(OrderKeys, TheSameKeysRadioASelectedSquadTeamOnTheMap) {
    struct Case {
        char key;
        int16_t fireOrder, order;
        Lines lines;
        uint8_t leaderMode;
    };
    const Case cases[] = {
        {'c', 3, 0, {radioLine(1133)}, 0}, {'d', 5, 0, {radioLine(1193)}, 0}, {'f', 0, 0, {radioLine(1089)}, 0},
        {'i', 6, 0, {radioLine(1180)}, 0}, {'t', 1, 0, {radioLine(1103)}, 0}, {'v', 4, 0, {radioLine(1209)}, 0},
        {'w', 2, 0, {radioLine(1113)}, 0}, {'h', 0, 0, {radioLine(848)}, 0},  {'l', 0, 2, {radioLine(1172)}, 1},
        {'p', 0, 1, {radioLine(1026)}, 2},
    };
    s().selectedTeam = 1;
    s().viewMode = m::kMapView;
    for (const Case& c : cases) {
        split->fireOrder = 0;
        split->order = 0;
        split->members[0]->mover->moveMode = 0;
        shown.clear();
        m::playerOrderKey(c.key);
        EXPECT_EQ(split->fireOrder, c.fireOrder) << c.key;
        EXPECT_EQ(split->order, c.order) << c.key;
        EXPECT_EQ(shown, c.lines) << c.key;
        EXPECT_EQ(split->members[0]->mover->moveMode, c.leaderMode) << c.key;
        EXPECT_EQ(squad->fireOrder, 0) << "the squad's own team is left alone: " << c.key;
    }
    // A searching team is told to stop searching first.
    split->order = 4;
    shown.clear();
    m::playerOrderKey('h');
    EXPECT_EQ(shown, (Lines{radioLine(820), radioLine(848)}));
    // 'p' moves the selected team out in every view, and splits nothing.
    s().viewMode = 2;
    split->order = 0;
    m::playerOrderKey('p');
    EXPECT_EQ(split->order, 1);
}

TEST_F(OrderKeys, SelectionAndViewDecideWhoIsOrdered) {
    // Outside the map a split team's selection still signals to the squad.
    s().selectedTeam = 1;
    s().viewMode = 2;
    m::playerOrderKey('t');
    EXPECT_EQ(squad->fireOrder, 1);
    EXPECT_EQ(split->fireOrder, 0);
    // On the map a team of another kind only takes a fire order, without a word.
    s().selectedTeam = 2;
    s().viewMode = m::kMapView;
    shown.clear();
    m::playerOrderKey('w');
    EXPECT_EQ(vc->fireOrder, 2);
    m::playerOrderKey('d');
    EXPECT_EQ(vc->formation, 0);
    EXPECT_TRUE(shown.empty());
    // The merge key: refused here (no split group to take in), the selection cleared.
    m::playerOrderKey('j');
    EXPECT_EQ(s().selectedTeam, 0);
}

TEST_F(OrderKeys, SearchesNeedTwoAliveAndSomeoneToSearch) {
    squad->members[1]->status->wounds = 0x4000;
    squad->members[2]->status->wounds = 0x4000;
    m::playerOrderKey('s');
    EXPECT_EQ(shown, (Lines{pointManSignal(6)[0], pointManSignal(6)[1], fx::combatText(853)}));
    squad->members[1]->status->wounds = 0;
    m::messages() = {};
    m::msgQueueReset();
    shown.clear();
    m::playerOrderKey('s');
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[2], fx::combatText(885)) << "nobody within 300";
    // Halting while searching ends the search.
    squad->order = 4;
    shown.clear();
    m::playerOrderKey('h');
    EXPECT_EQ(squad->order, 0);
    EXPECT_EQ(shown.front(), fx::combatText(792));
}

TEST_F(OrderKeys, DiveFireModeCompressionAndAutoTargeting) {
    EXPECT_EQ(m::playerOrderKey('q'), 1);
    EXPECT_EQ(s().diveCooldown, 5000 + 1024);
    EXPECT_EQ(me->mover->posture, 2) << "hit the dirt";
    s().clock = 6024;
    EXPECT_EQ(m::playerOrderKey('q'), 1);
    EXPECT_EQ(s().diveCooldown, 5000 + 1024) << "not yet past the cooldown";

    WeaponNode* smg = arm(me, fx::kWpnSmg, 30, 0, 1);
    EXPECT_EQ(m::playerOrderKey('r'), 0);
    EXPECT_EQ(smg->fireMode, 2);
    EXPECT_EQ(s().hud.weaponLineUntil, 6024 + 256);
    s().viewMode = 7;
    m::playerOrderKey('r');
    EXPECT_EQ(smg->fireMode, 2) << "not in the insertion view";

    shown.clear();
    EXPECT_EQ(m::playerOrderKey(m::kKeyAltU), 1);
    EXPECT_EQ(s().autoTargeting, 0);
    EXPECT_EQ(m::playerOrderKey(m::kKeyAltU), 1);
    EXPECT_EQ(s().autoTargeting, 1);
    EXPECT_EQ(shown, (Lines{fx::combatText(776), fx::combatText(761)}));

    shown.clear();
    EXPECT_EQ(m::playerOrderKey(m::kKeyAltT), 1);
    EXPECT_EQ(s().timeCompression, 3);
    EXPECT_EQ(m::playerOrderKey(m::kKeyAltT), 1);
    EXPECT_EQ(s().timeCompression, 0);
    EXPECT_EQ(shown.back(), fx::combatText(1220));
    EXPECT_EQ(m::playerOrderKey('x'), 0);
}

}  // namespace

}  // namespace combattest
