// The main menu in process, driven by key scripts.
#include <gtest/gtest.h>

#include <string>

#include "campaign/config.h"
#include "campaign/game_state.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/save_notice.h"
#include "fixtures/button_tables.h"
#include "front/screens.h"
#include "front_screen_rig.h"

namespace {

namespace g = mt::game;
namespace f = mt::game::front;
using g::GameMode;

// Pixels of colour c inside a menu button's face on the displayed page.
int menuFacePixels(int button, uint8_t c) {
    const fx::ButtonRecord b = fx::menuButtons()[size_t(button)];
    const mt::Gfx& gfx = mt::gfx();
    int n = 0;
    for (int y = b.y + 2; y < b.y + b.h - 2; ++y)
        for (int x = b.x + 2; x < b.x + b.w - 2; ++x) n += gfx.pages[gfx.displayPage].row(y)[x] == c;
    return n;
}

class MainMenu : public flowscreens::FlowScreenTest {
   protected:
    int run(const std::string& keys) {
        f::setKeyScript(keys);
        return g::menuRun();
    }
};

TEST_F(MainMenu, EntriesChooseTheMode) {
    struct Case {
        const char* keys;
        uint8_t lastSlot;
        int answer;
        GameMode mode;
    } cases[] = {
        {"c@menu+0.1", 2, 1, GameMode::ContinueCampaign},
        {"s@menu+0.1", 2, 1, GameMode::NewCampaign},
        {"p@menu+0.1", 2, 1, GameMode::Practice},
        // Continue is greyed and deaf without a saved campaign.
        {"c@menu+0.1,AltX@menu+0.3", g::kNoSlot, 0, GameMode::Practice},
        // Enter on the focused button (practice) acts three frames after the release.
        {"Enter@menu+0.1", 2, 1, GameMode::Practice},
        // The switches change nothing of the menu.
        {"AltD@menu+0.1,s@menu+0.3", 2, 1, GameMode::NewCampaign},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        g::slotConfig().lastSlot = c.lastSlot;
        g::g().mode = GameMode::Practice;
        EXPECT_EQ(run(c.keys), c.answer);
        EXPECT_EQ(g::g().mode, c.mode);
    }
}

TEST_F(MainMenu, ContinueIsGreyedWithoutASavedCampaign) {
    g::slotConfig().lastSlot = 2;
    run("AltX@menu+0.2");
    const int enabled = menuFacePixels(0, 0x14);
    g::slotConfig().lastSlot = g::kNoSlot;
    run("AltX@menu+0.2");
    const int greyed = menuFacePixels(0, 0x14);
    // The greying dither lays colour 0x14 over the label.
    EXPECT_GT(greyed, enabled);
}

// An "s.cnf" that could not be read whole is told on the menu, where
// Continue stands on it: once a run, naming the file, its folder and the
// fault.
TEST_F(MainMenu, ASlotListThatCouldNotBeReadWholeIsToldOnce) {
    struct Case {
        g::SmallFileRead read;
        uint8_t lastSlot;
        std::string notice;
    };
    const Case cases[] = {
        {{"the file is a folder", false, true, "s.cnf in the save folder"},
         g::kNoSlot,
         "Could not read s.cnf in the save folder: the file is a folder"},
        {{"the file is too short (100 bytes)", true, false, "s.cnf in the Game folder"},
         2,
         "s.cnf in the Game folder is damaged: the file is too short (100 bytes)"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.notice);
        g::uiSaveNoticesReset();
        g::slotConfig().read = k.read;
        g::slotConfig().lastSlot = k.lastSlot;
        fronttest::NoticeWatch watch;
        watch.texts = {k.notice};
        fronttest::StepClock::onStep = [&](int) { watch.look(); };
        EXPECT_EQ(run("Enter@menu+0.2,AltX@menu+0.5"), 0);
        EXPECT_EQ(run("AltX@menu+0.2"), 0);
        fronttest::StepClock::onStep = nullptr;
        EXPECT_EQ(watch.seen(), watch.texts);
    }
}

TEST_F(MainMenu, F10ComesBackWithPracticeFocused) {
    g::slotConfig().lastSlot = 2;
    // Four steps up leave every button; after the difficulty screen the
    // pointer stands on button 2 again.
    EXPECT_EQ(run("Up@menu+0.1,Up@menu+0.2,Up@menu+0.3,Up@menu+0.4,F10@menu+0.6,q@difficulty+0.2,AltX@menu+1.5"), 0);
    const fx::ButtonRecord b = fx::menuButtons()[2];
    EXPECT_EQ(g::ui().focus, 2);
    EXPECT_EQ(g::ui().x, b.x + b.w / 2);
    EXPECT_EQ(g::ui().y, b.y + b.h - 4);
}

TEST_F(MainMenu, AButtonSendingAltXQuits) {
    // Practice's button sends Alt-X: a press on it quits like the key, and
    // chooses no entry.
    auto buttons = fx::menuButtons();
    buttons[2].key = 0x2D00;
    fx::putButtonTable(exe_, fx::kMenuButtonSegment, 0, buttons);
    installExe();
    g::menuReset();
    g::g().mode = GameMode::NewCampaign;
    EXPECT_EQ(run("Enter@menu+0.1"), 0);
    EXPECT_EQ(g::g().mode, GameMode::NewCampaign);
}

TEST_F(MainMenu, AShortButtonTableStops) {
    auto buttons = fx::menuButtons();
    buttons.resize(2);
    fx::putButtonTable(exe_, fx::kMenuButtonSegment, 0, buttons);
    installExe();
    g::menuReset();
    EXPECT_EQ(screentest::fatalOf([] { g::menuRun(); }), "button table 51b3 missing from mt.exe");
}

}  // namespace
