// One synthetic mission from its files to the campaign and the camp: built
// whole, split and rejoined, extracted by map keys, tallied and published,
// then the base camp after the extraction and before the next insertion.
// The expected state is written from the fixture's inputs.
#include <gtest/gtest.h>

#include <vector>

#include "campaign/campaign.h"
#include "campaign/tables.h"
#include "fixtures/campaign_tables.h"
#include "fixtures/map_order_texts.h"
#include "mission/world/build.h"
#include "mission/world/camp.h"
#include "mission/world/campaign_link.h"
#include "mission/world/entity.h"
#include "mission/world/orders.h"
#include "mission_dump.h"
#include "scene_rig.h"

namespace m = mt::game::mission;
namespace c = mt::game::campaign;
using mt::game::TeamType;
using mt::game::Unit;

namespace {

constexpr int kHut = 7;        // the obstacle world's type-10 object, at (8000, 1000)
constexpr int kCampMark = 2;   // its type-5 object, at (3000, 1000)
constexpr int kMissingVc = 20;  // character 20 ("VC21") has no file

// The mission (world 0, the obstacle world): by helicopter in and out,
// demolish the hut, beat the VC patrol, reach the camp mark; a VC patrol
// with a route and a delayed NVA soldier whose file is missing. The camp
// is world 3, another obstacle world.
class MissionCourse : public test::SceneTest {
   protected:
    void SetUp() override {
        SceneTest::SetUp();
        fx::putMapOrderTexts(w->exe);
        fx::putCampaignTables(w->exe, fx::campaignTables());
        setCampWorld(3);
        c::campaignState() = c::CampaignState{};
        c::tablesReset();

        mci.world = 0;
        mci.insertionMethod = 8;
        mci.extractionMethod = 8;
        mci.objectives[0] = {.kind = 3, .pos = {8000 * kDu, 0, 1000 * kDu}, .targetTeam = -1, .targetStructure = kHut};
        mci.objectives[1] = {.kind = 2, .pos = {6000 * kDu, 0, 6000 * kDu}, .targetTeam = 0, .targetStructure = -1};
        mci.objectives[2] = {.kind = 1, .pos = {3000 * kDu, 0, 1000 * kDu}, .targetTeam = -1,
                             .targetStructure = kCampMark};
        mci.teamCount = 2;
        fx::MtmTeamFixture patrol{.side = 1, .pos = {6000 * kDu, 0, 6000 * kDu}, .memberCount = 3};
        patrol.soldiers = {2, 3};
        patrol.formation = 1;
        patrol.order = 1;
        patrol.heading = 90;
        patrol.waypoints[0] = {6500 * kDu, 0, 6000 * kDu};
        patrol.waypoints[1] = {7000 * kDu, 0, 6500 * kDu};
        fx::MtmTeamFixture nva{.side = 2, .pos = {9000 * kDu, 0, 9000 * kDu}, .memberCount = 2};
        nva.soldiers = {22};
        nva.order = 3;
        nva.delay = 2;
        nva.heading = 180;
        mtm = {patrol, nva};
        missingCharacters = {kMissingVc};
        installFiles({{0, fx::obstacleRecords(*w, kRow, kRow)}, {3, fx::obstacleRecords(*w, kRow, kRow)}});
    }
    void TearDown() override {
        c::campaignState() = c::CampaignState{};
        c::tablesReset();
        SceneTest::TearDown();
    }

