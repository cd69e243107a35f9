// The world hooks on the synthetic Game folder's mission, opened the way the
// game opens it: the briefing's and the debrief's world is built, placed
// for the map view, drawn into its rectangle only, and freed by its leave
// hook; without the renderer's data nothing is built and the views are black.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "campaign/campaign.h"
#include "campaign/game_state.h"
#include "campaign/loadout.h"
#include "campaign/roster.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "front/hooks.h"
#include "mission/loop/loop_state.h"
#include "mission/loop/view.h"
#include "mission/world/build.h"
#include "mission/world/entity.h"
#include "mission/world/exedata.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "platform/files/exeimage.h"
#include "platform/files/gamefs.h"
#include "platform/files/krlib.h"
#include "platform/gfx/gfx.h"
#include "platform/rng.h"
#include "platform/ticker.h"
#include "render/model_store.h"
#include "render/sky.h"

namespace {

namespace g = mt::game;
namespace h = mt::game::front::hooks;
namespace m = mt::game::mission;
namespace lp = mt::game::mission::loop;

class FrontHooks : public testing::Test {
   protected:
    void SetUp() override {
        savedRng_ = mt::engine::rng();
        // The map views wait for the frame's ticks, which no clock gives
        // here: a test before that made the system object would have them
        // wait for ever.
        savedFrameLimit_ = mt::engine::ticker().frameLimit;
        mt::engine::ticker().frameLimit = false;
        fx::SyntheticGame().writeTo(dir_.path());
        savedRoot_ = mt::gameFS().root();
        mt::gameFS().setRoot(dir_.str());
        ASSERT_TRUE(mt::exe().load("mt.exe"));
        ASSERT_EQ(fx::SyntheticGame::openLibraries(), "");
        m::gd() = {};
        m::msgQueueReset();
        mt::gfx().init();
        g::campaign::campaignState() = g::campaign::CampaignState{};
        g::g() = {};
        g::g().mode = g::GameMode::ContinueCampaign;
        g::CampaignHeader& hd = g::campaign::header();
        hd.campaign = 0;
        hd.mission = uint8_t(fx::SyntheticGame::kMission);
        hd.leaderId = 1;
        for (int id = 1; id <= 4; ++id) g::campaign::rosterAdd(id);
        g::campaign::loadoutBuildTeam();
        h::resetForTests();
        forgetRenderer();
    }
    // Models and sky are read once a process: each test reads its own.
    static void forgetRenderer() {
        mt::render::modelStore() = mt::render::ModelStore{};
        mt::render::skyReset();
    }
    void TearDown() override {
        h::briefingWorldLeave();
        m::resetMission();
        forgetRenderer();
        m::setRosterLookup({});
        m::messages() = {};
        g::campaign::campaignState() = g::campaign::CampaignState{};
        mt::resources().clear();
        mt::gameFS().setRoot(savedRoot_);
        m::gd() = {};
        mt::engine::rng() = savedRng_;
        mt::engine::ticker().frameLimit = savedFrameLimit_;
    }

    static h::View mapView() {
        h::View v;
        v.y = 256000;
        v.pitch = -720;
        v.clipX = 76;
        v.clipY = 28;
        v.clipW = 128;
        v.clipH = 112;
        return v;
    }
    // Pixels of the draw page inside and outside the view that are not `c`.
    static std::pair<int, int> changed(const h::View& v, uint8_t c) {
        int in = 0, out = 0;
        mt::Gfx& gx = mt::gfx();
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x) {
                const bool inside = x >= v.clipX && x < v.clipX + v.clipW && y >= v.clipY && y < v.clipY + v.clipH;
                if (gx.pages[gx.drawPage].row(y)[x] != c) (inside ? in : out)++;
            }
        return {in, out};
    }

    fx::TempDir dir_;
    std::string savedRoot_;
    mt::engine::Rng savedRng_;
    bool savedFrameLimit_ = true;
};

TEST_F(FrontHooks, BriefingWorldIsBuiltDrawnInItsViewAndFreed) {
    h::briefingWorldEnter();
    ASSERT_TRUE(h::worldLoaded());
    const g::Unit* leader = lp::viewPointMan();
    ASSERT_TRUE(leader && leader->body);
    EXPECT_EQ(leader->body->x, -768000);  // off the map
    EXPECT_EQ(lp::ls().flyDistance, 192);
    EXPECT_EQ(lp::ls().flyHeading, 1680);
    EXPECT_EQ(mt::render::skyState().skyLevel, 0);
    EXPECT_EQ(mt::render::skyState().groundLevel, 0);

    const h::View v = mapView();
    mt::gfx().clear(18);
    h::drawBriefingView(v);
    const auto [in, out] = changed(v, 18);
    EXPECT_GT(in, v.clipW * v.clipH / 2);
    EXPECT_EQ(out, 0);
    EXPECT_EQ(lp::ls().current, &lp::ls().mapCamera);
    EXPECT_EQ(lp::ls().mapCamera.zoom, 8);

    h::briefingWorldLeave();
    EXPECT_FALSE(h::worldLoaded());
    h::briefingWorldLeave();  // a second leave does nothing
    // Without a world the view is black.
    mt::gfx().clear(18);
    h::drawBriefingView(v);
    EXPECT_EQ(changed(v, 0).first, 0);
    EXPECT_EQ(changed(v, 18).second, 0);
}

