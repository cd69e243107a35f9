// The mission run loop: the hooks through which the simulation, the
// renderer, the vegetation scatter, the flyers and the key reference card
// reach the mission, the set-up, the frame (clock, drawing by the
// time-compression state, animation, one key, present, update, message
// ring) and the way out. With MT_PERFLOG set it also reports where the
// frame time went, every two seconds of the platform timer's clock.
#include "mission/loop/loop.h"

#include <algorithm>
#include <cstdlib>

#include "audio/sound.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/key_card.h"
#include "mission/behaviour/craft.h"
#include "mission/behaviour/sim.h"
#include "mission/loop/clock.h"
#include "mission/loop/hud.h"
#include "mission/loop/input.h"
#include "mission/loop/loop_frame.h"
#include "mission/loop/loop_state.h"
#include "mission/loop/view.h"
#include "mission/world/campaign_link.h"
#include "mission/world/entity.h"
#include "mission/world/geo.h"
#include "mission/world/movement.h"
#include "mission/world/state.h"
#include "platform/base/log.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/system.h"
#include "platform/ticker.h"
#include "render/frame.h"
#include "render/sky.h"

namespace mt::game::mission {

namespace {

constexpr int kViewMap = 1;
constexpr int kBlankFrames = 4;
constexpr int kFullRepaint = 2;  // both pages of the double buffer
constexpr int kStartDistance = 192;
constexpr double kPerfReportMs = 2000.0;
constexpr int kSfxChannels = 6;

struct PerfRecord {
    bool enabled = false;
    double lastReportMs = 0;
    double renderMs = 0, presentMs = 0, simMs = 0, animMs = 0, keyMs = 0, updateMs = 0;
    double maxFrameMs = 0;
    int32_t frames = 0;
};

bool g_missionLoaded = false;
bool g_lastRunStarted = false;
PerfRecord g_perf;

double loopWallMs() { return sys().timer.seconds() * 1000.0; }

// The map stands still unless difficulty word 7 lets the mission run under it.
bool loopMapFrozen(const MissionState& m) { return m.viewMode == kViewMap && m.difficulty[7] == 0; }

// The overlay's close: the clock put back where the card found it, the
// next present skipped (the card's page is still shown) and both pages redrawn.
void loopOverlayClosed() {
    loop::clkRestore();
    loop::LoopState& s = loop::ls();
    s.skipPresent = true;
    s.fullRepaint = kFullRepaint;
}

Vec3 loopCameraPosition() {
    const loop::LoopState& s = loop::ls();
    if (!s.current) return {};
    return {s.current->x, s.current->y, s.current->z};
}

void loopTurnOrbit(int eighths) {
    loop::LoopState& s = loop::ls();
    s.orbitHeading = int16_t(angleWrap(s.orbitHeading + eighths));
}

void installSimulationHooks() {
    SimHooks hooks;
    hooks.onViewModeChange = loop::viewSelectCamera;
    hooks.onViewModeStored = loop::viewModeStored;
    hooks.onTimeCompressionOffA = loop::clkResyncRaw;
    hooks.onTimeCompressionOffB = [] { loop::ls().fullRepaint = kFullRepaint; };
    addCampaignHooks(hooks);
    setSimHooks(hooks);
}

void installHooks() {
    setVegetationHook(loop::viewVegUpdate);
    setVegetationResetHook(loop::viewVegReset);
    setGroundFxCameraHook(loopCameraPosition);
    craftSetViewerPos(&loop::ls().viewerPos);
    setViewHeadingTurnHook(loopTurnOrbit);
    loop::viewInstallRenderHooks();
}

void resetLoopState() {
    loop::LoopState& s = loop::ls();
    s.fullRepaint = 0;
    s.skipPresent = false;
    s.teamNamesOn = false;
    s.mapPointerMode = 0;
    s.blankFrames = kBlankFrames;
    s.savedClock = -1;
    s.targetTeam = nullptr;
    s.savedFieldView = 0;
    s.followedTeam = 0;
    loop::viewInitCameras();
    s.flyDistance = kStartDistance;
    s.watchDistance = kStartDistance;
    s.enemyTeamOffset = -1;
    mt::render::SkyState& sky = mt::render::skyState();
    sky.skyLevel = 0;
    sky.groundLevel = 0;
    loop::clkReset();
}

void startPerf() {
    g_perf = {};
    if (!std::getenv("MT_PERFLOG")) return;
    g_perf.enabled = true;
    g_perf.lastReportMs = loopWallMs();
}

// Every way out of the loop, a thrown one too (closed window, Ctrl+Q, the
// end of a screenshot run, a fatal error), leaves the front end able to
// draw and read keys again: the event pump presenting, no overlay hook
// reaching into a finished mission, the menu's input mode.
class LoopExitGuard {
   public:
    LoopExitGuard() = default;
    LoopExitGuard(const LoopExitGuard&) = delete;
    LoopExitGuard& operator=(const LoopExitGuard&) = delete;
    ~LoopExitGuard() {
        if (!armed_) return;
        uiSetOverlayHooks({});
        sys().video.manualPresent = false;
        engine::input().mode = engine::InputMode::Menu;
    }
    void release() { armed_ = false; }

