// The front end's world hooks. The briefing and the debrief build the
// mission's world without starting the mission and look at it through the
// loop's map camera; the camp scenes build the base camp and drive the
// simulation's clock and behaviour step under the loop's watching camera.
// The squad leader is moved far off the map so the map shows no squad mark
// where the mission has not yet put it.
#include "front/hooks.h"

#include "campaign/common/common.h"
#include "campaign/game_state.h"
#include "mission/behaviour/services.h"
#include "mission/behaviour/sim.h"
#include "mission/loop/loop_state.h"
#include "mission/loop/map.h"
#include "mission/loop/view.h"
#include "mission/world/anim.h"
#include "mission/world/camp.h"
#include "mission/world/campaign_link.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "platform/gfx/gfx.h"
#include "platform/ticker.h"
#include "render/frame.h"
#include "render/sky.h"

namespace mt::game::front::hooks {
namespace {

namespace hloop = mt::game::mission::loop;

constexpr uint16_t kHooksBlack = 0xFF00;
constexpr int32_t kHooksOffMapX = -768000;
constexpr int32_t kHooksOffMapZ = 307200;
constexpr int32_t kHooksMapHeight = 256000;
constexpr int32_t kHooksFlyDistance = 192;
constexpr int16_t kHooksFlyHeading = 1680;
constexpr int16_t kHooksMapZoom = 8;
constexpr int kHooksViewMapTeam = 1;
constexpr int kHooksViewInsertion = 5;
constexpr int kHooksViewExtraction = 6;

// One flag for the briefing, debrief and camp worlds. It is set only by a successful build and
// cleared by hooksLeave, so every leave, tick and draw hook checks it before touching the world.
bool g_worldLoaded = false;

// Fails before building anything when the renderer cannot be set up. A camp build loads `scene`
// through campLoadScene; otherwise the mission's world is built by simBuildWorld. Cameras are
// initialised only when the world came up.
bool hooksBuildWorld(bool camp, int scene) {
    if (!hloop::viewEnsureRenderer()) return false;
    hloop::viewInstallRenderHooks();
    const mission::MissionSetup setup = mission::missionSetupFromCampaign();
    g_worldLoaded = camp ? mission::campLoadScene(setup, scene) : mission::simBuildWorld(setup);
    if (g_worldLoaded) hloop::viewInitCameras();
    return g_worldLoaded;
}

// Returns at once when nothing is loaded, so leaving twice, or after a failed build, frees
// nothing.
void hooksLeave() {
    if (!g_worldLoaded) return;
    g_worldLoaded = false;
    mission::worldFree();
}

void hooksFillBlack(const View& v) {
    gfx().fillRect(v.clipX, v.clipY, v.clipW, v.clipH, kHooksBlack);
}

// Copies the view's position, angles and rectangle into a camera and adds the fixed map zoom that
// View leaves out.
Camera hooksCamera(const View& v) {
    Camera c;
    c.x = v.x;
    c.y = v.y;
    c.z = v.z;
    c.heading = v.heading;
    c.pitch = v.pitch;
    c.roll = v.roll;
    c.viewX = v.clipX;
    c.viewY = v.clipY;
    c.viewW = v.clipW;
    c.viewH = v.clipH;
    c.zoom = kHooksMapZoom;
    return c;
}

// The map camera becomes the current one for the render context. The clip is set again after
// renderView so the routes stay inside the view rectangle. It is then reset to the whole page so
// later drawing is not clipped.
void hooksDrawMapView(const View& v) {
    hloop::LoopState& s = hloop::ls();
    s.mapCamera = hooksCamera(v);
    s.current = &s.mapCamera;
    Gfx& gx = gfx();
    gx.setClip(v.clipX, v.clipY, v.clipW, v.clipH);
    hloop::viewUpdateRenderContext();
    mt::render::viewClearMapGround(s.mapCamera);
    mt::render::renderView(s.mapCamera, true);
    gx.setClip(v.clipX, v.clipY, v.clipW, v.clipH);
    hloop::mapDrawRoutes();
    gx.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
}

void hooksDrawMap(const View& v) {
    if (g_worldLoaded)
        hooksDrawMapView(v);
    else
        hooksFillBlack(v);
}

}  // namespace

bool worldLoaded() { return g_worldLoaded; }

void resetForTests() { g_worldLoaded = false; }

// The sky's clock is tied to the ticker's current time. Only the leader's x is moved off the map,
// after viewSetEyeHeight has read his position.
void briefingWorldEnter() {
    if (!hooksBuildWorld(false, 0)) return;
    mt::render::skyState().clockRef = engine::ticker().now;
    Unit* leader = hloop::viewPointMan();
    hloop::viewSetEyeHeight(leader);
    hloop::viewEnterMap();
    hloop::LoopState& s = hloop::ls();
    s.flyDistance = kHooksFlyDistance;
    s.flyHeading = kHooksFlyHeading;
    mt::render::skyState().skyLevel = 0;
    mt::render::skyState().groundLevel = 0;
    if (leader && leader->body) leader->body->x = kHooksOffMapX;
}

void briefingWorldLeave() { hooksLeave(); }
void drawBriefingView(const View& view) { hooksDrawMap(view); }

// The map camera is taken from the view before viewEnterMap and viewUpdateCamera run. The view's x
// and z then take the position the camera settled on. The leader's position is copied out before
// his x and z are moved off the map.
void debriefWorldEnter(int /*area*/, View& view, Vec3& leaderPos) {
    if (!hooksBuildWorld(false, 0)) return;
    hloop::LoopState& s = hloop::ls();
    s.mapCamera = hooksCamera(view);
    Unit* leader = hloop::viewPointMan();
    hloop::viewSetEyeHeight(leader);
    hloop::viewEnterMap();
    if (Team* squad = hloop::viewTeamAt(0)) squad->cameraHeight = kHooksMapHeight;
    s.flyDistance = kHooksFlyDistance;
    s.flyHeading = kHooksFlyHeading;
    hloop::viewUpdateCamera(kHooksViewMapTeam);
    view.x = s.mapCamera.x;
    view.z = s.mapCamera.z;
    if (leader && leader->body) {
        leaderPos = Vec3{leader->body->x, leader->body->y, leader->body->z};
        leader->body->x = kHooksOffMapX;
        leader->body->z = kHooksOffMapZ;
    }
}

void debriefWorldLeave() { hooksLeave(); }
void drawDebriefView(const View& view) { hooksDrawMap(view); }

// The repaint counter is cleared even when the build failed.
void campSceneLoad(int scene) {
    hooksBuildWorld(true, scene);
    hloop::ls().sceneRepaintFrames = 0;
}

// Does nothing without a loaded world. The extraction placing uses view mode 6 and the insertion
// uses view mode 5. The palette is chosen by the current hour and minute.
void campScenePlace(bool afterExtraction) {
    if (!g_worldLoaded) return;
    if (afterExtraction) {
        mission::campPlaceAfterExtraction();
        mission::simSetViewMode(kHooksViewExtraction);
    } else {
        mission::campPlaceAtInsertion();
        mission::simSetViewMode(kHooksViewInsertion);
    }
    // Example: with 2 here, the next two ticks set fullRepaint to 2, counting this down to 1 and
    // then 0. The third tick sets fullRepaint to 0.
    hloop::ls().sceneRepaintFrames = 2;
    mt::render::todPaletteIndex(tod::hour(), tod::minute());
}

void campSceneLeave() { hooksLeave(); }

// Without a world the heading comes back unchanged. Otherwise the simulation clock, the mission's
// hour and minute, the camera, the animation clocks and the mission events advance in that order.
// The heading returned is the one viewUpdateCamera left in watchHeading.
int campSceneTick(int heading, int distance) {
    if (!g_worldLoaded) return heading;
    hloop::LoopState& s = hloop::ls();
    s.watchDistance = distance;
    s.watchHeading = int16_t(heading);
    mission::simFrameClock(engine::ticker().now);
    mission::MissionState& m = *mission::ms();
    m.hour = uint8_t(tod::hour());
    m.minute = uint8_t(tod::minute());
    if (s.sceneRepaintFrames > 0) {
        --s.sceneRepaintFrames;
        s.fullRepaint = 2;
    } else {
        s.fullRepaint = 0;
    }
    hloop::viewUpdateCamera(m.viewMode);
    mission::sprAdvanceAnimClocks();
    mission::evtMissionTick();
    return s.watchHeading;
}

// Only the watch angles and the rectangle are set here; the outside camera's position comes from
// the last campSceneTick. Sky and ground are drawn before the scene so the scene is painted over
// them.
void drawCampView(const View& view, int heading, int distance) {
    if (!g_worldLoaded) {
        hooksFillBlack(view);
        return;
    }
    hloop::LoopState& s = hloop::ls();
    s.watchHeading = int16_t(heading);
    s.watchDistance = distance;
    s.outsideCamera.viewX = view.clipX;
    s.outsideCamera.viewY = view.clipY;
    s.outsideCamera.viewW = view.clipW;
    s.outsideCamera.viewH = view.clipH;
    s.current = &s.outsideCamera;
    Gfx& gx = gfx();
    gx.setClip(view.clipX, view.clipY, view.clipW, view.clipH);
    hloop::viewUpdateRenderContext();
    const mission::MissionState& m = *mission::ms();
    mt::render::todDrawSkyGround(s.outsideCamera, g().detail, m.clock, m.hour);
    mt::render::renderView(s.outsideCamera, true);
    gx.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
}

}  // namespace mt::game::front::hooks
