// The map screen: its button table, transforms, sizes by height, the team
// list and orders menu, the information panel and the frame order of the
// map views.
#include <climits>

#include "campaign/panels/panels.h"
#include "mission/loop/hud_rig.h"
#include "mission/loop/map_state.h"
#include "render/project.h"

namespace viewtest {

namespace {

using MapTest = HudRig;

constexpr Vec3 kMapSquadAt{3000 * 256, 0, 3000 * 256};

std::string mapTx(uint16_t offset) { return fx::loopText(offset); }
std::string mapTable(uint16_t t, int i) { return mt::game::front::tableString(t, i); }

TEST_F(MapTest, ButtonTableAndOutOfRangeLookups) {
    const auto want = fx::loopButtons();
    for (int i : {0, 4, 25, 40}) {
        const lp::MapButton& b = *lp::mapButtonRect(i);
        EXPECT_EQ(b.x, want[size_t(i)].x) << i;
        EXPECT_EQ(b.h, want[size_t(i)].h) << i;
        EXPECT_EQ(b.key, want[size_t(i)].key) << i;
    }
    for (int i : {-1, 41, INT_MIN, INT_MAX}) EXPECT_EQ(lp::mapButtonRect(i), lp::mapButtonRect(0)) << i;
    EXPECT_EQ(lp::mapButtonRect(0)->w, 204);
}

TEST_F(MapTest, TransformsBothWaysAndFarPointsOutside) {
    addTeam(0, TeamType::Squad, 1, kMapSquadAt);
    mt::game::Camera& cam = lp::ls().mapCamera;
    cam.x = kMapSquadAt.x;
    cam.z = kMapSquadAt.z;
    cam.y = 256000;
    mt::render::projSetView(110, 87, 8);
    int sx = 0, sy = 0;
    for (const auto& p : {std::pair{110, 87}, std::pair{60, 40}, std::pair{200, 150}}) {
        int32_t x = 0, z = 0;
        lp::mapScreenToWorld(p.first, p.second, x, z);
        EXPECT_TRUE(lp::mapWorldToScreen({x, 0, z}, sx, sy));
        EXPECT_NEAR(sx, p.first, 1);
        EXPECT_NEAR(sy, p.second, 1);
    }
    // Differences that overflow 32 bits once shifted are outside.
    EXPECT_FALSE(lp::mapWorldToScreen({INT_MAX, 0, kMapSquadAt.z}, sx, sy));
    EXPECT_FALSE(lp::mapWorldToScreen({kMapSquadAt.x, 0, INT_MIN}, sx, sy));
}

TEST_F(MapTest, SizesAndZoomNumberByHeight) {
    const struct {
        int32_t height;
        int triangle, dot;
        std::string zoom;
    } cases[] = {{256000, 8, 2, "250"}, {512000, 4, 1, "500"}, {4096000, 2, 1, "4000"}, {200, 2, 1, "0"}};
    addTeam(0, TeamType::Squad, 1, kMapSquadAt);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        lp::ls().mapCamera.y = c.height;
        EXPECT_EQ(lp::mapTriangleSize(), c.triangle);
        EXPECT_EQ(lp::mapDotRadius(), c.dot);
        clearPage(0x11);
        lp::mapDrawInfoPanel();
        EXPECT_EQ(read(96, 171, 0), mapTx(4104) + c.zoom);
    }
}

TEST_F(MapTest, PanelObjectivesAndTeamRows) {
    Team* squad = addTeam(0, TeamType::Squad, 2, kMapSquadAt);
    s().objectives[0].kind = 2;
    s().objectives[1].kind = 0;  // no line and no triangle
    s().objectives[2].kind = 5;
    s().hour = 7;
    squad->members[0]->mover->speed = -4;
    squad->members[0]->status->wounds2 = 5;  // no posture over the speed column
    squad->members[0]->body->heading = 720;
    lp::ls().mapCamera.y = 256000;
    clearPage(0x11);
    lp::mapDrawInfoPanel();
    EXPECT_EQ(read(224, 10, 8), mapTx(4123));
    EXPECT_EQ(read(280, 10, 0), mapTable(7538, 2));
    EXPECT_EQ(read(224, 16, 8), "");
    EXPECT_EQ(read(224, 22, 8), mapTx(4153));
    EXPECT_EQ(read(280, 22, 0), mapTable(7538, 5));
    EXPECT_EQ(px(218, 17), 0x11);  // objective 1's triangle not drawn
    EXPECT_EQ(px(218, 12), 0x04);
    const lp::MapButton& b4 = *lp::mapButtonRect(4);
    EXPECT_EQ(read(b4.x - 4, b4.y + 10, 0), mapTx(4168));
    const int row = b4.y + 16;
    EXPECT_EQ(read(220, row, 1), mapTable(7316, 0));
    EXPECT_EQ(read(260, row, 1), " -4");
    EXPECT_EQ(read(276, row, 1), "270");
    EXPECT_EQ(read(220, row + 6, 1), mapTable(7316, 1));

    lp::ls().teamNamesOn = true;  // names: no speed, posture or heading columns
    clearPage(0x11);
    lp::mapDrawInfoPanel();
    EXPECT_EQ(read(b4.x - 4, b4.y + 10, 0), mapTx(4194));
    EXPECT_EQ(read(276, row, 1), "");
    EXPECT_EQ(read(276, row + 6, 1), "");
}

TEST_F(MapTest, TeamListAndOrdersBySelectedTeam) {
    addTeam(0, TeamType::Squad, 2, kMapSquadAt);
    addTeam(1, TeamType::Boat, 1, kMapSquadAt);
    addTeam(2, TeamType::Squad, 1, kMapSquadAt);
    for (int i = 3; i <= 6; ++i) addTeam(i, TeamType::VC, 1, kMapSquadAt);
    addTeam(7, TeamType::Helo, 1, kMapSquadAt);
    s().mainSquadTeam = 0;
    s().viewMode = 1;
    const auto buttonDrawn = [&](int b) {
        const lp::MapButton& r = *lp::mapButtonRect(b);
        return px(r.x - 2, r.y - 2) == 0x07;
    };
    const struct {
        int selected;
        std::vector<int> drawn, notDrawn;
    } cases[] = {
        {0, {2, 3, 4, 11, 15, 19, 39, 40}, {31}},
        {2, {2, 11, 31, 38, 39}, {15, 19}},  // a squad team other than the main team
        {1, {23, 26, 27, 28}, {11, 24, 31}},
        {7, {24, 39}, {5, 2}},  // a helicopter in slot 7: no team page
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selected);
        s().selectedTeam = c.selected;
        clearPage(0x55);
        lp::mapDrawTeamList();
        lp::mapDrawOrdersMenu();
        for (int b : c.drawn) EXPECT_TRUE(buttonDrawn(b)) << b;
        for (int b : c.notDrawn) EXPECT_FALSE(buttonDrawn(b)) << b;
    }
    // View 12 with another slot than 0: no list, and only the zoom buttons.
    s().viewMode = 12;
    s().selectedTeam = 1;
    clearPage(0x55);
    lp::mapDrawTeamList();
    lp::mapDrawOrdersMenu();
    EXPECT_FALSE(buttonDrawn(2));
    EXPECT_FALSE(buttonDrawn(23));
    EXPECT_TRUE(buttonDrawn(39));
    EXPECT_TRUE(buttonDrawn(40));
}

