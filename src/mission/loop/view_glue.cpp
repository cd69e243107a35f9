// The mission's side of the renderer: its data, the callbacks it asks
// through, the per-frame context, the vegetation scatter's pools and
// blocker probe, and the HUD reset at mission start.
#include "campaign/game_state.h"
#include "mission/behaviour/modern.h"
#include "mission/behaviour/records.h"
#include "mission/behaviour/sim.h"
#include "mission/loop/map.h"
#include "mission/loop/view.h"
#include "mission/loop/view_glue.h"
#include "mission/world/anim.h"
#include "mission/world/entity.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"
#include "render/billboard.h"
#include "render/frame.h"
#include "render/impactfx.h"
#include "render/model.h"
#include "render/sky.h"
#include "render/sprites.h"
#include "render/veg.h"

namespace mt::game::mission::loop {

namespace {

Unit* glueUnitLookup(Obj3D* body) { return unitFromBody(body); }
// The renderer marks the enhanced rules' snatch targets.
bool glueSnatchMark(Unit* unit) { return modernIsSnatchTarget(unit); }
// The friendly marker of the billboards is the mind's captive byte, which
// spawning sets for the soldiers of friendly mission teams (and a surrender
// for a prisoner).
bool glueFriendlyMarker(const Unit* unit) { return unit->mind && unit->mind->captive != 0; }

// Hands the mission's pools over again only when a new mission built new ones.
void handOverVegPools() {
    FxPools& pools = fxPools();
    Obj3D* first = pools.vegetation.empty() ? nullptr : pools.vegetation.front();
    if (first == viewGlue().vegPoolMark) return;
    mt::render::vegSetPools(pools.vegetation, pools.flyers);
    viewGlue().vegPoolMark = first;
}

}  // namespace

ViewGlue& viewGlue() {
    static ViewGlue state;
    return state;
}

std::optional<mt::render::DataFileFault> viewRendererFault() {
    mt::render::DataFileFault fault;
    if (!mt::render::modelsLoad(&fault) || !mt::render::skyLoad(&fault)) return fault;
    mt::render::spritesLoad();
    return std::nullopt;
}

bool viewEnsureRenderer() {
    if (!mt::render::modelsLoad()) return false;
    if (!mt::render::skyLoad()) return false;
    mt::render::spritesLoad();  // missing sprites draw nothing
    return true;
}

void viewInstallRenderHooks() {
    mt::render::setUnitLookup(glueUnitLookup);
    mt::render::setEffectPainter(viewPaintEffect);
    mt::render::setAnimUpdate(sprUpdateAnim);
    mt::render::setUnitMark(glueSnatchMark);
    mt::render::setFriendlyMarker(glueFriendlyMarker);
    mt::render::setBlockerProbe(viewBlockerProbe);
    viewGlue().vegPoolMark = nullptr;
    mt::render::impactFxReset();
}

void viewUpdateRenderContext() {
    const MissionState& m = *ms();
    mt::render::RenderContext& c = mt::render::renderContext();
    c.elapsedTicks = m.frameDelta;
    c.clock = m.clock;
    c.hour = m.hour;
    c.aimX = m.map.craftTarget.x;
    c.aimY = m.map.craftTarget.y;
    c.aimZ = m.map.craftTarget.z;
    c.viewMode = m.viewMode;
    c.detail = g().detail;
    c.hudOverScene = false;
    c.target = nullptr;
    if (m.target.kind == 0 && m.target.target) c.target = m.target.target->body;
    if (m.target.kind == 1 && m.target.object) c.target = m.target.object->body;
    mt::render::setPointMan(viewTeamAt(0) ? viewPointMan() : nullptr);
}

bool viewBlockerProbe(int x, int z) {
    Vec3 p{x, 0, z};
    return wldProbeKind(p, 5);
}

void viewVegUpdate(bool forced) {
    const LoopState& s = ls();
    if (!s.current) return;
    handOverVegPools();
    viewUpdateRenderContext();
    const Unit* pm = viewPointMan();
    Vec3 at;
    const Vec3* pos = nullptr;
    if (pm && pm->body) {
        at = {pm->body->x, pm->body->y, pm->body->z};
        pos = &at;
    }
    mt::render::vegSetPointMan(pos, entTeamAllExtracted());
    mt::render::vegUpdate(*s.current, forced);
}

void viewVegReset() {
    handOverVegPools();
    mt::render::vegReset();
}

void hudResetMission() {
    const MissionState& m = *ms();
    mt::render::skyState().clockRef = m.clock;
    const Unit* pm = viewPointMan();
    if (pm && pm->mover) viewSetEyeHeight(pm);
    mapInit();
    if (pm && pm->body) ls().flyHeading = pm->body->heading;
    mt::render::modelsSetTimeOfDay(m.hour);
    viewGlue().renderStatusWarned = false;
}

}  // namespace mt::game::mission::loop
