// The debrief's frame: the main page with the map view, the camp picture
// and the officer's messages, or the report or historic page, then the
// buttons and (outside the replay) the pointer.
#include <cstdint>
#include <string>

#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "front/brfcam.h"
#include "front/debrief_state.h"
#include "front/hooks.h"
#include "front/post_mission_report.h"
#include "front/subtitle_strip.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

constexpr uint16_t kDebriefHeightUnitText = 17139;
constexpr uint16_t kDebriefTitleText = 17146;
constexpr uint16_t kDebriefHistoricTitle = 17773;
constexpr int kDebriefStripY = 175;
constexpr int kDebriefStripH = 25;
constexpr uint16_t kDebriefViewBlank = 0xFF12;
constexpr int kDebriefHistoricRows = 28;
constexpr size_t kDebriefHistoricCut = 58;  // lines of 59 characters or more
constexpr uint8_t kDebriefHistoricInk = 30;
constexpr uint8_t kDebriefReadoutInk = 15;

void debriefStrip() { gfx().fillRect(0, kDebriefStripY, Gfx::kPageW, kDebriefStripH, kSubtitleStripColour); }

// The rebuilt world's map under the camera, or black without a world.
void debriefMapView(const DebriefState& s) {
    // The clip keeps the map drawing inside the view rectangle; resetting it to the whole page
    // afterwards keeps later drawing from being cut off.
    gfx().setClip(kDebriefViewX, kDebriefViewY, kDebriefViewW, kDebriefViewH);
    hooks::drawDebriefView(s.view);
    gfx().setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
}

void debriefBackground(DebriefState& s) {
    picBlitToScreen();
    if (s.page == DebriefPage::Main || s.page == DebriefPage::Replay) {
        debriefStrip();
        // The panel starts one pixel right of the view and is two pixels narrower, so it sits just
        // inside the view's edges.
        uiDrawTextPanel(nullptr, kDebriefViewX + 1, kDebriefViewY, kDebriefViewW - 2, kDebriefViewH);
        const auto camp = s.camp.frame(0, areaCampFrame(campaign::mci().area) + 4);
        // The camp picture is right-aligned at the top: its x is the page width minus the sprite's
        // width.
        drawSprite(camp, Gfx::kPageW - spriteSize(camp).w, 0);
        if (s.hasHistoric && !s.clipping.empty()) drawSprite(s.clipping, 42, 102);
        // Only the replay draws the map here; the main page fills the view with the blank colour
        // instead.
        if (s.page == DebriefPage::Replay)
            debriefMapView(s);
        else
            gfx().fillRect(kDebriefViewX, kDebriefViewY, kDebriefViewW, kDebriefViewH, kDebriefViewBlank);
    } else if (s.page == DebriefPage::Report) {
        drawPostMissionReport();
    } else if (s.hasHistoric) {
        uiDrawTitleTab(exe().dgString(kDebriefHistoricTitle), 110, 4);
        for (int r = 0; r < kDebriefHistoricRows; ++r) {
            // Rows past the end of the text draw empty strings, so all 28 rows are always drawn.
            std::string line = size_t(r) < s.historic.size() ? s.historic[size_t(r)] : std::string();
            // A 70-character line is drawn as its first 58 characters.
            if (line.size() > kDebriefHistoricCut) line.resize(kDebriefHistoricCut);
            text4x6(24 + 6 * r, 40, line, kDebriefHistoricInk);
        }
    }
    uiDrawButtons(s.buttons);
}

}  // namespace

void debriefDraw() {
    DebriefState& s = debriefState();
    UiState& u = ui();
    // Each counted frame redraws the whole background and uses up one count. Other frames wait for
    // the frame limit and erase the pointer before drawing over the screen.
    if (u.redrawFrames > 0) {
        --u.redrawFrames;
        debriefBackground(s);
    } else {
        engine::ticker().frameLimitWait();
        cursorErase();
    }
    if (s.page == DebriefPage::Main || s.page == DebriefPage::Replay) {
        // The camera moves during the replay, so the map is drawn again on every frame.
        if (s.page == DebriefPage::Replay) debriefMapView(s);
        debriefStrip();
        if (s.page == DebriefPage::Replay) {
            // The height readout is the view's y shifted down eight bits, then divided by three.
            // For example, a y of 4608 gives 18, which shows as 6.
            const int units = int16_t(s.view.y >> 8) / 3;
            text4x6(132, 156, std::to_string(uint16_t(units)), kDebriefReadoutInk);
            text4x6(132, 180, exe().dgString(kDebriefHeightUnitText), kDebriefReadoutInk);
        }
        uiDrawTitleTab(exe().dgString(kDebriefTitleText), 108, 4);
        msg::draw();
        brfcam::update();
        // The replay returns before renderEnd, so no pointer is drawn while it runs.
        if (s.page == DebriefPage::Replay) return;
    }
    renderEnd();
}

}  // namespace mt::game::front
