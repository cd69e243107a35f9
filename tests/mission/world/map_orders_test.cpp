// The map screen's orders to craft and squad, and the reinsertion.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/ds_texts.h"
#include "fixtures/map_order_texts.h"
#include "mission/behaviour/records.h"
#include "mission/world/orders.h"
#include "mission_rig.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;
using test::MissionRig;

namespace {

constexpr int kFar = 5000 * 256;  // craft beyond voice range: every call goes by radio

// Only effects 44 to 50 are kept, so other sounds that the orders play don't disturb the expected
// lists. The list is global because the observer is a free function with no test object to reach,
// and SetUp clears it.
std::vector<int> g_orderAcks;
void hearOrderAck(int effect, int, const Vec3*, int) {
    if (effect >= 44 && effect <= 50) g_orderAcks.push_back(effect);
}

// Slot 0 the squad (the player at (1000, 0, 2000)), 1 a boat, 2 helicopters
// (the emergency team), 3 aircraft, then the mission file's VC (4) and
// civilians (5).
class MapOrders : public testing::Test {
   protected:
    // With teamCount 6 and firstMtmTeam 4, slots 4 and 5 are the mission file's teams. craftTarget
    // is the point that craft orders send craft to.
    void SetUp() override {
        rig_.addTeam(0, TeamType::Squad, 2, {1000, 0, 2000});
        boat_ = rig_.addTeam(1, TeamType::Boat, 1, {kFar, 0, 0});
        helo_ = rig_.addTeam(2, TeamType::Helo, 2, {kFar, 0, kFar});
        aircraft_ = rig_.addTeam(3, TeamType::Aircraft, 2, {0, 0, kFar});
        rig_.addTeam(4, TeamType::VC, 2, {kFar, 0, -kFar});
        rig_.addTeam(5, TeamType::Civilian, 1, {-kFar, 0, 0});
        auto& s = rig_.s();
        s.teamCount = 6;
        s.firstMtmTeam = 4;
        s.mainSquadTeam = 0;
        s.insertionTeam = 1;
        s.emergencyTeam = 2;
        s.clock = 20000;
        s.map.craftTarget = {300000, 77, 400000};
        g_orderAcks.clear();
        m::setSfxObserver(hearOrderAck);
        MissionRig::seedNext(50);  // a craft hears the call
    }

    std::vector<std::string> queued() const {
        const m::MessageRing& r = m::messages();
        std::vector<std::string> texts;
        // The ring has eight slots. Reading count entries from head, modulo 8, gives the messages
        // in queue order.
        for (int k = 0; k < r.count; ++k) texts.push_back(r.slots[size_t((r.head + k) % 8)].text);
        return texts;
    }
    bool shown(uint16_t text) const {
        for (const std::string& t : queued()) {
            if (t == fx::dsTextOf(text)) return true;
        }
        return false;
    }
    // The craft misses every call for a while.
    static void deaf(Team* t) { t->members[0]->mover->postureUntil = 1 << 30; }
    Vec3 destOf(Team* t) const { return t->members[0]->mover->dest; }
    // The team is selected first because mapOrderKey acts on the selected slot. It returns the
    // order's code, or -1 when the order is refused.
    int order(char key, int selected) {
        rig_.s().selectedTeam = selected;
        return m::mapOrderKey(key);
    }

