// Front-end scenes: the mission's own world, and the base camp with the
// squad and every craft standing, arranged for the insertion and after the
// extraction.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "mission/world/camp.h"
#include "mission/world/campaign_link.h"
#include "render/model.h"
#include "render/world.h"
#include "render/world_file.h"
#include "scene_rig.h"

namespace m = mt::game::mission;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;

namespace {

constexpr int kCampScene = test::SceneTest::kSceneNumber;

// The obstacle world (types 0, 1, 5, ... 14, 15, 17 at (1000 + 1000 i, 1000))
// as the camp (world 0), a mission on it by helicopter in and by boat out
// with aircraft in support.
class CampScene : public test::SceneTest {
   protected:
    void SetUp() override {
        SceneTest::SetUp();
        setCampWorld(0);
        mci.world = 0;
        mci.insertionMethod = 8;
        mci.extractionMethod = 1;
        mci.support1 = 1;
        camp = fx::obstacleRecords(*w, kRow, kRow);
    }
    void installFiles(bool withMission = true) { SceneTest::installFiles({{0, camp}}, withMission); }

    std::vector<fx::WorldRec> camp;
};

TEST_F(CampScene, EveryCraftStandsUntilAPlacementLandsOne) {
    installFiles();
    st().tally.squadKilled = 2;
    st().calledCraftTeam = 2;
    ASSERT_TRUE(m::campLoadScene(setup(), kCampScene));
    // The mission just played is remembered.
    EXPECT_EQ(st().tally.squadKilled, 2);
    EXPECT_EQ(st().calledCraftTeam, 2);
    EXPECT_EQ(st().loadedWorld, 0);

    ASSERT_EQ(st().teamCount, 4);
    EXPECT_EQ(team(0)->kind, TeamType::Squad);
    EXPECT_EQ(team(0)->fireOrder, 1);
    ASSERT_EQ(m::teamMemberCount(team(0)), 4);
    // The squad stands 30 distance units beyond the camp's first object.
    EXPECT_EQ(leaderOf(0)->body->x, 1000 * kDu);
    EXPECT_EQ(leaderOf(0)->body->z, 1030 * kDu);
    EXPECT_EQ(leaderOf(0)->roster, roster.lookup()(1));

    EXPECT_EQ(st().insertionTeam, 1);
    EXPECT_EQ(team(1)->kind, TeamType::Helo);
    EXPECT_EQ(st().pickupTeam, 2);
    EXPECT_EQ(team(2)->kind, TeamType::Boat);
    EXPECT_EQ(st().fireSupportTeam, 3);
    EXPECT_EQ(team(3)->kind, TeamType::Aircraft);
    EXPECT_EQ(st().emergencyTeam, 1);
    EXPECT_EQ(st().secondSupportTeam, 255);
    EXPECT_EQ(st().firstMtmTeam, 255);
    for (int slot = 1; slot < 4; ++slot) EXPECT_EQ(team(slot)->order, 4) << slot;
    EXPECT_EQ(leaderOf(1)->body->y, 76800);
}

TEST_F(CampScene, WithoutHelicoptersOneStandsByForEmergencies) {
    mci.insertionMethod = 1;
    mci.support1 = 0;
    mci.support2 = 2;
    installFiles();
    ASSERT_TRUE(m::campLoadScene(setup(), kCampScene));
    // Squad, the boat that brings it in and takes it out, support boats, emergency helicopter.
    ASSERT_EQ(st().teamCount, 4);
    EXPECT_EQ(st().insertionTeam, 1);
    EXPECT_EQ(st().pickupTeam, 3);  // the emergency helicopter takes the pick-up over
    EXPECT_EQ(st().secondSupportTeam, 2);
    EXPECT_EQ(team(2)->kind, TeamType::Boat);
    EXPECT_EQ(st().emergencyTeam, 3);
    EXPECT_EQ(team(3)->kind, TeamType::Helo);
    EXPECT_EQ(st().fireSupportTeam, 3);
    for (int slot = 1; slot < 4; ++slot) EXPECT_EQ(team(slot)->order, 4) << slot;
    EXPECT_EQ(leaderOf(3)->body->y, 76800);
}

TEST_F(CampScene, ACampWithoutObjectsPutsTheSquadAtTheOrigin) {
    camp.clear();
    installFiles();
    ASSERT_TRUE(m::campLoadScene(setup(), kCampScene));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(team(0)->members[size_t(k)]->body->x, 0) << k;
        EXPECT_EQ(team(0)->members[size_t(k)]->body->z, 0) << k;
    }
}

