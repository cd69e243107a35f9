// What units carry and where teams go: weapon nodes with their rounds,
// magazines and first fire mode, item nodes, and team routes.
#include <gtest/gtest.h>

#include "mission/behaviour/records.h"
#include "mission/world/exedata.h"
#include "mission/world/state.h"
#include "unit_world_support.h"

namespace m = mt::game::mission;
using mt::game::ItemNode;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;
using mt::game::WeaponNode;

namespace {

// Every test works on u, the first member of the team that team(TeamType::VC, 1) returns once
// build() has set up the world.
class Gear : public test::UnitWorldTest {
   protected:
    void SetUp() override {
        UnitWorldTest::SetUp();
        build();
        u = team(TeamType::VC, 1)->members[0];
    }
    Unit* u = nullptr;
};

// Each case writes v[6] of weapon row 4 and then adds a type-4 weapon, so fireMode is read from
// that entry when the node is made; for example, 6 gives 2, 12 gives 4, 3 gives 2 and 0x30 stays
// 0x30.
TEST_F(Gear, TheFirstFireModeComesFromTheWeaponsSet) {
    struct Case {
        int16_t set;
        uint8_t mode;
    } const cases[] = {{6, 2}, {16, 16}, {5, 1}, {12, 4}, {8, 8}, {3, 2}, {0x31, 1}, {0, 0}, {0x30, 0x30}};
    for (const Case& c : cases) {
        m::gd().weapons[4].v[6] = c.set;
        EXPECT_EQ(m::entUnitAddWeapon(u, 4, 1)->fireMode, c.mode) << c.set;
    }
}

TEST_F(Gear, WeaponNodesByTypeAndMagazines) {
    struct Case {
        int type, magazines;
        uint8_t typeByte;
        int16_t rounds, magazinesAfter;
    } const cases[] = {
        {7, 3, 7, 705, 3},    {7, -1, 7, 705, 8}, {-1, 5, 0, 5, 0},  // an empty node: row 0's rounds
        {33, 0, 33, 3305, 0}, {34, 2, 34, 5, 2},                     // beyond the table: row 0, the byte as given
        {-5, 2, 251, 5, 2},                                          // negative: row 0 too
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Every case yields a node, even for types outside the table. The type byte is the type
        // cut to 8 bits (-5 gives 251), except -1, which gives type 0 and 0 magazines whatever
        // count was asked for.
        WeaponNode* n = m::entUnitAddWeapon(u, c.type, c.magazines);
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->type, c.typeByte);
        // Rounds come from the type's row, 705 for 7 and 3305 for 33, while 34 and -5 read row 0's
        // 5; a magazine count of -1 becomes 8.
        EXPECT_EQ(n->rounds, c.rounds);
        EXPECT_EQ(n->magazines, c.magazinesAfter);
        EXPECT_EQ(n->counter, 0);
        EXPECT_EQ(n->word3, 3);
        EXPECT_EQ(n->next, nullptr);
    }
}

// The first add creates the loadout and makes its node both first and current. second stays null
// until a second weapon arrives, and later adds append without moving current.
TEST_F(Gear, TheListGrowsAtItsEndAndTheSecondWeaponIsTheSecondNode) {
    WeaponNode* a = m::entUnitAddWeapon(u, 1, 1);
    ASSERT_NE(u->loadout, nullptr);
    EXPECT_EQ(u->loadout->first, a);
    EXPECT_EQ(u->loadout->current, a);
    EXPECT_EQ(u->loadout->second, nullptr);
    WeaponNode* b = m::entUnitAddWeapon(u, 2, 1);
    WeaponNode* c = m::entUnitAddWeapon(u, 3, 1);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ(u->loadout->second, b);
    EXPECT_EQ(u->loadout->current, a);
    EXPECT_EQ(m::evtUnitFindWeapon(u, 3), c);
    EXPECT_EQ(m::evtUnitFindWeapon(u, 9), nullptr);
    EXPECT_EQ(m::evtUnitFindWeapon(nullptr, 3), nullptr);

    // Re-initialised in place: the link stays; type -1 changes nothing.
    b->jam = 1;
    // Re-initialising b as type 9 with count -1 gives 905 rounds and 8 magazines, as a new node
    // would, and keeps its next link to c.
    m::entWeaponInit(b, 9, -1);
    EXPECT_EQ(b->type, 9);
    EXPECT_EQ(b->magazines, 8);
    EXPECT_EQ(b->rounds, 905);
    EXPECT_EQ(b->next, c);
    // The whole node is compared, so type -1 and a null node must leave every field untouched, the
    // jam set above included.
    const WeaponNode before = *b;
    m::entWeaponInit(b, -1, 4);
    m::entWeaponInit(nullptr, 2, 4);
    EXPECT_EQ(*b, before);

    // With first cleared, the loadout still exists but the add is refused and returns null.
    u->loadout->first = nullptr;
    EXPECT_EQ(m::entUnitAddWeapon(u, 4, 1), nullptr) << "a loadout without a first weapon takes none";
    EXPECT_EQ(m::entUnitAddWeapon(nullptr, 4, 1), nullptr);
}