    static void seedHeard() {
        auto& r = mt::engine::rng();
        r.words = {};
        r.words[0] = 50;  // a craft's call is heard
        r.i = 0;
        r.j = 15;
    }
};

// Positions in world units: the insertion point (3000, 3000) distance units
// is 768000; the helicopter brings the squad in at height 1536; the
// patrol's heading of 90 degrees is 720; the grenadier waits at (35, 35).
constexpr const char* kBuiltMission =
    "objective 3 team -1 structure 7\n"
    "objective 2 team 0 structure -1\n"
    "objective 1 team -1 structure 2\n"
    "teams 5 first-mtm 2 insertion 1 pickup 1 emergency 1 helicopter 1 aircraft 255 fire-support 1 "
    "second-support 255 support-boat 255 called 255 extraction-kind 2 splits 0\n"
    "team 0 MORV fire 2 order -1 ai 0\n"
    "  768000,0,768000 h0 'Last1' w 1:4 9:2\n"
    "  768000,0,768000 h0 'Last2' w 2:5 9:2\n"
    "  768000,0,768000 h0 'Last3' w 3:6 9:2\n"
    "  768000,0,768000 h0 'Last4' w 4:7 9:2\n"
    "team 1 Helo fire 2 order 4 ai 0\n"
    "  768000,1536,768000 h0 '' w 6:22 32:22\n"
    "team 2 VC fire 2 order 0 ai 1\n"
    "  1536000,0,1536000 h720 'Last101' w 14:4 15:2 16:2 17:2\n"
    "  1536000,0,1536000 h0 'Last102' w 15:4 16:2 17:2 18:2\n"
    "team 3 NVA fire 2 order 0 ai 3\n"
    "  2304000,0,2304000 h1440 hidden '' w 0:0 26:8\n"
    "team 4 VC fire 2 order 0 ai 3\n"
    "  8960,0,8960 h0 hidden 'Last100' w 19:8 14:8\n"
    "map squad 2048000,0,256000 craft 768000,0,768000 extraction 1024000,0,768000 split 2048000,0,256000 "
    "2048000,0,256000\n"
    "flags special 0 demolition 1 team 1\n";

TEST_F(MissionCourse, TheBuiltMissionIsWhatItsFilesSay) {
    ASSERT_TRUE(m::simBuildWorld(setup()));
    EXPECT_EQ(test::dumpMission(), kBuiltMission);
}

TEST_F(MissionCourse, TwoBuildsFromOneSeedAreAlike) {
    const mt::engine::Rng seed = mt::engine::rng();
    ASSERT_TRUE(m::simBuildWorld(setup()));
    const std::string first = test::dumpMission(true);
    mt::engine::rng() = seed;
    ASSERT_TRUE(m::simBuildWorld(setup()));
    EXPECT_EQ(test::dumpMission(true), first);
}

TEST_F(MissionCourse, FromTheMissionToTheCampaignAndTheCamp) {
    ASSERT_TRUE(m::simBuildWorld(setup()));
    auto& s = st();

    // Split and rejoin.
    ASSERT_EQ(m::entGroupSplit(0), 5);
    EXPECT_EQ(m::teamMemberCount(team(0)), 2);
    EXPECT_EQ(m::teamMemberCount(team(5)), 2);
    m::entTeamRejoin();
    EXPECT_EQ(s.teamCount, 5);
    EXPECT_EQ(s.splitCount, 0);
    EXPECT_EQ(m::unitName(team(0)->members[3]), "Last4");

    // The helicopter called to a point on the map.
    s.clock = 1000;
    s.selectedTeam = 1;
    m::mapSetWaypoint(1100000, 800000);
    seedHeard();
    EXPECT_EQ(m::mapOrderKey('e'), 27);
    EXPECT_EQ(s.calledCraftTeam, 1);
    EXPECT_EQ(team(1)->order, 2);
    EXPECT_EQ(s.map.extraction, (mt::game::Vec3{1100000, 0, 800000}));
    EXPECT_EQ(leaderOf(1)->mover->dest, s.map.extraction);

    // Two of the squad dead, one bleeding, one of the patrol dead, the hut down.
    for (Unit* u : team(0)->members) {
        if (!u) break;
        u->status->wounds = 0;
        u->status->bleeding = 0;
    }
    team(0)->members[2]->status->wounds = mt::game::kWoundDead;
    team(0)->members[3]->status->wounds = mt::game::kWoundDead;
    team(0)->members[1]->status->bleeding = 1;
    team(2)->members[0]->status->wounds |= mt::game::kWoundDead;
    m::worldObjects()[kHut]->strength = 0;
    EXPECT_EQ(m::msnTallyCasualties(), int(TeamType::Helo));
    m::publishMissionResults();
    const c::MissionResult& r = c::result();
    EXPECT_EQ(r.enemyKilled, 1);
    EXPECT_EQ(r.squadKilled, 2);
    EXPECT_EQ(r.squadWounded, 1);
    EXPECT_EQ(r.extractionKind, 2);
    EXPECT_EQ(r.objective1Done, 1);
    EXPECT_EQ(r.objective2Done, 0);  // one of two is not beyond two in three
    EXPECT_EQ(r.objective3Done, 0);
    EXPECT_EQ(c::stats().memberCount, 4);
    EXPECT_EQ(roster.lookup()(3)->flags & 8, 8);
    EXPECT_EQ(roster.lookup()(4)->flags & 8, 8);
    EXPECT_EQ(roster.lookup()(2)->flags, 0);
    EXPECT_EQ(s.score, c::stats().points);

    // The camp after the extraction: the helicopter on its pad, two soldiers
    // short, the leader 30 distance units from the pad toward the camp mark.
    ASSERT_TRUE(m::campLoadScene(setup(), kSceneNumber));
    EXPECT_EQ(st().tally.squadKilled, 2);
    EXPECT_EQ(st().calledCraftTeam, 1);
    EXPECT_EQ(st().teamCount, 2);
    EXPECT_EQ(leaderOf(1)->body->y, 76800);
    m::campPlaceAfterExtraction();
    EXPECT_EQ(leaderOf(1)->body->x, 11000 * kDu);
    EXPECT_EQ(leaderOf(1)->body->z, 1000 * kDu);
    EXPECT_EQ(team(1)->order, 0);
    EXPECT_TRUE(shownBody(team(0)->members[0]));
    EXPECT_TRUE(shownBody(team(0)->members[1]));
    EXPECT_FALSE(shownBody(team(0)->members[2]));
    EXPECT_FALSE(shownBody(team(0)->members[3]));
    EXPECT_NEAR(leaderOf(0)->body->x, 11000 * kDu - 7680, 1);
    EXPECT_NEAR(leaderOf(0)->body->z, 1000 * kDu, 1);

    // The camp before the next insertion: the leader from the camp mark 60
    // distance units toward the landed helicopter.
    ASSERT_TRUE(m::campLoadScene(setup(), kSceneNumber));
    m::campPlaceAtInsertion();
    EXPECT_EQ(st().pickupTeam, 1);
    EXPECT_EQ(team(1)->order, 2);
    EXPECT_NEAR(leaderOf(0)->body->x, 3000 * kDu + 15360, 1);
    EXPECT_NEAR(leaderOf(0)->body->z, 1000 * kDu, 1);
    EXPECT_EQ(leaderOf(0)->mover->moveMode, 1);
}

}  // namespace
