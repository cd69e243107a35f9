// The map screen: its button table, transforms, sizes by height, the team
// list and orders menu, the information panel and the frame order of the
// map views.
#include <algorithm>
#include <array>
#include <climits>
#include <deque>

#include "campaign/campaign.h"
#include "campaign/panels/panels.h"
#include "mission/world/exedata.h"
#include "mission/world/file_records.h"
#include "platform/base/error.h"
#include "platform/base/settings.h"
#include "platform/files/exeimage.h"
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

TEST_F(MapTest, ACutButtonTableStopsTheGame) {
    const mt::ExeImage saved = mt::exe();
    mt::exe() = mt::ExeImage{};
    for (int i : {0, 17, -3}) {
        lp::mapReset();
        std::string message;
        try {
            (void)lp::mapButtonRect(i);
        } catch (const mt::FatalError& e) {
            message = e.what();
        }
        EXPECT_EQ(message, "map: button table missing from mt.exe") << i;
    }
    mt::exe() = saved;
    lp::mapReset();
    EXPECT_EQ(lp::mapButtonRect(17)->x, fx::loopButtons()[17].x);  // read again once it is there
}

TEST_F(MapTest, ObjectiveTrianglesByTypeAndHeight) {
    addTeam(0, TeamType::Squad, 1, kMapSquadAt);
    s().selectedTeam = 0;
    const uint8_t colours[3] = {4, 12, 14};
    const int screenX[3] = {60, 110, 160};
    const struct {
        int32_t height;
        int half;
        std::array<int, 3> kinds;
    } cases[] = {
        {256000, 8, {3, 0, 1}},  // objective 2 of type 0: no triangle
        {512000, 4, {0, 2, 5}},
        {4096000, 2, {1, 1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        m::resetMission();
        addTeam(0, TeamType::Squad, 1, kMapSquadAt);
        lp::viewInitCameras();
        s().viewMode = 2;
        s().teams[0]->cameraHeight = c.height;
        lp::viewEnterMap();
        ASSERT_EQ(lp::ls().mapCamera.y, c.height);
        // One page pixel spans y >> 8 world units: tips on the row 40.
        const int32_t k = c.height >> 8;
        for (int i = 0; i < 3; ++i) {
            s().objectives[size_t(i)].kind = uint8_t(c.kinds[size_t(i)]);
            s().objectives[size_t(i)].pos = {kMapSquadAt.x + (screenX[i] - 110) * k, 0, kMapSquadAt.z + (87 - 40) * k};
        }
        lp::viewUpdateCamera(1);  // over the selected team
        // No world is built here, so the frame's render leaves the projection
        // alone: set it as the map camera's frame sets it.
        mt::render::projSetView(110, 87, 8);
        for (int frame = 0; frame < 3; ++frame) lp::viewRenderFrame();
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            // The triangle's column under its tip: d or d + 1 rows, by the fill's edges.
            int rows = 0, top = 200;
            for (int y = 20; y < 70; ++y)
                if (px(screenX[i], y) == colours[i]) {
                    ++rows;
                    top = std::min(top, y);
                }
            if (c.kinds[size_t(i)] == 0) {
                EXPECT_EQ(rows, 0);
                continue;
            }
            EXPECT_GE(rows, c.half);
            EXPECT_LE(rows, c.half + 1);
            EXPECT_NEAR(top, 40, 3);  // far heights lose a little in the projection
        }
        // The panel lines follow the same types.
        clearPage(0x11);
        lp::mapDrawInfoPanel();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(read(280, 10 + 6 * i, 0), c.kinds[size_t(i)] ? mapTable(7538, c.kinds[size_t(i)]) : "") << i;
    }
}

// A snatch objective's leader gets a ring round his dot and a "!" beside it,
// under the enhanced rules with modern gameplay on only; other members and
// the ordinary rules show the dot alone.
TEST_F(MapTest, SnatchTargetsDotGetsARingAndAMark) {
    const struct {
        mt::Preset preset;
        bool modern;
        int16_t objectiveKind;
        int member;  // the targeted one, whose dot is drawn
        bool marked;
    } cases[] = {
        {mt::Preset::Enhanced, true, 6, 0, true},
        {mt::Preset::Enhanced, true, 6, 1, false},
        {mt::Preset::Enhanced, false, 6, 0, false},
        {mt::Preset::Original, true, 6, 0, false},
        {mt::Preset::Enhanced, true, 2, 0, false},
    };
    constexpr int32_t kHeight = 256000, k = kHeight >> 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(100 * int(c.preset) + 10 * int(c.modern) + c.member + 1000 * c.objectiveKind);
        m::resetMission();
        mt::settings().preset = c.preset;
        mt::settings().modern_gameplay = c.modern;
        addTeam(0, TeamType::Squad, 1, kMapSquadAt);
        Team* vc = addTeam(1, TeamType::VC, 2, {kMapSquadAt.x + 50 * k, 0, kMapSquadAt.z + 30 * k});
        vc->members[1]->body->x -= 100 * k;
        for (Unit* u : vc->members)
            if (u) u->body->flags |= 1;
        s().firstMtmTeam = 1;
        s().objectives[0].kind = c.objectiveKind;
        s().objectives[0].targetTeam = 0;
        s().target.kind = 0;
        s().target.target = vc->members[size_t(c.member)];
        lp::viewInitCameras();
        s().viewMode = 2;
        s().teams[0]->cameraHeight = kHeight;
        lp::viewEnterMap();
        lp::viewUpdateCamera(1);
        mt::render::projSetView(110, 87, 8);
        Unit* u = vc->members[size_t(c.member)];
        const int w = lp::mapDotRadius();
        int sx = 0, sy = 0;
        // The mark's column is rounded down to a multiple of 4: put it on one,
        // so that the ring's pixels stay out of its glyph.
        for (int step = 0; step < 8; ++step) {
            ASSERT_TRUE(lp::mapWorldToScreen({u->body->x, 0, u->body->z}, sx, sy));
            if ((sx + w + 5) % 4 == 0) break;
            u->body->x += k;
        }
        ASSERT_EQ((sx + w + 5) % 4, 0);
        for (int frame = 0; frame < 3; ++frame) lp::viewRenderFrame();
        EXPECT_EQ(px(sx, sy), 4);  // the dot
        EXPECT_EQ(px(sx + w + 3, sy) == 12, c.marked);
        EXPECT_EQ(px(sx, sy - w - 3) == 12, c.marked);
        EXPECT_EQ(px(sx - w - 3, sy) == 12, c.marked);
        EXPECT_EQ(read(sx + w + 5, sy - 3, 12), c.marked ? "!" : "");
    }
}

