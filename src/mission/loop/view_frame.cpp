// One frame of the mission view: page preparation, the backdrop, the 3D
// world and what is drawn over it, on the field views and the map views.
#include "audio/sound.h"
#include "campaign/game_state.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "mission/loop/hud.h"
#include "mission/loop/map.h"
#include "mission/loop/view.h"
#include "mission/loop/view_glue.h"
#include "mission/world/exedata.h"
#include "mission/world/state.h"
#include "platform/base/log.h"
#include "platform/base/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/ticker.h"
#include "render/frame.h"
#include "render/impactfx.h"
#include "render/sky.h"

namespace mt::game::mission::loop {

namespace {

// Draws one mission frame: viewRenderFrame updates the render context, repaints the page while
// fullRepaint counts down, draws the backdrop on field views, renders the world, then draws either
// the map's routes, markers and panels or the field view's HUD. Sound is updated in the same pass,
// with the listener on the point man on the map and on the followed team's leader on field views.
// The constants are text ids passed to dsText.
constexpr uint16_t kInsertionTitle = 1540;
constexpr uint16_t kInsertionLine = 1553;
constexpr uint16_t kExtractionTitle = 1583;
constexpr uint16_t kWorkAreaFullText = 1597;
constexpr uint16_t kViewListFullText = 1619;

void drawFlyTitle(int mode, const Camera& cam) {
    if (mode == 7) {
        uiDrawTitleTab(dsText(kInsertionTitle), 128, 4);
        hudText4x6Centered(cam.viewY + cam.viewH + 7, dsText(kInsertionLine));
    } else if (mode == 8) {
        uiDrawTitleTab(dsText(kExtractionTitle), 124, 4);
    }
}

// Clears rows 192 to 199 across the screen.
void blackStrip() { mt::gfx().fillRect(0, 192, 320, 8, 0xFF00); }

void listenTo(const Unit* u) {
    if (u && u->body) mt::engine::sound().setListener(&u->body->x);
}

// The original stops the program here; the frame gathered so far is drawn
// instead and the short frame reported once a mission.
void reportShortFrame(int r) {
    if (r != mt::render::kRenderWorkAreaFull && r != mt::render::kRenderViewListFull) return;
    if (viewGlue().renderStatusWarned) return;
    viewGlue().renderStatusWarned = true;
    const std::string text = dsText(r == mt::render::kRenderWorkAreaFull ? kWorkAreaFullText : kViewListFullText);
    mt::logWarn("view: %s", text.c_str());
}

}  // namespace

bool hudOverScene() {
    const int v = ms()->viewMode;
    // The HUD draws over the scene only in the enhanced preset at render scale 0 with full-screen
    // 3D, and never on the map views 1 and 12.
    return mt::enhancedPreset() && mt::settings().render_scale == 0 && mt::settings().full_screen_3d && v != 1 &&
           v != 12;
}

// The HUD's own text routine: over the scene the caption gets its backing
// and shadow like every other HUD text.
void hudText4x6Centered(int y, const std::string& s) {
    const int centre = mt::gfx().clipCX;
    // Each character takes 4 pixels, so the start is 2 per character left of centre, snapped down
    // to a multiple of 4: centre 160 with 10 characters gives 141, then 140.
    text(y, (centre - 2 * int(s.size()) + 1) & ~3, s);
}

void viewRenderFrame() {
    LoopState& s = ls();
    if (!s.current) return;
    MissionState& m = *ms();
    Camera& cam = *s.current;
    const int v = m.viewMode;
    const bool map = v == 1 || v == 12;
    mt::Gfx& gx = mt::gfx();

    viewUpdateRenderContext();
    const bool over = hudOverScene();
    mt::render::renderContext().hudOverScene = over;

    // The map draws its own ground and needs no sky backdrop.
    bool backdrop = !map;
    // A repaint draws the map's panels and team list, or clears a field page; the field title
    // waits until after the world when the HUD is over the scene.
    if (s.fullRepaint != 0) {
        --s.fullRepaint;
        if (map) {
            picBlitToScreen();
            uiDrawTextPanel(nullptr, 9, 10, 202, 155);
            mapDrawTeamList();
            mapDrawOrdersMenu();
            blackStrip();
            mt::render::viewClearMapGround(cam);
            blackStrip();
        } else {
            gx.setClip(0, 0, 320, 200);
            gx.clear(0);
            if (!over) drawFlyTitle(v, cam);
        }
    } else if (map) {
        cursorErase();
        mt::render::viewClearMapGround(cam);
        blackStrip();
    }
    if (backdrop) {
        gx.setClip(cam.viewX, cam.viewY, cam.viewW, cam.viewH);
        mt::render::todDrawSkyGround(cam, g().detail, m.clock, m.hour);
    }

    int r = 0;
    if (mt::enhancedPreset() && mt::settings().impact_fx) {
        mt::render::impactFxUpdate(m.frameDelta, m.clock);
        // Impact effects draw after the world only on field views, and the hook is removed before
        // anything else renders.
        if (!map) mt::render::setPostDrawHook(mt::render::impactFxDraw);
        r = mt::render::renderView(cam, true);
        mt::render::setPostDrawHook(nullptr);
    } else {
        r = mt::render::renderView(cam, true);
    }
    s.lastRenderResult = r;
    reportShortFrame(r);

    if (map) {
        const Camera& mc = s.mapCamera;
        gx.setClip(mc.viewX, mc.viewY, mc.viewW, mc.viewH);
        mapDrawRoutes();
        mapDrawMarkers();
        gx.setClip(0, 0, 320, 200);
        mapDrawInfoPanel();
        msgDrawQueue();
        listenTo(viewPointMan());
        mt::engine::sound().updateSfx();
        // Map frames wait on the frame limiter when difficulty slot 7 is 0, then draw the cursor
        // last and skip the field HUD.
        if (m.difficulty[7] == 0) mt::engine::ticker().frameLimitWait();
        cursorDraw();
        return;
    }
    if (over) {
        gx.setClip(0, 0, 320, 200);
        drawFlyTitle(v, cam);
        gx.setClip(cam.viewX, cam.viewY, cam.viewW, cam.viewH);
    }
    hudDrawTextLines();
    msgDrawQueue();
    const Team* followed = viewTeamAt(s.followedTeam);
    listenTo(followed ? followed->members[0] : nullptr);
    mt::engine::sound().updateSfx();
    // Compass and target info belong to the first-person view; the chase view keeps only the
    // objective marker.
    if (v == 0) {
        hudDrawTargetInfo();
        hudDrawCompass();
        hudDrawObjectiveMarker();
    } else if (v == 2) {
        hudDrawObjectiveMarker();
    }
}

}  // namespace mt::game::mission::loop