// Items chain from u->items in the order added. A count of -1 becomes 8, and type -1 gives type 0
// and count 0, ignoring the 5 asked for.
TEST_F(Gear, ItemsAppendWithTheirCounts) {
    ItemNode* a = m::entUnitAddItem(u, 1, 2);
    ItemNode* b = m::entUnitAddItem(u, 2, -1);
    ItemNode* c = m::entUnitAddItem(u, -1, 5);
    EXPECT_EQ(u->items, a);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, c);
    EXPECT_EQ((std::pair{a->type, a->count}), (std::pair<int16_t, int16_t>{1, 2}));
    EXPECT_EQ((std::pair{b->type, b->count}), (std::pair<int16_t, int16_t>{2, 8}));
    EXPECT_EQ((std::pair{c->type, c->count}), (std::pair<int16_t, int16_t>{0, 0}));
    // entItemInit re-fills a node in place, -1 again giving 8; type -1 changes nothing, and the
    // link to b survives.
    m::entItemInit(a, 300, -1);
    EXPECT_EQ((std::pair{a->type, a->count}), (std::pair<int16_t, int16_t>{300, 8}));
    m::entItemInit(a, -1, 3);
    EXPECT_EQ(a->type, 300);
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(m::entUnitAddItem(nullptr, 1, 1), nullptr);
}

// kWithMind gives the team an ai record that holds the route. Waypoints append in order with prev
// and next links, and the cursor starts at the head.
TEST_F(Gear, RoutesAreDoublyLinkedAndClearedWithoutFreeing) {
    Team* t = m::entGroupCreate(TeamType::VC, 0, 0, 0, m::kWithMind);
    const Vec3 p[3] = {{1, 0, 2}, {3, 0, 4}, {5, 0, 6}};
    for (const Vec3& v : p) m::entAddWaypoint(t, v);
    const mt::game::TeamAi& ai = *t->ai;
    ASSERT_NE(ai.waypointHead, nullptr);
    EXPECT_EQ(ai.waypoint, ai.waypointHead);
    const mt::game::WaypointNode* n = ai.waypointHead;
    for (int i = 0; i < 3; ++i, n = n->next) {
        ASSERT_NE(n, nullptr);
        EXPECT_EQ(n->pos, p[i]);
        if (i > 0) {
            EXPECT_EQ(n->prev->next, n);
        }
    }
    EXPECT_EQ(n, nullptr);
    EXPECT_EQ(ai.waypointHead->prev, nullptr);

    // Clearing empties head and cursor but leaves the pool's size. Of the later adds, only the one
    // on the team with an ai grows the pool, by one.
    const size_t pooled = m::ms()->waypointPool.size();
    m::entClearWaypoints(t);
    EXPECT_EQ(ai.waypointHead, nullptr);
    EXPECT_EQ(ai.waypoint, nullptr);
    EXPECT_EQ(m::ms()->waypointPool.size(), pooled);
    m::entAddWaypoint(t, p[2]);
    EXPECT_EQ(ai.waypointHead->pos, p[2]);

    // A team made without kWithMind, or a null team, takes no waypoints and ignores clears.
    Team* noAi = m::entGroupCreate(TeamType::VC, 0, 0, 0, 0);
    m::entAddWaypoint(noAi, p[0]);
    m::entClearWaypoints(noAi);
    m::entAddWaypoint(nullptr, p[0]);
    m::entClearWaypoints(nullptr);
    EXPECT_EQ(m::ms()->waypointPool.size(), pooled + 1);
}

}  // namespace