TEST_F(MapTest, MapFramePanelsOnTwoFramesThenGroundAndMarkers) {
    addTeam(0, TeamType::Squad, 2, kMapSquadAt);
    s().selectedTeam = 0;
    s().viewMode = 2;
    lp::viewEnterMap();
    EXPECT_EQ(s().viewMode, 1);
    EXPECT_EQ(lp::ls().current, &lp::ls().mapCamera);
    const lp::MapButton& b2 = *lp::mapButtonRect(2);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        clearPage(0x55);
        lp::viewRenderFrame();
        EXPECT_EQ(px(b2.x - 2, b2.y - 2) == 0x07, frame < 2);  // the team list, on full repaints only
        EXPECT_NE(px(110, 87), 0x55);                          // the ground, every frame
        EXPECT_EQ(px(100, 195), 0);                            // the black strip
    }
    EXPECT_EQ(lp::ls().fullRepaint, 0);
}

TEST_F(MapTest, ClockShadowStartsOneColumnRight) {
    s().hour = 12;
    s().minute = 5;
    s().second = 30;
    clearPage(0x11);
    mt::gfx().textColor = 15;
    lp::mapDrawClock(9, 3, true);
    EXPECT_EQ(read(8, 3, 15), "12:05:30");
    EXPECT_EQ(px(9, 4), 0);  // the shadow's first glyph mark: column 9 (8 + 1), a row lower
    clearPage(0x11);
    lp::mapDrawClock(9, 3, false);
    EXPECT_EQ(read(8, 3, 15), "12:05:30");
    EXPECT_EQ(px(9, 4), 0x11);
}

}  // namespace

}  // namespace viewtest