   private:
    bool armed_ = true;
};

// Set-up steps 1 to 7 of a run; false when the mission did not start.
// Renderer data that cannot be loaded is told as a damaged mission file
// is: the mission does not start, and its caller goes back or stops, where
// ending the program would end the game at every mission's start.
bool startMission() {
    if (const auto fault = loop::viewRendererFault()) {
        logError("mission: %s", fault->account().c_str());
        return false;
    }
    installSimulationHooks();
    installHooks();
    logInfo("mission loop: start (t=%.1fs)", sys().timer.seconds());
    front::rebaseKeyScript("mission");
    resetLoopState();
    return simInit(missionSetupFromCampaign());
}

void finishSetup() {
    g_missionLoaded = true;
    loop::hudResetMission();
    loop::viewNextEnemy();
    const MissionState& m = *ms();
    palLoad(mt::render::todPaletteIndex(m.hour, m.minute));
    palApply();
    loop::clkReset();
    engine::input().resetRepeatTimers();
    engine::input().flushKeyboard();
    engine::paletteFade().setLevel(256);
    uiSetOverlayHooks({loop::clkSave, loopOverlayClosed});
    sys().video.manualPresent = true;
    startPerf();
}

// Step 2 of the frame: drawing by the time-compression state.
void drawFrame() {
    MissionState& m = *ms();
    switch (m.timeCompression) {
        case 0:
            engine::sound().startOnce(musGetMood());
            loop::viewUpdateCamera(m.viewMode);
            loop::viewVegUpdate(false);
            loop::viewRenderFrame();
            break;
        case 1:
            loop::hudDrawClockBox();
            loop::presentFrame();
            break;
        case 2:
            loop::pageCopyFull();
            loop::msgDrawQueue();
            m.timeCompression = 1;
            loop::presentFrame();
            loop::pageCopyFull();
            break;
        default:
            loop::viewUpdateCamera(m.viewMode);
            loop::viewRenderFrame();
            loop::msgDrawQueue();
            m.timeCompression = 2;
            loop::presentFrame();
            loop::pageCopyFull();
            break;
    }
}

void advanceClock(const MissionState& m) {
    if (m.timeCompression == 0) simFrameClock(loop::clkRawTicks());
    else if (m.timeCompression == 1) simFrameClockCompressed();
}

void animate(const MissionState& m) {
    if (!loopMapFrozen(m)) simFrameAnimate();
    if (m.viewMode > kViewMap && m.viewMode != kViewPlacement) engine::input().resetButton2Timers();
}

void takeWheel(const MissionState& m, int compression) {
    const int wheel = sys().input.takeWheel();
    if (wheel == 0) return;
    if (m.viewMode == kViewMap) loop::mapWheelZoom(wheel);
    else if (m.viewMode != kViewPlacement && compression == 0) loop::fieldViewWheelZoom(wheel);
}

// Step 8: only in the uncompressed frame, whose page is not presented yet.
void presentStep() {
    loop::LoopState& s = loop::ls();
    if (s.skipPresent) {
        s.skipPresent = false;
        return;
    }
    if (s.blankFrames == 0) {
        loop::presentFrame();
        return;
    }
    Gfx& g = gfx();
    g.setClip(0, 0, Gfx::kPageW, Gfx::kPageH);
    g.clear(0);
    loop::presentFrame();
    if (--s.blankFrames == 0) s.fullRepaint = kFullRepaint;
}

// Step 9; false when the frozen map skips the simulation's update.
bool viewKeys(int key, int dx, int dy, int compression) {
    MissionState& m = *ms();
    if (m.viewMode == kViewMap) {
        if (m.difficulty[7] == 0) {
            loop::mapScreenKeys(key, dx, dy);
            return false;
        }
        if (compression == 0) loop::mapScreenKeys(key, dx, dy);
        return true;
    }
    if (compression != 0) return true;
    if (m.viewMode == kViewInsertion || m.viewMode == kViewPlacement) {
        loop::insertKeys(key, dx, dy);
        if (m.viewMode == kViewInsertion && m.prologueEnd < m.clock) misInsertionClear();
    } else {
        loop::fieldViewKeys(key, dx, dy);
    }
    return true;
}

struct UnitCounts {
    int alive = 0, dead = 0;
};

UnitCounts countUnits(const MissionState& m) {
    UnitCounts c;
    for (int t = 0; t < kTeamSlots; ++t) {
        const Team* team = m.teams[size_t(t)];
        if (!team) break;
        for (const Unit* u : team->members) {
            if (!u) break;
            (isDead(*u) ? c.dead : c.alive) += 1;
        }
    }
    return c;
}

void perfReport(double now) {
    const MissionState& m = *ms();
    const double span = now - g_perf.lastReportMs;
    const double n = g_perf.frames;
    int projectiles = 0;
    for (const Projectile* p : m.projectiles)
        if (p && (p->control & Projectile::kActive)) ++projectiles;
    const UnitCounts units = countUnits(m);
    int sfx = 0;
    for (int k = 0; k < kSfxChannels; ++k)
        if (engine::sound().channel(k).flags & engine::Sound::kActive) ++sfx;
    const mt::render::RenderStats& r = mt::render::renderStats();
    logInfo(
        "perf: time %d  %d frames %.1f fps  frame avg %.1f max %.1f ms  render %.1f present %.1f sim %.1f ms  "
        "(anim %.1f key %.1f update %.1f)  drawn %d listed %d  projectiles %d  units %d alive %d dead  sfx %d",
        m.clock, g_perf.frames, 1000.0 * n / span, span / n, g_perf.maxFrameMs, g_perf.renderMs / n,
        g_perf.presentMs / n, g_perf.simMs / n, g_perf.animMs / n, g_perf.keyMs / n, g_perf.updateMs / n, r.drawn,
        r.viewList, projectiles, units.alive, units.dead, sfx);
    const double last = now;
    g_perf = {};
    g_perf.enabled = true;
    g_perf.lastReportMs = last;
}

// Time stamps of one frame; read only with MT_PERFLOG set.
struct FrameStamps {
    double t[8] = {};
    double update = 0;
    void mark(int i) {
        if (g_perf.enabled) t[i] = loopWallMs();
    }
};

void perfAccount(const FrameStamps& f) {
    const double* t = f.t;
    g_perf.renderMs += t[1] - t[0];
    g_perf.animMs += t[2] - t[1];
    g_perf.keyMs += t[3] - t[2];
    g_perf.presentMs += t[5] - t[4];
    g_perf.simMs += (t[4] - t[1]) + (t[7] - t[5]);
    g_perf.updateMs += f.update;
    g_perf.maxFrameMs = std::max(g_perf.maxFrameMs, t[7] - t[0]);
    g_perf.frames += 1;
    const double now = loopWallMs();
    if (now - g_perf.lastReportMs >= kPerfReportMs && g_perf.frames != 0) perfReport(now);
}

void runFrame() {
    MissionState& m = *ms();
    FrameStamps f;
    f.mark(0);
    engine::ticker().updateGameTime();
    drawFrame();
    f.mark(1);
    // The state as drawing left it decides the rest of the frame.
    const int compression = m.timeCompression;
    advanceClock(m);
    animate(m);
    f.mark(2);
    engine::input().mode =
        m.viewMode == kViewMap || m.viewMode == kViewPlacement ? engine::InputMode::Map : engine::InputMode::Action;
    int key = loop::loopGetKey();
    int dx = 0, dy = 0;
    engine::input().getMotion(dx, dy);
    takeWheel(m, compression);
    f.mark(3);
    if (loop::cmdOrderKeys(key)) key = 0;
    f.mark(4);
    if (compression == 0) presentStep();
    f.mark(5);
    if (viewKeys(key, dx, dy, compression)) {
        f.mark(6);
        const int fade = simFrameUpdate();
        if (g_perf.enabled) f.update = loopWallMs() - f.t[6];
        if (fade >= 0) engine::paletteFade().request(fade, m.frameDelta);
    }
    simMsgTick();
    f.mark(7);
    if (g_perf.enabled) perfAccount(f);
}

}  // namespace

bool run() {
    g_lastRunStarted = false;
    LoopExitGuard guard;
    if (!startMission()) return false;
    g_lastRunStarted = true;
    finishSetup();

    for (MissionState* m = ms(); !m->done && !m->quit; m = ms()) runFrame();

    const MissionState& m = *ms();
    uiSetOverlayHooks({});
    logInfo("mission loop: exit at %d ticks (t=%.1fs), done %d quit %d view %d", m.clock, sys().timer.seconds(),
            m.done, m.quit, m.viewMode);
    sys().video.manualPresent = false;
    loop::pageCopyFull();
    engine::ticker().shakeStop();
    engine::input().mode = engine::InputMode::Menu;
    guard.release();
    if (!m.quit) return false;
    unload();
    return true;
}

void unload() {
    if (!g_missionLoaded) return;
    g_missionLoaded = false;
    simShutdown();
}

bool lastRunStarted() { return g_lastRunStarted; }

namespace loop {

void presentFrame() { present(); }

void pageCopyFull() {
    Gfx& g = gfx();
    g.copyPage(g.displayPage, g.drawPage);
}

int loopGetKey() { return front::getKey(); }

}  // namespace loop

}  // namespace mt::game::mission
