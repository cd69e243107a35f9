// The hooks a mission needs, as the loop itself installs them: a mission
// played in process through --play-mission, its friendly soldiers drawn
// with their own sets, impact effects drawn over the enhanced scene, and
// every hook of the set-up reached the way the simulation, the renderer and
// the campaign reach it.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "fixtures/mission_files.h"
#include "fixtures/sim_missions.h"
#include "fixtures/sky_files.h"
#include "fixtures/sprite_sets.h"
#include "fixtures/viewer_files.h"
#include "mission/behaviour/services.h"
#include "mission/behaviour/sim_internal.h"
#include "mission/loop/clock.h"
#include "mission/loop/loop_state.h"
#include "mission/loop/mission_run_rig.h"
#include "mission/loop/view.h"
#include "mission/world/anim.h"
#include "mission/world/geo.h"
#include "mission/world/world.h"
#include "platform/gfx/hires_layer.h"
#include "render/billboard_parts.h"
#include "render/impactfx_state.h"
#include "render/r3dhires.h"
#include "render/veg_state.h"

namespace runtest {

namespace {

namespace lp = mt::game::mission::loop;
using mt::game::Team;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::Vec3;

constexpr int kRunMission = fx::SyntheticGame::kQuietMission;
// The remap table of the friendly soldiers' class.
constexpr int kFriendlyTint = 2;

// The folder's quiet mission with a friendly team of two standing 40
// units ahead of the squad, in the first-person view's sight.
void addFriendlyTeam(fx::SyntheticGame& game) {
    fx::MciFixture mci = fx::pickupMission();
    mci.world = fx::kFirstWorld;
    mci.teamCount = 2;
    std::vector<fx::MtmTeamFixture> teams = fx::pickupTeams();
    fx::MtmTeamFixture friendly{.side = 3, .pos = {fx::kPickupStartX * 256, 0, (fx::kPickupStartZ + 40) * 256},
                                .memberCount = 2};
    friendly.soldiers = {1, 2};
    friendly.heading = 180;  // facing the squad
    teams.push_back(friendly);
    fx::KrlibWriter& lib = game.archive(fx::SyntheticGame::kRenderArchive);
    const std::string stem = fx::missionStem(kRunMission);
    lib.remove(stem + ".MCI");
    lib.remove(stem + ".MTM");
    lib.add(stem + ".MCI", fx::mciFile(mci));
    lib.add(stem + ".MTM", fx::mtmFile(teams));
}

Team* teamAt(int slot) { return slot >= 0 && slot < m::kTeamSlots ? m::ms()->teams[size_t(slot)] : nullptr; }
Vec3 bodyAt(const Unit& u) { return {u.body->x, u.body->y, u.body->z}; }

TEST_F(MissionRun, FriendlySoldiersShowTheFriendlySets) {
    addFriendlyTeam(game);
    // Detail 0: one sky colour and one ground colour, none a soldier's.
    mt::game::g().detail = 0;
    // Standing, the friendly soldiers show "d" frame 0, or "u" frame 0
    // without their marker; both through their class's remap.
    const uint8_t friendlySet = fx::remapAt(kFriendlyTint, fx::spriteColour("d", 0));
    const uint8_t ordinarySet = fx::remapAt(kFriendlyTint, fx::spriteColour("u", 0));
    std::array<int, 256> counts{};
    int firstPerson = 0;
    onPresent = [&] {
        if (m::ms()->viewMode != 0 || ++firstPerson < 10) return;
        const mt::Bitmap& page = shown();
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) ++counts[page.row(y)[x]];
        throw mt::QuitRequested{};
    };
    EXPECT_EQ(play(kRunMission, "Esc@mission+0.5,F1@mission+1", 20.0), -1) << out;
    ASSERT_EQ(firstPerson, 10) << out;
    const Team* friends = teamAt(m::ms()->firstMtmTeam + 1);
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->kind, TeamType::Friendly);
    EXPECT_GT(counts[friendlySet], 200);
    EXPECT_EQ(counts[ordinarySet], 0);
}

