#pragma once
// The camera rig with the HUD's and map's tables and texts in the executable,
// the drawing pages set up, the bit-coded 4x6 font (read back with
// fx::read4x6), the UI state fresh and the map's buttons read anew.
#include "campaign/screens/screen_state.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "fixtures/loop_screen.h"
#include "mission/loop/hud.h"
#include "mission/loop/map.h"
#include "mission/loop/view_rig.h"
#include "mission/world/msg.h"
#include "platform/ticker.h"

namespace viewtest {

class HudRig : public ViewRig {
   protected:
    void moreExe() override { fx::putLoopScreenTexts(w.exe); }
    void SetUp() override {
        ViewRig::SetUp();
        savedUi_ = mt::game::ui();
        mt::game::ui() = {};
        mt::gfx().init();
        mt::gfx().initPages();
        mt::gfx().font = nullptr;
        ASSERT_TRUE(mt::game::screenState().font4x6.parse(fx::codeFont4x6File(), "4x6.fnt"));
        lp::mapReset();
        m::messages() = {};
        for (auto& slot : m::messages().slots) slot.kind = -1;
        s().difficulty[7] = 1;  // the map is not frozen: no frame-limit wait
        // Nor in the sky's drawing: no tick service runs here, so a frame-limit
        // wait would never end once a rig before loaded the sky's tables.
        savedFrameLimit_ = mt::engine::ticker().frameLimit;
        mt::engine::ticker().frameLimit = false;
    }
    void TearDown() override {
        mt::engine::ticker().frameLimit = savedFrameLimit_;
        m::messages() = {};
        lp::mapReset();
        mt::game::screensReset();
        mt::gfx().init();
        mt::gfx().font = nullptr;
        mt::game::ui() = savedUi_;
        ViewRig::TearDown();
    }
    const mt::Bitmap& page() { return mt::gfx().pages[mt::gfx().drawPage]; }
    std::string read(int x, int y, uint8_t colour = 15) { return fx::read4x6(page(), x, y, colour); }
    uint8_t px(int x, int y) { return page().row(y)[x]; }
    void clearPage(uint8_t colour) {
        mt::gfx().setClip(0, 0, 320, 200);
        mt::gfx().clear(colour);
    }

   private:
    mt::game::UiState savedUi_;
    bool savedFrameLimit_ = true;
};

}  // namespace viewtest