TEST_F(CampScene, TheInsertionCraftLandsAndTheSquadWalksTowardIt) {
    installFiles();
    ASSERT_TRUE(m::campLoadScene(setup(), kCampScene));
    m::campPlaceAtInsertion();
    EXPECT_EQ(st().pickupTeam, 1);
    const Unit* pilot = leaderOf(1);
    // The helicopter on its pad (type 15, the 11th object).
    EXPECT_EQ(pilot->body->x, 11000 * kDu);
    EXPECT_EQ(pilot->body->z, 1000 * kDu);
    EXPECT_EQ(team(1)->order, 2);
    // The leader from the camp mark (type 5, the 3rd object) 60 distance units toward the craft.
    const Unit* me = leaderOf(0);
    EXPECT_NEAR(me->body->x, 3000 * kDu + 15360, 1);
    EXPECT_NEAR(me->body->z, 1000 * kDu, 1);
    EXPECT_EQ(me->mover->heading, 270);  // bearings turn from +z through -x
    EXPECT_EQ(me->mover->desiredHeading, 270);
    EXPECT_EQ(me->body->heading, 2160);
    EXPECT_EQ(me->mover->moveMode, 1);
}

TEST_F(CampScene, AfterTheExtractionTheDeadStayHidden) {
    installFiles();
    st().tally.squadKilled = 2;
    st().calledCraftTeam = 2;
    ASSERT_TRUE(m::campLoadScene(setup(), kCampScene));
    m::campPlaceAfterExtraction();
    EXPECT_EQ(st().pickupTeam, 2);
    EXPECT_EQ(team(2)->order, 0);
    EXPECT_EQ(leaderOf(2)->mover->moveMode, 0);
    const std::vector<bool> shown = {shownBody(team(0)->members[0]), shownBody(team(0)->members[1]),
                                     shownBody(team(0)->members[2]), shownBody(team(0)->members[3])};
    EXPECT_EQ(shown, (std::vector<bool>{true, true, false, false}));
    // The leader from the boat landing (type 14, the 10th object) 30 distance
    // units toward the camp mark, due west.
    const Unit* me = leaderOf(0);
    EXPECT_NEAR(me->body->x, 10000 * kDu - 7680, 1);
    EXPECT_NEAR(me->body->z, 1000 * kDu, 1);
    EXPECT_EQ(me->mover->heading, 90);
    EXPECT_EQ(me->mover->moveMode, 1);
}

TEST_F(CampScene, ExtractionScenesHideOnlyTheSoldiersThereAre) {
    installFiles();
    st().tally.squadKilled = 9;
    ASSERT_TRUE(m::campLoadScene(setup(), kCampScene));
    team(0)->members[3] = nullptr;
    team(0)->members[2] = nullptr;
    m::campPlaceAfterExtraction();
    EXPECT_EQ(st().calledCraftTeam, 2);  // the pick-up craft, as none was called
    EXPECT_FALSE(shownBody(team(0)->members[0]));
    EXPECT_FALSE(shownBody(team(0)->members[1]));
}

TEST_F(CampScene, PlacementsWithoutCraftOrSquadDoNothing) {
    installFiles();
    ASSERT_TRUE(m::campLoadScene(setup(), kCampScene));
    const mt::game::Obj3D before = *leaderOf(0)->body;
    st().insertionTeam = 7;
    m::campPlaceAtInsertion();
    st().calledCraftTeam = 9;
    m::campPlaceAfterExtraction();
    EXPECT_EQ(leaderOf(0)->body->x, before.x);
    EXPECT_EQ(leaderOf(0)->body->z, before.z);
    st().teams[0]->members[0] = nullptr;
    st().insertionTeam = 1;
    m::campPlaceAtInsertion();
    EXPECT_EQ(team(1)->order, 4);
}

