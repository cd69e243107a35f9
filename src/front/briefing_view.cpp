// The briefing's frame: on the main page and during the narration the map
// view, the camp picture, the message strip, the camera's height readout and
// the officer's lines; on a clipboard its sheet; then the buttons and
// (outside the narration) the pointer.
#include <cstdint>
#include <string>

#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "front/brfcam.h"
#include "front/briefing_state.h"
#include "front/hooks.h"
#include "front/subtitle_strip.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

// Colour that fills the map view's rectangle on the main page in place of the rendered view.
constexpr uint16_t kBriefViewBlank = 0xFF12;
constexpr uint16_t kBriefHeightUnitText = 15798;
constexpr uint16_t kBriefTitleText = 15805;
constexpr uint8_t kBriefReadoutInk = 15;
constexpr int kBriefReadoutRow = 132;
constexpr int kBriefReadoutX = 116, kBriefReadoutUnitX = 140;

bool briefShowsMap(const BriefingState& s) { return s.mode == BriefingMode::Main || s.mode == BriefingMode::Narration; }

// The full background, drawn only on frames counted by redrawFrames: the picture, the panel, the
// view or a sheet, the camp picture and the buttons.
void briefBackground(BriefingState& s) {
    picBlitToScreen();
    if (briefShowsMap(s)) {
        drawSubtitleStrip();
        const hooks::View& v = s.view;
        // The panel is inset by one pixel on the left and on the right of the view's clip
        // rectangle.
        uiDrawTextPanel(nullptr, v.clipX + 1, v.clipY, v.clipW - 2, v.clipH);
        if (s.mode == BriefingMode::Narration)
            hooks::drawBriefingView(v);
        else
            gfx().fillRect(v.clipX, v.clipY, v.clipW, v.clipH, kBriefViewBlank);
        drawSprite(s.camp.frame(0, areaCampFrame(campaign::mci().area)), 0, 0);
    } else if (s.mode == BriefingMode::Patrol) {
        drawSheet(patrolOrderLines());
    } else {
        drawSheet(marchingOrderLines());
    }
    uiDrawButtons(s.buttons);
}

}  // namespace

// Each call with redrawFrames above zero uses up one full background frame: 2 gives two. Other
// frames only wait for the frame limit and erase the cursor before the parts drawn below.
void briefingDraw() {
    BriefingState& s = briefingState();
    UiState& u = ui();
    if (u.redrawFrames > 0) {
        --u.redrawFrames;
        briefBackground(s);
    } else {
        engine::ticker().frameLimitWait();
        cursorErase();
    }
    if (briefShowsMap(s)) {
        const bool narration = s.mode == BriefingMode::Narration;
        if (narration) hooks::drawBriefingView(s.view);
        drawSubtitleStrip();
        if (narration) {
            // The height readout takes the view's y without its low byte, divided by 3. For
            // example, y = 256000 gives 1000, shown as 333.
            const int units = int16_t(s.view.y >> 8) / 3;
            text4x6(kBriefReadoutRow, kBriefReadoutX, std::to_string(uint16_t(units)), kBriefReadoutInk);
            text4x6(kBriefReadoutRow, kBriefReadoutUnitX, exe().dgString(kBriefHeightUnitText), kBriefReadoutInk);
        }
        uiDrawTitleTab(exe().dgString(kBriefTitleText), 120, 4);
        msg::draw();
        // The camera glides once for each frame drawn.
        brfcam::update();
        // The narration returns before renderEnd, which the other modes reach.
        if (narration) return;
    }
    renderEnd();
}

}  // namespace mt::game::front