TEST_F(FrontHooks, DebriefWorldCentresOnTheLeaderAndHidesHim) {
    h::View v = mapView();
    g::Vec3 leaderPos{1, 2, 3};
    h::debriefWorldEnter(7, v, leaderPos);
    ASSERT_TRUE(h::worldLoaded());
    const g::Unit* leader = lp::viewPointMan();
    ASSERT_TRUE(leader && leader->body);
    EXPECT_NE(leaderPos, (g::Vec3{1, 2, 3}));
    EXPECT_EQ(leader->body->x, -768000);
    EXPECT_EQ(leader->body->z, 307200);
    EXPECT_EQ(v.x, lp::ls().mapCamera.x);
    EXPECT_EQ(v.z, lp::ls().mapCamera.z);
    EXPECT_EQ(lp::viewTeamAt(0)->cameraHeight, 256000);
    mt::gfx().clear(18);
    h::drawDebriefView(v);
    EXPECT_EQ(changed(v, 18).second, 0);
    h::debriefWorldLeave();
    EXPECT_FALSE(h::worldLoaded());
}

TEST_F(FrontHooks, WithoutRendererDataNothingIsBuilt) {
    mt::resources().clear();  // no models, no sky
    h::View v = mapView();
    g::Vec3 leaderPos{1, 2, 3};
    h::briefingWorldEnter();
    EXPECT_FALSE(h::worldLoaded());
    h::debriefWorldEnter(0, v, leaderPos);
    EXPECT_FALSE(h::worldLoaded());
    EXPECT_EQ(leaderPos, (g::Vec3{1, 2, 3}));
    EXPECT_EQ(v.x, 0);
    h::campSceneLoad(3);
    EXPECT_FALSE(h::worldLoaded());
    EXPECT_EQ(lp::ls().sceneRepaintFrames, 0);
    h::campScenePlace(false);
    EXPECT_EQ(lp::ls().sceneRepaintFrames, 0);
    EXPECT_EQ(h::campSceneTick(1234, 192), 1234);
    mt::gfx().clear(18);
    h::drawCampView(v, 1234, 192);
    h::drawDebriefView(v);
    EXPECT_EQ(changed(v, 0).first, 0);
    EXPECT_EQ(changed(v, 18).second, 0);
    h::campSceneLeave();
    EXPECT_FALSE(h::worldLoaded());
}

// The folder's camp world (every area's camp, W28): object 0 the spot at
// (0, 0), a helicopter's landing place at (0, 150) and a boat's at (-200,
// 60), distance units. Mission 0 comes in by boat and goes out by helicopter.
// At the insertion the boat (spawned 300 north of the squad at (0, 30))
// lands on the nearest boat landing and moves on 90 along x; the leader
// steps from the spot 60 toward it. After the extraction the helicopter
// lands on its place, the leader stands on it and steps 30 toward the spot,
// the squad in file behind him, its last man hidden for the one killed.
TEST_F(FrontHooks, TheCampScenesLandTheCraftAndStandTheSquadByThem) {
    const double boatX = -200 + 90, boatZ = 60, toBoat = std::hypot(boatX, boatZ);
    struct Case {
        bool extraction;
        int craftTeam;                 // the insertion boat, the pick-up helicopter
        std::array<int32_t, 2> craft;  // distance units
        std::array<double, 2> leader;
    } const cases[] = {
        {false, 1, {int32_t(boatX), int32_t(boatZ)}, {60 * boatX / toBoat, 60 * boatZ / toBoat}},
        {true, 2, {0, 150}, {0, 120}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.extraction ? "extraction" : "insertion");
        m::ms()->tally.squadKilled = 1;  // the mission before: kept by the scene
        h::campSceneLoad(0);
        ASSERT_TRUE(h::worldLoaded());
        h::campScenePlace(c.extraction);
        const g::Team* craft = m::ms()->teams[size_t(c.craftTeam)];
        ASSERT_TRUE(craft && craft->members[0]);
        EXPECT_EQ(craft->members[0]->body->x, c.craft[0] * 256);
        EXPECT_EQ(craft->members[0]->body->z, c.craft[1] * 256);
        const g::Team* squad = m::ms()->teams[0];
        ASSERT_TRUE(squad && squad->members[3]);
        const g::Unit* leader = squad->members[0];
        EXPECT_NEAR(leader->body->x / 256.0, c.leader[0], 1);
        EXPECT_NEAR(leader->body->z / 256.0, c.leader[1], 1);
        for (int k = 1; k < 4 && c.extraction; ++k) {
            const g::Obj3D* body = squad->members[size_t(k)]->body;
            EXPECT_EQ((body->flags & g::kObjShown) != 0, k < 3) << k;
            if (k < 3) {
                EXPECT_NEAR(body->z, leader->body->z + 12 * 256 * k, 256) << k;
            }
        }
        h::campSceneLeave();
    }
}

}  // namespace
