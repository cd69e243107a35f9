// The synthetic Game folder's mt.exe and 4x6 font as the map screen reads
// them: the buttons laid out as the screen, the tables the map shares with
// the front end's screens reading alike for both, and the panel read back.
#include <gtest/gtest.h>

#include "campaign/panels/panels.h"
#include "campaign/screens/screen_state.h"
#include "campaign/screens/screens.h"
#include "campaign/tables.h"
#include "fixtures/ds_texts.h"
#include "fixtures/loop_screen.h"
#include "fixtures/synthetic_game.h"
#include "mission/loop/map.h"
#include "mission/loop/view.h"
#include "mission/world/state.h"
#include "platform/gfx/gfx.h"

namespace viewtest {

namespace {

namespace fl = mt::game::mission::loop;
namespace fm = mt::game::mission;

class FolderMapTest : public testing::Test {
   protected:
    void SetUp() override {
        fm::resetMission();
        fl::mapReset();
        fl::ls() = {};
        fl::viewInitCameras();
        mt::game::campaign::tablesReset();
        mt::gfx().init();
        mt::gfx().initPages();
        ASSERT_TRUE(mt::game::screenState().font4x6.parse(game.files().at("4x6.fnt"), "4x6.fnt"));
    }
    void TearDown() override {
        fl::mapReset();
        fl::ls() = {};
        fm::resetMission();
        mt::game::campaign::tablesReset();
        mt::game::screensReset();
        mt::gfx().init();
    }
    std::string read(int x, int y, uint8_t colour) {
        return fx::read4x6(mt::gfx().pages[mt::gfx().drawPage], x, y, colour);
    }

    fx::SyntheticGame game;
    fx::ScopedExe exe{game.exe()};
};

TEST_F(FolderMapTest, ButtonsTablesAndPanelFromTheFolder) {
    const auto want = fx::loopButtons();
    for (int i = 0; i < fl::kMapButtons; ++i) {
        const fl::MapButton& b = *fl::mapButtonRect(i);
        EXPECT_EQ(b.x, want[size_t(i)].x) << i;
        EXPECT_EQ(b.y, want[size_t(i)].y) << i;
        EXPECT_EQ(b.w, want[size_t(i)].w) << i;
        EXPECT_EQ(b.h, want[size_t(i)].h) << i;
    }
    const fl::MapButton& area = *fl::mapButtonRect(0);
    const mt::game::Camera& cam = fl::ls().mapCamera;
    EXPECT_EQ(std::vector<int>({area.x, area.y, area.w, area.h}),
              std::vector<int>({cam.viewX, cam.viewY, cam.viewW, cam.viewH}));

    // Tables the map shares with the panels, the intelligence screen and the
    // debrief (months and ranks overlap the panels' own): each word reads alike.
    const struct {
        uint16_t table;
        int words;
    } shared[] = {{7056, 13}, {7082, 16}, {7108, 13}, {7538, 9}, {9478, 24}, {9502, 12}};
    for (const auto& t : shared)
        for (int i = 0; i < t.words; ++i)
            EXPECT_EQ(mt::game::front::tableString(t.table, i), fx::dsTextOf(uint16_t(t.table + 2 * i))) << t.table;

    // The panel's first lines in the folder's own font.
    fm::ms()->objectives[0].kind = 3;
    fm::ms()->hour = 9;
    mt::gfx().setClip(0, 0, 320, 200);
    mt::gfx().clear(0x11);
    fl::mapDrawInfoPanel();
    EXPECT_EQ(read(8, 1, 8), fx::dsTextOf(7044));
    EXPECT_EQ(read(96, 171, 0), fx::loopText(4104) + "250");
    EXPECT_EQ(read(224, 10, 8), fx::loopText(4123));
    EXPECT_EQ(read(280, 10, 0), fx::dsTextOf(7538 + 2 * 3));
    EXPECT_EQ(read(224, 3, 0), "09:00:00");
}

}  // namespace

}  // namespace viewtest
