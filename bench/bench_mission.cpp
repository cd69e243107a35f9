// The mission frame's speed against the original's frame cap: the crowded
// mission 2 of the headless simulation's bench (a boat insertion, support
// craft and 15 full teams on the 500-object bench world), in process, one
// frame of the run loop an iteration without the frame limit: the clock 5
// ticks on, the animation, the camera, the frame drawn (world, billboards,
// HUD), the simulation's update and the message ring, in the first-person
// view. Once at 320 x 200 in the original preset, once into a 1920 x 1080
// layer in the enhanced preset (native scale, full-screen 3D, impact
// effects). The ratio is frames a second over the cap's 51.2; the goals on
// one core are 20 for the original frame and 2 for the enhanced one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "campaign/screens/screen_state.h"
#include "fixtures/loop_screen.h"
#include "fixtures/sim_missions.h"
#include "mission/behaviour/sim.h"
#include "mission/loop/loop_state.h"
#include "mission/loop/view.h"
#include "mission/world/state.h"
#include "platform/base/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/video_memory.h"
#include "platform/ticker.h"
#include "render/r3dhires.h"

namespace m = mt::game::mission;
namespace lp = mt::game::mission::loop;

namespace {

constexpr int kFrameTicks = 5;
constexpr double kCapFps = 256.0 / mt::engine::Ticker::kFrameTicks;
constexpr int32_t kRestartAt = 1 << 30;

double g_originalRatio = 0;
double g_enhancedRatio = 0;

struct MissionFrameBench {
    std::unique_ptr<fx::MissionWorld> w = std::make_unique<fx::MissionWorld>();
    mt::Settings savedSettings = mt::settings();

    explicit MissionFrameBench(bool enhanced) {
        fx::putLoopScreenTexts(w->exe);
        fx::putSimTables(*w);
        w->setWorld(0, fx::benchWorldRecords(*w));
        if (!fx::installSimMission(*w, fx::kCrowdedMission, fx::crowdedMission(), fx::crowdedTeams())) std::abort();
        mt::gfx().init();
        mt::gfx().initPages();
        if (!mt::game::screenState().font4x6.parse(fx::codeFont4x6File(), "4x6.fnt")) std::abort();
        mt::engine::ticker().frameLimit = false;
        mt::Settings& s = mt::settings();
        s.preset = enhanced ? mt::Preset::Enhanced : mt::Preset::Original;
        if (enhanced) {
            s.render_scale = 0;
            s.full_screen_3d = true;
            s.impact_fx = true;
            mt::render::setLayerActivator([](int page, int scale, bool fill) {
                return mt::gfx().video().activateLayer(page, scale, fill, 1920, 1080, true);
            });
        }
        start();
    }
    ~MissionFrameBench() {
        m::simShutdown();
        m::setSimHooks({});
        m::setVegetationHook({});
        m::setVegetationResetHook({});
        m::resetMission();
        lp::ls() = {};
        mt::render::setLayerActivator(nullptr);
        mt::settings() = savedSettings;
        mt::engine::ticker().frameLimit = true;
    }
    MissionFrameBench(const MissionFrameBench&) = delete;
    MissionFrameBench& operator=(const MissionFrameBench&) = delete;

    // The mission from its start, the fly-in over, in the first-person view.
    static void start() {
        lp::ls() = {};
        m::SimHooks hooks;
        hooks.onViewModeChange = lp::viewSelectCamera;
        hooks.onViewModeStored = lp::viewModeStored;
        m::setSimHooks(hooks);
        m::setVegetationHook(lp::viewVegUpdate);
        m::setVegetationResetHook(lp::viewVegReset);
        lp::viewInstallRenderHooks();
        lp::viewInitCameras();
        m::MissionSetup setup;
        setup.missionNumber = fx::kCrowdedMission;
        setup.soundFlag = 1;
        if (!m::simInit(setup)) std::abort();
        lp::hudResetMission();
        m::misInsertionClear();
        m::simSetViewMode(m::kViewFirstPerson);
    }
};

void missionFrames(benchmark::State& state, bool enhanced) {
    MissionFrameBench mission(enhanced);
    int32_t clock = m::ms()->clock;
    int64_t frames = 0;
    for (auto _ : state) {
        if (clock > kRestartAt || m::ms()->done) {
            state.PauseTiming();
            MissionFrameBench::start();
            clock = m::ms()->clock;
            state.ResumeTiming();
        }
        clock += kFrameTicks;
        m::simFrameClock(clock);
        m::simFrameAnimate();
        const int view = m::ms()->viewMode;
        lp::viewUpdateCamera(view);
        lp::viewRenderFrame();
        benchmark::DoNotOptimize(m::simFrameUpdate());
        m::simMsgTick();
        ++frames;
    }
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
}

void BM_MissionFrameOriginal(benchmark::State& state) { missionFrames(state, false); }
void BM_MissionFrameEnhanced(benchmark::State& state) { missionFrames(state, true); }

class MissionRatioReporter : public benchmark::ConsoleReporter {
   public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            const auto c = r.counters.find("fps");
            if (c == r.counters.end()) continue;
            const bool median = r.run_type == Run::RT_Aggregate && r.aggregate_name == "median";
            double& ratio = r.benchmark_name().find("Enhanced") != std::string::npos ? g_enhancedRatio
                                                                                     : g_originalRatio;
            if (median || (r.run_type == Run::RT_Iteration && ratio == 0)) ratio = c->second / kCapFps;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_MissionFrameOriginal)->Unit(benchmark::kMicrosecond)->Repetitions(3);
BENCHMARK(BM_MissionFrameEnhanced)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    MissionRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_originalRatio > 0)
        std::printf("\nMission 2 frame, 320 x 200 original: %.1f times the 51.2 fps cap (goal 20).\n", g_originalRatio);
    if (g_enhancedRatio > 0)
        std::printf("Mission 2 frame, 1920 x 1080 enhanced: %.1f times the 51.2 fps cap (goal 2).\n", g_enhancedRatio);
    return 0;
}