TEST_F(MapTest, TeamNamesShowRanksLastNamesAndTheSecondWeapon) {
    Team* squad = addTeam(0, TeamType::Squad, 4, kMapSquadAt);
    s().selectedTeam = 0;
    lp::ls().mapCamera.y = 256000;
    mt::game::WeaponNode* current = m::poolAlloc(s().weaponPool);
    mt::game::WeaponNode* second = m::poolAlloc(s().weaponPool);
    current->type = 3;
    current->rounds = 17;
    second->type = 5;
    second->rounds = 2;
    Unit* pm = squad->members[0];
    pm->loadout = m::poolAlloc(s().loadoutPool);
    pm->loadout->current = current;
    pm->loadout->second = second;
    // Rank texts: q is record byte 94, r the roster's rank.
    std::deque<mt::game::SeRecord> records;
    std::deque<mt::game::RosterEntry> roster;
    const struct {
        int q, r;
        bool record;
        std::string rank;
    } ranks[] = {
        {0, 0, false, mapTable(7108, 0) + mapTable(9502, 0)},  // no record, no roster entry
        {3, 0, true, mapTable(7108, 3)},
        {3, 5, true, mapTable(7108, 3) + mapTable(9502, 5)},
        {2, 9, true, m::dsText(7108) + mapTable(9502, 9)},  // above 7: the string at the table's base
    };
    for (int i = 0; i < 4; ++i) {
        Unit* u = squad->members[size_t(i)];
        if (!ranks[i].record) continue;
        mt::game::SeRecord& rec = records.emplace_back();
        rec.rankLine = uint8_t(ranks[i].q);
        // Only the short rank text leaves room for the name at 248.
        if (i == 1) std::copy_n("MILLER", 6, rec.lastName.begin());
        u->record = &rec;
        mt::game::RosterEntry& entry = roster.emplace_back();
        entry.rank = uint8_t(ranks[i].r);
        u->roster = &entry;
    }
    const int row = lp::mapButtonRect(4)->y + 16;
    for (const bool names : {false, true}) {
        SCOPED_TRACE(names);
        lp::ls().teamNamesOn = names;
        clearPage(0x11);
        lp::mapDrawInfoPanel();
        // The fixture's names are long: the count's first digit lands on the
        // name's seventh character, and glyphs drawn over each other merge
        // their bit codes.
        std::string weapon = m::weaponRow(names ? 5 : 3).name.substr(0, 7);
        ASSERT_EQ(weapon.size(), 7u);
        weapon[6] = char(weapon[6] | (names ? '2' : '1'));
        EXPECT_EQ(read(292, row, 0), weapon);
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            const int y = row + 6 * i;
            if (names) {
                const std::string want = mapTx(4220) + ranks[i].rank;
                EXPECT_EQ(read(220, y, 1), want.substr(0, (320 - 220) / 4));  // as much as the page holds
                EXPECT_EQ(read(248, y, 1), i == 1 ? "MILLER" : want.substr(7, 18));
            } else {
                EXPECT_EQ(read(220, y, 1), mapTable(7316, i));
                EXPECT_EQ(read(276, y, 1), "0");  // the heading
            }
        }
    }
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
