// Populating a mission: the squad, the mission file's teams with their
// member counts, soldier records, gear, postures and hiding, the craft of
// each insertion and extraction, the emergency helicopters and the hidden
// grenadier.
#include <gtest/gtest.h>

#include <vector>

#include "mission/behaviour/records.h"
#include "mission/world/build.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"
#include "mission_build_support.h"
#include "platform/base/settings.h"
#include "render/world.h"
#include "render/world_file.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;

namespace {

// SetUp is not overridden, so each test populates the mission itself, some with an edited mission
// file or loaded state.
class Population : public test::MissionBuildTest {
   protected:
    // A team of the file spawned on its own after a populated mission.
    Team* spawn(mt::game::MtmTeam& record) { return m::entSpawnMtmTeam(record); }

    // By default the soldier numbers are 1 to 8 and the position is (7000, 0, 7000) in distance
    // units. Side and count are narrowed to int16_t.
    static mt::game::MtmTeam record(int side, int count, std::array<int16_t, 8> soldiers = {1, 2, 3, 4, 5, 6, 7, 8}) {
        mt::game::MtmTeam r;
        r.side = int16_t(side);
        r.pos = test::du(7000, 0, 7000);
        r.memberCount = int16_t(count);
        r.soldiers = soldiers;
        return r;
    }

    // (type, magazines) of the unit's weapons and (type, count) of its items, in list order.
    static std::vector<std::pair<int, int>> weapons(const Unit* u) {
        std::vector<std::pair<int, int>> out;
        // A unit without a loadout yields an empty list.
        for (const mt::game::WeaponNode* n = u->loadout ? u->loadout->first : nullptr; n; n = n->next)
            out.push_back({n->type, n->magazines});
        return out;
    }
    static std::vector<std::pair<int, int>> items(const Unit* u) {
        std::vector<std::pair<int, int>> out;
        for (const mt::game::ItemNode* n = u->items; n; n = n->next) out.push_back({n->type, n->count});
        return out;
    }
    static Vec3 pos(const Unit* u) { return {u->body->x, u->body->y, u->body->z}; }
};

using Pairs = std::vector<std::pair<int, int>>;

TEST_F(Population, TheSquadFromTheLoadout) {
    populate(mission());
    Team* squad = s().teams[0];
    ASSERT_NE(squad, nullptr);
    EXPECT_EQ(squad->kind, TeamType::Squad);
    EXPECT_EQ(squad->fireOrder, 2);
    EXPECT_EQ(squad->order, -1);
    // The squad has four members, all at (3000, 3000) * 256.
    ASSERT_EQ(m::teamMemberCount(squad), 4);
    for (int k = 0; k < 4; ++k) {
        SCOPED_TRACE(k);
        const Unit* u = squad->members[size_t(k)];
        EXPECT_EQ(pos(u).x, 3000 * 256);
        EXPECT_EQ(pos(u).z, 3000 * 256);
        // Only member 0, the player's unit, lacks a mind.
        EXPECT_EQ(u->mind != nullptr, k != 0) << "the player's unit has no mind";
        ASSERT_NE(u->roster, nullptr);
        EXPECT_EQ(u->roster->soldierId, k + 1);
        // Member k gets weapon type 1 + k with 4 magazines, then type 3 with 2.
        EXPECT_EQ(weapons(u), (Pairs{{1 + k, 4}, {3, 2}}));
        EXPECT_EQ(items(u), (Pairs{{7, 1}}));
    }
    EXPECT_EQ(s().mainSquadTeam, 0);
    EXPECT_EQ(s().selectedTeam, 0);
}

TEST_F(Population, MemberCountsByTheDifficulty) {
    populate(mission());
    const struct {
        int stored, fullTeams, played, listed;
    } cases[] = {{1, 1, 1, 1}, {2, 1, 1, 1}, {3, 1, 2, 2}, {3, 0, 1, 1}, {1, 0, 1, 1}, {0, 1, 1, 1}, {11, 1, 10, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.stored << " stored, option " << c.fullTeams);
        s().difficulty[5] = int16_t(c.fullTeams);
        mt::game::MtmTeam r = record(1, c.stored);
        Team* t = spawn(r);
        EXPECT_EQ(r.memberCount, c.played) << "written back";
        EXPECT_EQ(m::teamMemberCount(t), c.listed);
    }
}

TEST_F(Population, SoldierRecordNumbersAreClamped) {
    populate(mission());
    s().difficulty[5] = 1;
    // Seven stored at the full option give six members. The expected slots fit soldier n using
    // cache slot n-1 held within 0 to 20: 22 and 500 land on 20, 0 and -3 on 0, and 1 on 0.
    mt::game::MtmTeam r = record(2, 7, {0, -3, 22, 21, 1, 500, -32768, 0});
    Team* t = spawn(r);
    ASSERT_EQ(m::teamMemberCount(t), 6);
    const int slots[] = {0, 0, 20, 20, 0, 20};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(t->members[size_t(k)]->record, s().seCache[size_t(slots[k])]);
        EXPECT_NE(t->members[size_t(k)]->record, nullptr);
    }
    // Side 2 gives an NVA team.
    EXPECT_EQ(t->kind, TeamType::NVA);
}