    MissionRig rig_{fx::putMapOrderTexts};
    Team* boat_ = nullptr;
    Team* helo_ = nullptr;
    Team* aircraft_ = nullptr;
};

// The unheard call still plays effect 46 and leaves the boat's order at 0. The aircraft was never
// made deaf, so it takes order 5 towards craftTarget.
TEST_F(MapOrders, FailedBoatAttackIsReportedWhileTheAircraftGoesOn) {
    deaf(boat_);
    EXPECT_EQ(order('b', 1), -1);
    EXPECT_TRUE(shown(4263));
    EXPECT_EQ(g_orderAcks, std::vector<int>{46});
    EXPECT_EQ(boat_->order, 0);

    g_orderAcks.clear();
    EXPECT_EQ(order('a', 3), 25);
    EXPECT_EQ(aircraft_->order, 5);
    EXPECT_EQ(destOf(aircraft_), rig_.s().map.craftTarget);
    EXPECT_EQ(g_orderAcks, std::vector<int>{49});
}

TEST_F(MapOrders, AttacksNeedTheirKindAndATeamOutOfContact) {
    // -1 and 25 lie outside the six teams, slot 2 holds helicopters rather than a boat, and slot 4
    // is the mission file's VC. None of these is answered, and no sound plays.
    for (int selected : {-1, 25, 2, 4}) EXPECT_EQ(order('b', selected), -1) << selected;
    EXPECT_TRUE(g_orderAcks.empty());

    mt::game::Brain mind;
    // One helicopter member in contact is enough for the refusal with text 4346 and effect 44.
    mind.flags = mt::game::Brain::kHasContact;
    helo_->members[1]->mind = &mind;
    EXPECT_EQ(order('u', 2), -1);
    EXPECT_TRUE(shown(4346));
    EXPECT_EQ(g_orderAcks, std::vector<int>{44});
    EXPECT_EQ(helo_->order, 0);
    helo_->members[1]->mind = nullptr;

    // Holding off, helicopters count as out of contact; a boat does not.
    mind.flags = 0;
    mind.contacts[0].inUse = 1;
    boat_->members[0]->mind = &mind;
    boat_->order = 4;
    // The reseed makes the call heard, so the refusal with 4283 comes from the boat's contact slot
    // in use while it holds off with order 4.
    MissionRig::seedNext(50);
    EXPECT_EQ(order('b', 1), -1);
    EXPECT_TRUE(shown(4283));
    boat_->members[0]->mind = nullptr;
}

TEST_F(MapOrders, StandOffAfterAFailedCallStillHoldsOff) {
    // Even when the call goes unheard, stand off sets order 4 but does not move the destination.
    deaf(helo_);
    const Vec3 before = destOf(helo_);
    EXPECT_EQ(order('o', 2), -1);
    EXPECT_TRUE(shown(4611));
    EXPECT_EQ(g_orderAcks, std::vector<int>{46});
    EXPECT_EQ(helo_->order, 4);
    EXPECT_EQ(destOf(helo_), before);

    // With the radio out nothing is ordered.
    helo_->order = 0;
    // With radioOut set, the key returns -1 and the order stays 0.
    rig_.s().radioOut = 1;
    EXPECT_EQ(order('o', 2), -1);
    EXPECT_EQ(helo_->order, 0);
}

TEST_F(MapOrders, StandOffAndLeaveGoOnlyToTheSquadsOwnCraft) {
    EXPECT_EQ(order('o', 2), 28);
    EXPECT_EQ(helo_->order, 4);
    EXPECT_EQ(destOf(helo_), rig_.s().map.craftTarget);

    // The seed is set again so that the leave call is heard as well. Both calls then play effect
    // 48.
    MissionRig::seedNext(50);
    EXPECT_EQ(order('k', 2), 26);
    EXPECT_EQ(helo_->order, 6);
    Vec3 away = rig_.s().map.craftTarget;
    // Leave moves the destination 384000 raw units, which is 1500 distance units, along x from
    // craftTarget.
    away.x += 384000;
    EXPECT_EQ(destOf(helo_), away);
    EXPECT_EQ(g_orderAcks, (std::vector<int>{48, 48}));

    // Slot 0 is the squad, slots 4 and 5 are the mission file's teams, and 25 and -1 are out of
    // range. None of them owns craft.
    for (int selected : {0, 4, 5, 25, -1}) {
        EXPECT_EQ(order('k', selected), -1) << selected;
        EXPECT_EQ(order('o', selected), -1) << selected;
    }
}

TEST_F(MapOrders, EmergencyPickupComesUnansweredUnlessTheRadioIsOut) {
    deaf(helo_);
    rig_.s().selectedTeam = 2;
    rig_.s().radioOut = 1;
    EXPECT_EQ(m::mapOrderKey('y'), -1);
    EXPECT_EQ(helo_->order, 0);

    rig_.s().radioOut = 0;
    // The helicopter is still deaf, yet with the radio on the pickup is answered with 29, so the
    // pickup does not depend on the call being heard.
    EXPECT_EQ(m::mapOrderKey('y'), 29);
    const Unit* me = rig_.s().teams[0]->members[0];
    // The pickup point is the player's body position, which overwrites both craftTarget and
    // extraction.
    const Vec3 at{me->body->x, me->body->y, me->body->z};
    EXPECT_EQ(rig_.s().map.craftTarget, at);
    EXPECT_EQ(rig_.s().map.extraction, at);
    EXPECT_EQ(rig_.s().calledCraftTeam, 2);
    EXPECT_EQ(helo_->order, 3);
    EXPECT_EQ(destOf(helo_), at);
    EXPECT_EQ(g_orderAcks, std::vector<int>{49});

    // With emergencyTeam 255 there is no craft to call, and the key returns -1.
    rig_.s().emergencyTeam = 255;
    EXPECT_EQ(m::mapOrderKey('y'), -1);
}

TEST_F(MapOrders, BoatsNeedWaterForExtractionAndPickup) {
    EXPECT_EQ(order('e', 1), -1);
    EXPECT_TRUE(shown(4424));
    // Making the boat the emergency team sends 'y' to it. With no water the call is refused with
    // 4527, and calledCraftTeam stays 255.
    rig_.s().emergencyTeam = 1;
    EXPECT_EQ(order('y', 0), -1);
    EXPECT_TRUE(shown(4527));
    EXPECT_EQ(boat_->order, 0);
    EXPECT_EQ(rig_.s().calledCraftTeam, 255);
}

TEST_F(MapOrders, HelicopterExtraction) {
    EXPECT_EQ(order('e', 2), 27);
    EXPECT_EQ(rig_.s().calledCraftTeam, 2);
    EXPECT_EQ(helo_->order, 2);
    EXPECT_EQ(rig_.s().map.extraction, rig_.s().map.craftTarget);
    EXPECT_EQ(destOf(helo_), rig_.s().map.craftTarget);
    EXPECT_EQ(g_orderAcks, std::vector<int>{50});

    // While a craft is on its way no other is sent.
    g_orderAcks.clear();
    // While calledCraftTeam is set, a second extraction is refused with 4221 and no sound.
    EXPECT_EQ(order('e', 2), -1);
    EXPECT_TRUE(shown(4221));
    EXPECT_TRUE(g_orderAcks.empty());

    // With its order cleared and the helicopter made deaf, the refusal is the unheard one, 4513
    // with effect 47. Slot 4, the VC, gets -1.
    helo_->order = 0;
    deaf(helo_);
    EXPECT_EQ(order('e', 2), -1);
    EXPECT_TRUE(shown(4513));
    EXPECT_EQ(g_orderAcks, std::vector<int>{47});
    EXPECT_EQ(order('e', 4), -1);
}

TEST_F(MapOrders, FireOrdersGoToTheMainSquadTeamWhateverIsSelected) {
    const struct {
        char key;
        int code;
        int16_t fire;
    } cases[] = {{'f', 11, 0}, {'t', 12, 1}, {'w', 13, 2}};
    for (const auto& c : cases) {
        // fireOrder is set to 7 before each key, so each expected value proves a write. Slot 4 is
        // selected, yet team 0 receives codes 11, 12 and 13 as fire orders 0, 1 and 2.
        rig_.s().teams[0]->fireOrder = 7;
        EXPECT_EQ(order(c.key, 4), c.code) << c.key;
        EXPECT_EQ(rig_.s().teams[0]->fireOrder, c.fire) << c.key;
    }
    EXPECT_EQ(order('z', 0), -1);
    EXPECT_EQ(order('g', 3), -1);  // no air-strike flight in the original rules
}

TEST_F(MapOrders, AClickedPointGoesToTheSelectedTeamsMapPoint) {
    auto& s = rig_.s();
    rig_.addTeam(6, TeamType::Squad, 1);
    rig_.addTeam(7, TeamType::Squad, 1);
    s.teamCount = 8;
    s.splitCount = 2;
    enum Point { Squad, Craft, SplitA, SplitB, None };
    const struct {
        int selected;
        Point point;
    } cases[] = {{0, Squad}, {4, Squad}, {1, Craft}, {3, Craft}, {6, SplitA}, {7, SplitB},
                 {5, None},  {-1, None}, {25, None}, {9, None}};
    for (const auto& c : cases) {
        // map is cleared for each case, so only the point just written can equal set, whose y is
        // 0.
        s.map = {};
        s.selectedTeam = c.selected;
        m::mapSetWaypoint(11, 22);
        const Vec3 set{11, 0, 22};
        EXPECT_EQ(s.map.squadWaypoint == set, c.point == Squad) << c.selected;
        EXPECT_EQ(s.map.craftTarget == set, c.point == Craft) << c.selected;
        EXPECT_EQ(s.map.splitA == set, c.point == SplitA) << c.selected;
        EXPECT_EQ(s.map.splitB == set, c.point == SplitB) << c.selected;
    }
}

TEST_F(MapOrders, BoatReinsertionOntoLandIsRefused) {
    auto& s = rig_.s();
    // Begin sets viewMode 12 and queues 4631. The boat's confirmation then fails, queues 4652 and
    // 4690, and moves nobody.
    EXPECT_EQ(m::reinsertBegin(), 1);
    EXPECT_EQ(s.viewMode, 12);
    EXPECT_EQ(queued(), std::vector<std::string>{fx::dsTextOf(4631)});
    const Unit* me = s.teams[0]->members[0];
    const mt::game::Obj3D meBefore = *me->body;
    const mt::game::Obj3D boatBefore = *boat_->members[0]->body;
    EXPECT_FALSE(m::reinsertConfirm());
    EXPECT_EQ(queued(), (std::vector<std::string>{fx::dsTextOf(4652), fx::dsTextOf(4690)}));
    EXPECT_EQ(me->body->x, meBefore.x);
    EXPECT_EQ(me->body->z, meBefore.z);
    EXPECT_EQ(boat_->members[0]->body->x, boatBefore.x);
    EXPECT_EQ(s.clock, 20000);
    // The selection ends on the boat's slot, 1.
    EXPECT_EQ(s.selectedTeam, 1);
}

TEST_F(MapOrders, HelicopterReinsertionRestartsTheClock) {
    auto& s = rig_.s();
    s.insertionTeam = 2;
    // frameDelta starts at 40 so that its reset to 1 can be seen.
    s.frameDelta = 40;
    m::reinsertBegin();
    ASSERT_TRUE(m::reinsertConfirm());
    const Unit* me = s.teams[0]->members[0];
    const Unit* pilot = helo_->members[0];
    EXPECT_EQ(pilot->body->x, s.map.craftTarget.x);
    EXPECT_EQ(pilot->body->z, s.map.craftTarget.z);
    EXPECT_EQ(me->body->x, s.map.craftTarget.x);
    EXPECT_EQ(me->body->z, s.map.craftTarget.z);
    EXPECT_EQ(pilot->mover->height, 6);
    EXPECT_EQ(s.clock, 0);
    EXPECT_EQ(s.frameDelta, 1);
    EXPECT_EQ(s.selectedTeam, 0);
    // The insertion starts over.
    EXPECT_EQ(s.viewMode, 7);
    // 22560 is the clock of 20000 from before the reset, plus 2560.
    EXPECT_EQ(s.prologueEnd, 20000 + 2560);
    EXPECT_EQ(me->mover->exertion, 4);
    EXPECT_EQ(queued(), std::vector<std::string>{fx::dsTextOf(560)});
}

TEST_F(MapOrders, ReinsertionWithoutSquadOrCraftChangesNothing) {
    auto& s = rig_.s();
    s.insertionTeam = 2;
    // Each step removes one thing that confirm needs: first the leader, then the whole squad team,
    // then a craft slot (25) beyond the table. Clock and helicopter stay as they were.
    s.teams[0]->members[0] = nullptr;
    EXPECT_FALSE(m::reinsertConfirm());
    s.teams[0] = nullptr;
    EXPECT_FALSE(m::reinsertConfirm());
    s.insertionTeam = 25;
    EXPECT_FALSE(m::reinsertConfirm());
    EXPECT_EQ(s.clock, 20000);
    EXPECT_EQ(helo_->members[0]->body->x, kFar);
}

}  // namespace
