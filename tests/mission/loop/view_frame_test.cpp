// Field-view frames: what a full repaint draws, the fly-in title tab per
// repaint or over the scene, and the HUD reset at mission start.
#include "mission/loop/hud_rig.h"
#include "render/sky.h"

namespace viewtest {

namespace {

using FrameTest = HudRig;

constexpr Vec3 kFrameSquadAt{2000 * 256, 0, 2000 * 256};

TEST_F(FrameTest, FlyInTitlePerRepaintOrOverTheScene) {
    const struct {
        bool over;
    } cases[] = {{false}, {true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.over);
        m::resetMission();
        addTeam(0, TeamType::Squad, 2, kFrameSquadAt);
        mt::settings().preset = c.over ? mt::Preset::Enhanced : mt::Preset::Original;
        mt::settings().render_scale = 0;
        mt::settings().full_screen_3d = true;
        mt::settings().impact_fx = false;
        lp::viewInitCameras();
        m::simSetViewMode(7);
        EXPECT_EQ(lp::hudOverScene(), c.over);
        for (int frame = 0; frame < 3; ++frame) {
            SCOPED_TRACE(frame);
            clearPage(0x55);
            lp::viewUpdateCamera(7);
            lp::viewRenderFrame();
            const bool drawn = frame < 2 || c.over;
            EXPECT_EQ(px(100, 10) != 0x55, drawn);  // the tab's rule
            EXPECT_EQ(read(148, 24 + 139 + 7) == fx::loopText(1553), drawn);
            // A full repaint blacks the page round the view: the band above it.
            EXPECT_EQ(px(2, 20) == 0, frame < 2);
        }
    }
}

TEST_F(FrameTest, HudResetAtMissionStart) {
    Team* squad = addTeam(0, TeamType::Squad, 1, kFrameSquadAt);
    Unit* pm = squad->members[0];
    pm->mover->height = 40;
    pm->body->heading = 1234;
    s().clock = 777;
    mt::game::ui().focus = 9;
    lp::ls().teamNamesOn = true;
    lp::hudResetMission();
    EXPECT_EQ(lp::ls().firstPersonCamera.y, 40 << 8);
    EXPECT_EQ(lp::ls().flyHeading, 1234);
    EXPECT_EQ(squad->cameraHeight, 256000);
    EXPECT_EQ(mt::game::ui().focus, 2);
    EXPECT_EQ(mt::game::ui().x, 100);
    EXPECT_FALSE(lp::ls().teamNamesOn);
    EXPECT_EQ(mt::render::skyState().clockRef, 777);
}

}  // namespace

}  // namespace viewtest