TEST_F(Population, GearFromTheSoldierRecordWithTheErasMagazines) {
    populate(mission());
    // In era 2 the first weapon gets 4 magazines and any later weapon 2.
    s().campaignNumber = 6;  // era 2: mission soldiers carry 4 magazines
    const uint8_t end = 0xFF;
    const struct {
        // The 0xFF byte ends a list, and bytes after it are ignored.
        const char* name;
        std::array<uint8_t, 8> weapons, items;
        Pairs gotWeapons, gotItems;
    } cases[] = {
        {"own list", {3, 4, 5, end, 9, 9, 9, 9}, {1, 2, end}, {{3, 4}, {4, 2}, {5, 2}}, {{1, 1}, {2, 1}}},
        {"no second weapon", {3, end, 4}, {end, 1}, {{3, 4}, {26, 8}}, {{5, 1}}},
        {"first weapon none", {end, 6, end}, {4, 4, 4, 4, 4, 4, 4, 4}, {{0, 0}, {6, 2}}, Pairs(8, {4, 1})},
        {"negative weapon bytes", {0xFB, 0x80, end}, {0x90, end}, {{0xFB, 4}, {0x80, 2}}, {{-112, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Editing this cached record changes the gear of the spawned soldier numbered 7, as the
        // expectations show.
        mt::game::SeRecord* rec = m::npcSeLoad(6);
        ASSERT_NE(rec, nullptr);
        for (size_t k = 0; k < 8; ++k) {
            rec->weapons[k] = int8_t(c.weapons[k]);
            rec->items[k] = int8_t(c.items[k]);
        }
        mt::game::MtmTeam r = record(1, 2, {7});
        Team* t = spawn(r);
        EXPECT_EQ(weapons(t->members[0]), c.gotWeapons);
        EXPECT_EQ(items(t->members[0]), c.gotItems);
    }
}

TEST_F(Population, SoldiersWithoutARecordGetTheDefaultGear) {
    populate(mission());
    // Once putFiles has run and the cache is cleared, soldier 4 loads no record. The spawn then
    // logs a "[warn] mission: " line and falls back to the default weapons and item.
    putFiles(std::nullopt, std::nullopt, {3});
    m::npcSeCacheClear();
    mt::game::MtmTeam r = record(1, 2, {4});
    testing::internal::CaptureStderr();
    Team* t = spawn(r);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("[warn] mission: "), std::string::npos);
    const Unit* u = t->members[0];
    EXPECT_EQ(u->record, nullptr);
    EXPECT_EQ(weapons(u), (Pairs{{0, 0}, {26, 8}}));
    EXPECT_EQ(items(u), (Pairs{{5, 1}}));
}

TEST_F(Population, PosturesHidingAndTheFriendlyMarker) {
    populate(mission());
    s().difficulty[5] = 1;
    const struct {
        int side, order;
        TeamType kind;
        int minPosture, maxPosture;
        bool hidden, friendly;
    } cases[] = {
        {1, 0x0003, TeamType::VC, 1, 2, true, false},  {2, 0x2001, TeamType::NVA, 0, 1, false, false},
        {0, 0, TeamType::Civilian, 0, 1, false, false}, {3, 0, TeamType::Friendly, 0, 0, false, true},
        {7, 0, TeamType::VC, 0, 1, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.side << " order " << c.order);
        mt::game::MtmTeam r = record(c.side, 9);
        r.order = int16_t(c.order);
        // Heading 90 becomes body heading 720, which is 90 * 8, on the first member only. The rest
        // face 0.
        r.heading = 90;
        Team* t = spawn(r);
        EXPECT_EQ(t->kind, c.kind);
        EXPECT_EQ(t->members[0]->body->heading, 720) << "the first member faces the record's heading";
        EXPECT_EQ(t->members[1]->body->heading, 0);
        for (int k = 0; k < m::teamMemberCount(t); ++k) {
            const Unit* u = t->members[size_t(k)];
            EXPECT_GE(u->mover->posture, c.minPosture);
            EXPECT_LE(u->mover->posture, c.maxPosture);
            EXPECT_EQ((u->body->flags & mt::game::kObjShown) == 0, c.hidden);
            // Only the friendly team's members are marked captive.
            EXPECT_EQ(u->mind->captive, c.friendly ? 1 : 0);
        }
    }
}

// The craft each insertion and extraction brings, in slot order, and which slots the mission names.
TEST_F(Population, CraftOfEachInsertionAndExtraction) {
    using T = TeamType;
    const struct {
        const char* name;
        int in, out, support1, support2;
        std::vector<T> kinds;
        int insertion, pickup, emergency, fireSupport, secondSupport, extractionKind;
    } cases[] = {
        {"helicopter both ways", 8, 8, 0, 0, {T::Squad, T::Helo, T::VC}, 1, 1, 1, 1, 255, 2},
        {"boat both ways", 1, 1, 0, 0, {T::Squad, T::Boat, T::Helo, T::VC}, 1, 1, 2, 2, 255, 1},
        {"in by air, out by boat, second support", 8, 1, 0, 2, {T::Squad, T::Helo, T::Boat, T::Boat, T::VC}, 1, 2, 1,
         1, 3, 1},
        {"in by air, out by boat, first support", 8, 1, 1, 2, {T::Squad, T::Helo, T::Boat, T::Aircraft, T::VC}, 1, 2,
         1, 3, 255, 1},
        {"one craft, both supports", 8, 8, 1, 2, {T::Squad, T::Helo, T::Aircraft, T::Boat, T::VC}, 1, 1, 1, 2, 3, 2},
        // No file the load takes holds them: they are the state's.
        {"unknown methods", 9, 9, 0, 0, {T::Squad, T::Helo, T::VC}, 255, 255, 1, 1, 255, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m::resetMission();
        fx::MciFixture mci = mission();
        // The callback edits the loaded state, and the craft, slots and extraction kind all follow
        // those edits.
        populate(mci, {}, [&](m::MissionState& loaded) {
            loaded.insertionMethod = int16_t(c.in);
            loaded.extractionMethod = int16_t(c.out);
            loaded.supportCraft1 = int16_t(c.support1);
            loaded.supportCraft2 = int16_t(c.support2);
        });
        EXPECT_EQ(extractionKind, c.extractionKind);
        EXPECT_EQ(kinds(), c.kinds);
        EXPECT_EQ(s().insertionTeam, c.insertion);
        EXPECT_EQ(s().pickupTeam, c.pickup);
        EXPECT_EQ(s().emergencyTeam, c.emergency);
        EXPECT_EQ(s().fireSupportTeam, c.fireSupport);
        EXPECT_EQ(s().secondSupportTeam, c.secondSupport);
        EXPECT_EQ(s().extractionKind, c.extractionKind);
        // The first file team's slot is the one after the craft, which is the size of the kinds
        // list minus one.
        EXPECT_EQ(s().firstMtmTeam, int(c.kinds.size()) - 1);
        EXPECT_EQ(s().calledCraftTeam, 255);
    }
}

// A mission is refused when its world and what its build adds would not
// fit the game's object block (the original stopped with "Not enough
// memory." while building it): the count from the files is the build's,
// node for node and byte for byte, whatever craft and teams the files
// name, the difficulty's thinning of the teams and the enhanced rules'
// Phantoms; objects of 18 bytes counted as such.
TEST_F(Population, TheObjectBlockItTakesIsCountedFromItsFiles) {
    using Team = fx::MtmTeamFixture;
    // The entry is a box model of one unit with grid, no orientation and shown flags. It gives the
    // world's obstacles objects of 18 bytes.
    const int small = w->boxEntry("SMALL", 1, mt::game::kObjGrid | mt::game::kObjNoOrient | mt::game::kObjShown);
    const std::vector<fx::WorldRec> obstacles = fx::obstacleRecords(*w, kRow, kRow);
    const struct {
        const char* name;
        int in, out, support1, support2;
        std::vector<Team> teams;
        int16_t teamCount;
        int16_t fullTeams;  // difficulty option 5
        bool phantoms;
        bool smallObjects;  // a world of 18-byte objects
    } cases[] = {
        {"helicopter both ways", 8, 8, 0, 0, {}, 0, 1, false, false},
        {"boat both ways: the emergency pair", 1, 1, 0, 0, {}, 0, 1, false, false},
        {"in by air, out by boat, second support", 8, 1, 0, 2, {}, 0, 1, false, false},
        {"in by boat, out by another, aircraft", 1, 4, 1, 8, {}, 0, 1, false, false},
        {"one boat, helicopters in support", 2, 2, 8, 1, {}, 0, 1, false, false},
        // Support craft 1 beside the craft that does both ways, then support
        // craft 2, and the emergency pair for want of a helicopter.
        {"one boat both ways, aircraft and boats in support", 1, 1, 1, 2, {}, 0, 1, false, false},
        {"teams at the difficulty that keeps them full", 8, 8, 0, 0,
         {{.side = 1, .memberCount = 11}, {.side = 2, .memberCount = 3}, {.side = 0, .memberCount = 1}}, 3, 1,
         false, false},
        {"the same teams thinned", 8, 8, 0, 0,
         {{.side = 1, .memberCount = 11}, {.side = 2, .memberCount = 3}, {.side = 0, .memberCount = 1}}, 3, 0,
         false, false},
        {"teams the control file does not name", 8, 8, 0, 0,
         {{.side = 1, .memberCount = 5}, {.side = 2, .memberCount = 9}}, 1, 1, false, false},
        {"the Phantom flight", 1, 8, 1, 0, {{.side = 3, .memberCount = 4}}, 1, 1, true, false},
        {"a world of small objects", 8, 8, 0, 0, {}, 0, 1, false, true},
    };
    // The preset and the modern-gameplay setting are saved here because the cases change them.
    // Both are put back after the loop so that later tests see the originals.
    const mt::Preset preset = mt::settings().preset;
    const bool modern = mt::settings().modern_gameplay;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m::resetMission();
        s().difficulty[5] = c.fullTeams;
        // Only the Phantom case runs with the enhanced preset and modern gameplay. Every other
        // case runs with the original preset.
        mt::settings().preset = c.phantoms ? mt::Preset::Enhanced : mt::Preset::Original;
        mt::settings().modern_gameplay = c.phantoms;
        // The obstacle records are copied for each case, so the small-object remodel does not
        // carry into later cases.
        std::vector<fx::WorldRec> world = obstacles;
        if (c.smallObjects)
            for (fx::WorldRec& r : world) r.model = uint8_t(small);
        useWorld(world);
        fx::MciFixture mci = mission();
        mci.insertionMethod = int16_t(c.in);
        mci.extractionMethod = int16_t(c.out);
        mci.support1 = int16_t(c.support1);
        mci.support2 = int16_t(c.support2);
        mci.teamCount = c.teamCount;
        populate(mci, c.teams);

        // The world records parsed back from the written world file plus msnObjectUse over the
        // decoded mission and team files must equal the objects and arena bytes populate actually
        // took, counted from kArenaFirstOffset.
        mt::render::BlockUse counted = mt::render::worldBlockUse(mt::render::parseWorldRecords(w->worldBytes(0), "W"));
        counted += m::msnObjectUse(mt::game::decodeMciFile(fx::mciFile(mci)),
                                   mt::game::decodeMtmFile(fx::mtmFile(c.teams)), s().difficulty);
        EXPECT_EQ(counted.nodes, mt::render::objCount());
        EXPECT_EQ(mt::render::kArenaFirstOffset + counted.bytes, mt::render::arenaNextOffset());
    }
    mt::settings().preset = preset;
    mt::settings().modern_gameplay = modern;
}

TEST_F(Population, ABoatBothWaysWaitsAtTheExtractionPoint) {
    fx::MciFixture mci = mission();
    mci.insertionMethod = mci.extractionMethod = 1;
    populate(mci);
    // With a boat both ways, slot 1 holds a single boat that waits at (4000, 0, 3000) and is also
    // the support boat.
    const Team* boat = s().teams[1];
    ASSERT_EQ(m::teamMemberCount(boat), 1);
    EXPECT_EQ(boat->members[0]->mover->dest, test::du(4000, 0, 3000));
    EXPECT_EQ(s().supportBoatTeam, 1);
}

TEST_F(Population, InsertionCraftPlacement) {
    fx::MciFixture mci = mission();
    mci.extractionMethod = 1;
    populate(mci);
    // The inserting helicopter: low, its destination pushed away from objective 1 on both axes.
    const Unit* heli = s().teams[1]->members[0];
    EXPECT_EQ(heli->body->y, 1536);
    EXPECT_EQ(heli->mover->height, 6);
    // The destination is pushed 691200 off the start on each axis: 3000 * 256 - 691200 = 76800.
    EXPECT_EQ(heli->mover->dest.x, 3000 * 256 - 691200);
    EXPECT_EQ(heli->mover->dest.z, 3000 * 256 - 691200);
    EXPECT_EQ(weapons(heli), (Pairs{{6, 20}, {32, 20}})) << "era 0's craft magazines";
    // The extraction boat: set on its water, then launched along heading 0.
    const Unit* boat = s().teams[2]->members[0];
    // The boat's water is the nearest world object of kind 7 to (5350, 0, 3000).
    const mt::game::WorldObject* water = m::worldObjects()[size_t(m::wldNearestObject(test::du(5350, 0, 3000), 7))];
    EXPECT_EQ(pos(boat).x, water->body->x);
    // The boat starts 46080 along z from its water's centre and keeps the water's x as its
    // destination x.
    EXPECT_EQ(pos(boat).z, water->body->z + 46080);
    EXPECT_EQ(boat->mover->dest.x, water->body->x);
    EXPECT_EQ(boat->mover->heading, 0);
    EXPECT_EQ(boat->model, m::model(m::kBoatModel));
    EXPECT_EQ(weapons(boat), (Pairs{{6, 20}, {9, 20}}));
}

TEST_F(Population, TheInsertionBoatHeadsForItsWater) {
    fx::MciFixture mci = mission();
    mci.insertionMethod = 2;
    mci.extractionMethod = 8;
    populate(mci);
    const Unit* boat = s().teams[1]->members[0];
    Vec3 start = test::du(3000, 0, 3000);
    start.y = boat->body->y;
    // Mover heading and desired heading both equal the bearing from the start to the destination,
    // and the body heading is that bearing times 8.
    const int h = m::geoBearing(&start, &boat->mover->dest);
    EXPECT_EQ(boat->mover->heading, h);
    EXPECT_EQ(boat->mover->desiredHeading, h);
    EXPECT_EQ(boat->body->heading, h * 8);
    // The expected position is the start moved 46080 along the body heading.
    m::posMovePolar(46080, 0, h * 8, start);
    EXPECT_EQ(pos(boat), start);
    EXPECT_EQ(boat->model, m::model(m::kBoatVariantModel));
    EXPECT_EQ(s().pickupTeam, 2) << "the helicopter out";
    EXPECT_EQ(s().supportBoatTeam, 1);
}

TEST_F(Population, EmergencyHelicoptersStartFromTheExtractionPointPushedAway) {
    fx::MciFixture mci = mission();
    mci.insertionMethod = mci.extractionMethod = 1;
    populate(mci);
    const Team* helicopters = s().teams[size_t(s().emergencyTeam)];
    ASSERT_EQ(m::teamMemberCount(helicopters), 2);
    const Vec3 objective1 = test::du(6000, 0, 6000);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        const Unit* u = helicopters->members[size_t(k)];
        Vec3 expected = test::du(4000 + 600 * k, 0, 3000);
        expected.y = u->body->y;
        // Each helicopter starts at the extraction point (4000 + 600k, 3000). It is moved 691200
        // along the bearing to objective 1, times 8 plus 1440 and then wrapped.
        const int heading = m::angleWrap(m::geoBearing(&expected, &objective1) * 8 + 1440);
        m::posMovePolar(691200, 0, heading, expected);
        EXPECT_EQ(pos(u), expected);
        EXPECT_EQ(u->mover->dest, expected) << "the new place is its destination";
        // 691200 is 2700 units. The helicopter ends more than 2400 units further from objective 1
        // than where it started.
        EXPECT_GT(m::geoDistance(expected, objective1) - m::geoDistance(test::du(4000 + 600 * k, 0, 3000), objective1),
                  2400);
    }
    EXPECT_EQ(s().helicopterTeam, s().emergencyTeam);
}

TEST_F(Population, TheHiddenGrenadier) {
    fx::MciFixture mci = mission();
    mci.teamCount = 1;
    populate(mci, {fx::MtmTeamFixture{.side = 2, .memberCount = 3}});
    // The grenadier's team takes the last table slot, right after the single mission team.
    const int slot = m::teamTableCount() - 1;
    const Team* t = s().teams[size_t(slot)];
    EXPECT_EQ(slot, s().firstMtmTeam + 1);
    EXPECT_EQ(t->kind, TeamType::VC);
    ASSERT_NE(t->ai, nullptr);
    EXPECT_EQ(t->ai->orderKind, 3);
    EXPECT_EQ(t->ai->orderFlags, 0x20);
    // The timers are not taken from the mission file. scanTimer is 0 and startTimer is 460800.
    EXPECT_EQ(t->ai->startTimer, 460800);
    EXPECT_EQ(t->ai->scanTimer, 0) << "reset orders, not the mission file's";
    ASSERT_EQ(m::teamMemberCount(t), 1);
    const Unit* u = t->members[0];
    EXPECT_EQ(s().hiddenGrenadier, u);
    // The grenadier stands at (35, 35) * 256, crouched in posture 2, with a mind without flags,
    // and hidden.
    EXPECT_EQ(pos(u).x, 35 * 256);
    EXPECT_EQ(pos(u).z, 35 * 256);
    EXPECT_EQ(u->mover->posture, 2);
    EXPECT_EQ(u->mind->flags, 0);
    EXPECT_EQ(u->body->flags & mt::game::kObjShown, 0);
    EXPECT_EQ(weapons(u), (Pairs{{19, 8}, {14, 8}}));
    EXPECT_EQ(s().firstMtmTeam, 2) << "restored after the grenadier";
}

TEST_F(Population, TeamsOfTheFileUpToTheMciCount) {
    fx::MciFixture mci = mission();
    const std::vector<fx::MtmTeamFixture> teams = {{.side = 0, .memberCount = 2}, {.side = 2, .memberCount = 5}};
    // A count above the file's records is a damaged file, which msnLoad refuses.
    for (int count : {0, 1, 2}) {
        SCOPED_TRACE(count);
        m::resetMission();
        mci.teamCount = int16_t(count);
        populate(mci, teams);
        // Each counted team adds one slot (3, 4, 5 for counts 0, 1, 2). At count 1 the second
        // record of the file is not spawned.
        EXPECT_EQ(m::teamTableCount(), 3 + count);
    }
}

TEST_F(Population, PushBackAndFaceTheObjective) {
    populate(mission());
    Unit* u = s().teams[0]->members[1];
    const Vec3 objective1 = test::du(6000, 0, 6000);
    const Vec3 before = pos(u);
    // Pushing back moves the unit about 100 units further from objective 1 at (6000, 6000),
    // allowing 10 units of rounding, and makes the new place its destination.
    m::entUnitPushBackFromObjective(u, 100);
    EXPECT_EQ(u->mover->dest, pos(u));
    EXPECT_NEAR(m::geoDistance(pos(u), objective1) - m::geoDistance(before, objective1), 100, 10);
    const Vec3 now = pos(u);
    // Facing the objective returns the bearing to it times 8. A null unit gives 0, and pushing a
    // null unit returns without effect.
    EXPECT_EQ(m::entUnitFaceObjective(u), m::geoBearing(&now, &objective1) * 8);
    EXPECT_EQ(m::entUnitFaceObjective(nullptr), 0);
    m::entUnitPushBackFromObjective(nullptr, 5);
}

}  // namespace
