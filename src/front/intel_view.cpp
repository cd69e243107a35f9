// What the intelligence screen draws: the map growing from nothing to full
// size, the mission markers once it stands, the operation, mission number
// and year at the right, and the narration's subtitles.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>

#include "campaign/campaign.h"
#include "campaign/common/common.h"
#include "campaign/common/msg_queue.h"
#include "campaign/game_state.h"
#include "campaign/panels/panels.h"
#include "campaign/screens/screens.h"
#include "campaign/tables.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "front/intel_state.h"
#include "front/subtitle_strip.h"
#include "platform/files/exeimage.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_prims.h"
#include "platform/ticker.h"

namespace mt::game::front {
namespace {

// 80 records of two signed words: mission i's marker, from the map's
// top-left corner.
constexpr uint16_t kIntelMarkerSegment = 0x51B7;
constexpr uint16_t kIntelMarkerOffset = 0x50;
constexpr int kIntelMarkers = 80;

constexpr uint16_t kIntelPracticeTitle = 16203;
constexpr uint16_t kIntelCampaignTitle = 16223;
constexpr uint16_t kIntelPanelText = 16241;
constexpr uint16_t kIntelPanelHeading = 16243;
constexpr uint16_t kIntelOperationNames = 7056;  // by a flow record's name word
constexpr uint16_t kIntelObjectiveKinds = 7538;  // by the first objective's kind

constexpr int kIntelMapX = 120, kIntelMapY = 96;
constexpr int kIntelFullScale = 256;
constexpr int kIntelFirstYear = 1966;

// The map frame, grown by twice the ticks of the last frame. The last two
// full-size frames put it on both pages: the background is never repainted
// once the zoom is over, so the map is not drawn again.
void intelDrawMapZoom(IntelState& s, std::span<const uint8_t> map) {
    if (s.zoomHold == 0 && s.zoom < kIntelFullScale) s.zoomHold = -1;
    if (s.zoomHold == -1) {
        s.zoom = std::min(s.zoom + 2 * engine::ticker().elapsed, kIntelFullScale);
        if (s.zoom == kIntelFullScale) s.zoomHold = 2;
    }
    if (s.zoom >= kIntelFullScale && s.zoomHold <= 0) return;
    const SpriteSize f = spriteSize(map);
    if (f.w > 0 && f.h > 0)
        spriteCentered(gfx(), map, kIntelMapX, kIntelMapY, f.w * s.zoom / kIntelFullScale, f.h * s.zoom / kIntelFullScale);
    if (s.zoomHold > 0) --s.zoomHold;
}

struct IntelMarker {
    int x = 0, y = 0;
};

IntelMarker intelMarkerOf(int index, IntelMarker corner) {
    const int i = std::clamp(index, 0, kIntelMarkers - 1);
    const auto r = exe().table(kIntelMarkerSegment, uint16_t(kIntelMarkerOffset + 4 * i), 4);
    if (r.empty()) return corner;
    return {corner.x + int16_t(r[0] | r[1] << 8), corner.y + int16_t(r[2] | r[3] << 8)};
}

void intelDrawMarkers(std::span<const uint8_t> map) {
    const SpriteSize f = spriteSize(map);
    const IntelMarker corner{kIntelMapX - f.w / 2, kIntelMapY - f.h / 2};
    const int current = int(g().missionIndex);
    Gfx& gx = gfx();
    if (g().mode == GameMode::Practice) {
        const int first = campaign::header().campaign * 20;
        for (int i = first; i < first + 20; ++i) {
            if (i == current) continue;
            const IntelMarker m = intelMarkerOf(i, corner);
            gx.rect(m.x - 2, m.y - 1, 4, 3, 0xFF02);
            gx.rect(m.x - 3, m.y - 2, 4, 3, 0xFF0A);
        }
    }
    const IntelMarker m = intelMarkerOf(current, corner);
    gx.rect(m.x - 3, m.y - 2, 6, 4, 0xFF04);
    // A blink of 64 ticks on, 64 off.
    const bool lit = (now() & 0x40) != 0;
    gx.rect(m.x - 4, m.y - 3, 6, 4, lit ? 0xFF0C : 0xFF0F);
}

void intelDrawRightColumn(IntelState& s) {
    const CampaignHeader& h = campaign::header();
    const bool practice = g().mode == GameMode::Practice;
    if (practice)
        uiDrawTitleTab(exe().dgString(kIntelPracticeTitle), 100, 1);
    else
        uiDrawTitleTab(exe().dgString(kIntelCampaignTitle), 104, 1);
    const campaign::FlowRecord& flow = campaign::flow(h.campaign, h.mission);
    const std::string operation = tableString(kIntelOperationNames, flow.word[campaign::FlowRecord::kText]).substr(0, 3);
    drawTextShadow(272, 122, operation, 17, 4);
    drawTextShadow(280, 138, std::to_string(h.mission + 1), 17, 4);
    const std::string year = std::to_string(kIntelFirstYear + h.campaign);
    drawTextShadow(272, 154, year, 15, 0);
    s.buttons[0].label = year;

    uiDrawTextPanel(exe().dgString(kIntelPanelText).c_str(), 244, 44, 64, 32);
    fontSelect(FontId::PropBold);
    drawTextShadow(252, 48, exe().dgString(kIntelPanelHeading), 0, 15);
    if (s.zoom != 0 && s.missionLoaded)
        drawTextShadow(252, 64, tableString(kIntelObjectiveKinds, campaign::mci().objectives[0].kind), 15, 0);
}

}  // namespace

void intelDraw() {
    IntelState& s = intelState();
    UiState& u = ui();
    Gfx& gx = gfx();
    if (u.redrawFrames > 0) {
        --u.redrawFrames;
        picBlitToScreen();
        drawSubtitleStrip();
        const auto corner = s.map.frame(0, 4);
        const SpriteSize f = spriteSize(corner);
        drawSprite(corner, 312 - f.w, 170 - f.h);
    } else {
        engine::ticker().frameLimitWait();
        cursorErase();
    }
    drawSubtitleStrip();
    gx.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);

    // A mission whose files could not be read has no map, nor markers on it.
    const auto map = s.missionLoaded ? s.map.frame(0, s.mapIndex) : std::span<const uint8_t>();
    intelDrawMapZoom(s, map);
    if (s.missionLoaded && s.zoomHold == 0 && s.zoom >= kIntelFullScale) intelDrawMarkers(map);
    intelDrawRightColumn(s);
    msg::draw();
    uiDrawButtons(s.buttons);
    renderEnd();
}

}  // namespace mt::game::front