// The enhanced preset's impact effects are drawn on the 3D layer by the
// renderer's post-draw hook, which the mission's frame installs while it
// renders; without impact effects nothing draws them.
TEST_F(MissionRun, ImpactEffectsAreDrawnOnTheEnhancedLayer) {
    constexpr uint8_t kDot = 250;  // no other colour of this view
    mt::render::setLayerActivator([](int page, int scale, bool fill) {
        return mt::gfx().video().activateLayer(page, scale, fill, 960, 720, true);
    });
    for (const bool impacts : {true, false}) {
        SCOPED_TRACE(impacts);
        mt::settings().preset = mt::Preset::Enhanced;
        mt::settings().render_scale = 0;
        mt::settings().impact_fx = impacts;
        mt::game::g().detail = 0;
        int firstPerson = 0;
        int dots = -1;
        onPresent = [&] {
            if (m::ms()->viewMode != 0) return;
            if (++firstPerson == 5) {
                // A lasting dot 30 units ahead of the point man, at his eyes.
                const Unit& pm = *teamAt(0)->members[0];
                mt::render::impactState().particles[0] = {.x = pm.body->x / 256.0,
                                                          .y = lp::ls().firstPersonCamera.y / 256.0,
                                                          .z = pm.body->z / 256.0 + 30,
                                                          .life = 100000,
                                                          .serial = 1,
                                                          .colour = kDot};
                return;
            }
            if (firstPerson < 7) return;
            const mt::HiResLayer* layer = mt::gfx().video().displayedLayer();
            dots = 0;
            for (int y = 0; layer && y < layer->height; ++y)
                for (int x = 0; x < layer->width; ++x) dots += layer->row(y)[x] == kDot;
            throw mt::QuitRequested{};
        };
        EXPECT_EQ(play(kRunMission, "Esc@mission+0.5,F1@mission+1", 20.0), -1) << out;
        ASSERT_GE(dots, 0) << out;
        EXPECT_EQ(dots > 0, impacts) << dots;
        m::unload();
        mt::engine::sound().shutdown();
    }
}