// Whatever a camp world's file holds, its scene fits the game's object
// block (which ends the game with "Not enough memory." when full): 524 of
// its objects, the spares, the effect pools, the squad and the most craft a
// mission names take 814 of the 816 nodes of 24 bytes it holds. The most
// craft: one boat both ways, both support craft (the first of them spawned
// early, beside the craft that does both ways), none of them helicopters,
// and the emergency helicopter for want of one.
TEST_F(CampScene, TheFullestCampFitsTheObjectBlock) {
    std::vector<fx::WorldRec> crowded = camp;
    crowded.resize(600, camp[0]);
    setCampWorld(1);
    const auto nodesOf = [&](int16_t in, int16_t out, int16_t support1, int16_t support2) {
        mci.insertionMethod = in;
        mci.extractionMethod = out;
        mci.support1 = support1;
        mci.support2 = support2;
        SceneTest::installFiles({{0, camp}, {1, crowded}});
        EXPECT_EQ(test::fatalOf([&] { EXPECT_TRUE(m::campLoadScene(setup(), kCampScene)); }), "");
        EXPECT_EQ(st().loadedWorld, 1);
        return mt::render::objCount();
    };
    const struct {
        const char* name;
        int16_t in, out, support1, support2;
        int nodes;
    } cases[] = {
        {"in by boat, out by another, aircraft in support", 1, 4, 1, 0, 813},
        {"one boat both ways, aircraft and boats in support", 1, 1, 1, 2, 814},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nodesOf(c.in, c.out, c.support1, c.support2), c.nodes);
    }
    // No other craft a mission may name take more: boats 1, 2 and 4 are one
    // craft each, and any support type two (a pair of boats as many as the
    // aircraft); only a helicopter among them spares the emergency one.
    int most = 0;
    for (int16_t in : {1, 4, 8})
        for (int16_t out : {1, 4, 8})
            for (int16_t support1 : {0, 1, 8})
                for (int16_t support2 : {0, 1, 8}) {
                    SCOPED_TRACE(testing::Message() << in << " " << out << " " << support1 << " " << support2);
                    most = std::max(most, nodesOf(in, out, support1, support2));
                }
    EXPECT_EQ(most, 814);
}

// A camp world the game cannot show whole is shown as the original showed
// it, and told: the same warnings as the mission's world and the viewers'.
TEST_F(CampScene, ADamagedCampWorldIsWarnedOfAndShown) {
    installFiles();  // the model table, whose length the warning names
    const std::string damaged = "[warn] wld_load: HILL.w in MISSION.LIB is damaged: ";
    std::vector<fx::WorldRec> pastTable = camp;
    pastTable[2].model = 255;
    const size_t last = camp.size() - 1, cutAt = camp.size() * 18 - 5;
    std::vector<uint8_t> cut = fx::worldFile(camp);
    cut.resize(cutAt);
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        std::string warning;
        int objects;
    } cases[] = {
        {"whole", fx::worldFile(camp), "", int(camp.size())},
        {"an object of a model past the table", fx::worldFile(pastTable),
         damaged + "object 2's model 255 is past the model table's " + std::to_string(mt::render::modelTableLength()) +
             "\n",
         int(camp.size())},
        {"cut inside its last object", cut,
         damaged + std::to_string(cutAt) + " bytes, cut at byte " + std::to_string(cutAt) + " inside object " +
             std::to_string(last) + " (bytes " + std::to_string(last * 18) + ".." + std::to_string(last * 18 + 17) +
             "); the part of object " + std::to_string(last) + " is left out\n",
         int(last)},
    };
    setCampWorld(1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        w->setWorldBytes(1, c.file);
        installFiles();
        testing::internal::CaptureStderr();
        const bool loaded = m::campLoadScene(setup(), kCampScene);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.warning);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(st().loadedWorld, 1);
        EXPECT_EQ(mt::render::worldFileObjectCount(), c.objects);
        EXPECT_EQ(st().teamCount, 4);
    }
}

TEST_F(CampScene, MissingFilesFailTheScene) {
    installFiles(false);
    EXPECT_FALSE(m::campLoadScene(setup(), kCampScene));
    EXPECT_FALSE(m::simBuildWorld(setup()));
    installFiles();
    EXPECT_FALSE(m::campLoadScene(setup(), kCampScene + 1));  // world 1 has no file
    EXPECT_FALSE(m::campLoadScene(setup(), 0x7000));          // beyond the image
}

TEST_F(CampScene, TheMissionsOwnWorldIsBuiltWhole) {
    mci.objectives[0].kind = 3;
    mci.objectives[0].targetStructure = 0;
    installFiles();
    ASSERT_TRUE(m::simBuildWorld(setup()));
    EXPECT_EQ(st().loadedWorld, 0);
    // The squad at the insertion point, its craft, the map points and the specials.
    EXPECT_EQ(leaderOf(0)->body->x, 3000 * kDu);
    EXPECT_EQ(team(st().insertionTeam)->kind, TeamType::Helo);
    EXPECT_EQ(st().map.squadWaypoint, st().objectives[0].pos);
    EXPECT_EQ(st().demolitionObjective, 1);

    mci.world = 1;  // no file for it
    installFiles();
    EXPECT_FALSE(m::simBuildWorld(setup()));
}

}  // namespace