// Each hook the mission's set-up installs, reached as the game reaches it,
// on the mission the run left loaded.
TEST_F(MissionRun, EveryHookOfTheSetUpReachesTheMission) {
    ASSERT_EQ(play(kRunMission, "Esc@mission+0.5", 6.0), -1) << out;
    m::MissionState& s = *m::ms();
    ASSERT_EQ(s.viewMode, 2) << out;
    lp::LoopState& l = lp::ls();
    Unit* pointMan = teamAt(0)->members[0];
    const Team* vc = teamAt(s.firstMtmTeam);
    ASSERT_TRUE(pointMan && pointMan->body);
    ASSERT_TRUE(vc && vc->kind == TeamType::VC && vc->members[0] && vc->members[0]->body);
    Unit& enemy = *vc->members[0];
    const Vec3 far = bodyAt(enemy);  // 1500 units from the squad
    ASSERT_GT(m::geoDistance(far, bodyAt(*pointMan)), 1200);

    const struct {
        const char* hook;
        std::function<void()> check;
    } hooks[] = {
        {"view mode changed and stored",
         [&] {
             mt::game::Obj3D* marker = m::fxPools().unitMarkers.at(0);
             marker->flags |= mt::game::kObjShown;
             marker->x = 0;
             l.fullRepaint = 0;
             m::simSetViewMode(0);
             EXPECT_EQ(l.current, &l.firstPersonCamera);
             EXPECT_EQ(l.fullRepaint, 2);
             EXPECT_EQ(marker->flags & mt::game::kObjShown, 0);
             EXPECT_EQ(marker->x, 6144000);
             m::simSetViewMode(2);
             EXPECT_EQ(l.current, &l.outsideCamera);
         }},
        {"time compression off",
         [&] {
             m::tcOn();
             s.clock += 5000;  // as compression moves it on
             l.fullRepaint = 0;
             m::tcOff();
             EXPECT_EQ(lp::clkRawTicks(), s.clock);
             EXPECT_EQ(l.fullRepaint, 2);
         }},
        {"vegetation",
         [&] {
             l.outsideCamera.x = far.x;
             l.outsideCamera.z = far.z;
             m::simSetViewMode(2);  // re-scatters around the current camera at once
             EXPECT_EQ(mt::render::vegState().scatterX, far.x);
             EXPECT_EQ(mt::render::vegState().scatterZ, far.z);
         }},
        {"vegetation reset",
         [&] {
             m::simVegetationReset();
             EXPECT_EQ(mt::render::vegState().pool, m::fxPools().vegetation);
             EXPECT_EQ(mt::render::vegState().scatterX, 0);
             EXPECT_TRUE(mt::render::vegState().force);
         }},
        {"ground-effect camera",
         [&] {
             // Ground effects follow the camera, not the point man.
             l.current->x = far.x;
             l.current->z = far.z;
             m::fxUnitGroundFx(&enemy, 0);
             EXPECT_NE(enemy.effect, nullptr);
             l.current->x = pointMan->body->x;
             l.current->z = pointMan->body->z;
             m::fxUnitGroundFx(&enemy, 0);
             EXPECT_EQ(enemy.effect, nullptr);
         }},
        {"flyers' viewer position",
         [&] {
             mt::game::Obj3D flyer;
             flyer.flags = mt::game::kObjShown;
             flyer.x = far.x;
             flyer.y = 20000;
             flyer.z = far.z;
             l.viewerPos = far;
             m::evtUpdateAmbientFlyer(&flyer);
             EXPECT_NE(flyer.flags & mt::game::kObjShown, 0);
             l.viewerPos = bodyAt(*pointMan);
             m::evtUpdateAmbientFlyer(&flyer);
             EXPECT_EQ(flyer.flags & mt::game::kObjShown, 0);
         }},
        {"heading turn",
         [&] {
             l.orbitHeading = 2870;
             m::playerTurn(10);
             EXPECT_EQ(l.orbitHeading, 70);
         }},
        {"renderer callbacks",
         [&] {
             const mt::render::BillboardState& b = mt::render::billboardState();
             ASSERT_TRUE(b.unitLookup && b.animUpdate && b.unitMark && b.friendly);
             EXPECT_EQ(b.unitLookup(pointMan->body), pointMan);
             EXPECT_EQ(b.pointMan, pointMan);  // set by every frame
             EXPECT_EQ(b.effectPainter, &lp::viewPaintEffect);
             EXPECT_EQ(b.animUpdate, &m::sprUpdateAnim);
             EXPECT_FALSE(b.unitMark(&enemy));
             EXPECT_FALSE(b.friendly(&enemy));
             EXPECT_EQ(mt::render::vegState().probe, &lp::viewBlockerProbe);
         }},
        {"roster lookup",
         [&] {
             const Team* squad = teamAt(0);
             for (const Unit* u : squad->members) {
                 if (!u) break;
                 ASSERT_NE(u->roster, nullptr);
                 EXPECT_EQ(mt::game::campaign::rosterFind(u->roster->soldierId), u->roster);
             }
         }},
        {"mission won and results published",
         [&] {
             s.counters.roundsFired = 37;
             m::misStartExtraction();
             EXPECT_EQ(mt::game::campaign::stats().roundsFired, 37);
             mt::game::campaign::result().objective1Done = 1;
             s.score = 10;
             EXPECT_EQ(m::simClosingTrack(), m::kTrackWon);
         }},
    };
    for (const auto& h : hooks) {
        SCOPED_TRACE(h.hook);
        h.check();
    }
}

}  // namespace

}  // namespace runtest
