// renderView of a world of 500 objects at 320 x 200 in the original preset:
// frames a second, and the headroom over the original's frame cap of 51.2
// frames a second (5 ticks of the 256 Hz clock). This world is the baseline
// that high-resolution rendering is compared against: the layer cases draw
// the same world into a 1920 x 1080 layer (enhanced preset, native scale,
// wide view), alone and behind the detail-5 backdrop a mission frame draws
// first, and report their frames a second against the original frame timed
// in the same run. Their goal is 120 frames a second on one core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "fixtures/render_scene.h"
#include "fixtures/sky_files.h"
#include "platform/base/settings.h"
#include "platform/files/krlib.h"
#include "platform/ticker.h"
#include "render/frame.h"
#include "render/sky.h"

namespace {

constexpr double kOriginalFps = 256.0 / mt::engine::Ticker::kFrameTicks;
constexpr double kLayerGoalFps = 120.0;
constexpr int kObjects = 500;

using Clock = std::chrono::steady_clock;

// A slow turn with a little pitch: the view list, the projection caches and
// the bounds cache all see the changes a game frame brings.
mt::game::Camera cameraAt(int frame) {
    mt::game::Camera cam = fx::RenderScene::camera();
    cam.y = 20 * 256;
    cam.heading = int16_t((frame * 6) % 2880);
    cam.pitch = int16_t(2870 + (frame / 50) % 20);
    return cam;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Frames a second of the original 320 x 200 frame of the scene's world.
double originalFps(int frames) {
    mt::settings().preset = mt::Preset::Original;
    const auto start = Clock::now();
    for (int f = 0; f < frames; ++f) benchmark::DoNotOptimize(mt::render::renderView(cameraAt(f), false));
    const double s = secondsSince(start);
    return s > 0 ? frames / s : 0.0;
}

void BM_RenderViewOriginal(benchmark::State& state) {
    fx::RenderScene scene;
    fx::populateScene(scene, int(state.range(0)));
    int frame = 0;
    int64_t drawn = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        benchmark::DoNotOptimize(mt::render::renderView(cameraAt(frame), false));
        drawn += mt::render::renderStats().drawn;
        ++frame;
    }
    const double seconds = secondsSince(start);
    const double fps = seconds > 0 ? double(state.iterations()) / seconds : 0.0;
    state.counters["fps"] = fps;
    state.counters["headroom"] = fps / kOriginalFps;  // times the original's frame cap
    state.counters["drawn"] = double(drawn) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_RenderViewOriginal)->Arg(kObjects)->Unit(benchmark::kMicrosecond);

// The same world on a 1920 x 1080 layer; with range(0) set, each frame first
// draws the detail-5 sky and ground backdrop.
void BM_RenderViewLayer1080(benchmark::State& state) {
    const bool backdrop = state.range(0) != 0;
    fx::RenderScene scene;
    fx::populateScene(scene, kObjects);
    fx::KrlibWriter lib;
    fx::addSkyFiles(lib);
    fx::installArchive("SKY.LIB", lib);
    mt::render::skyReset();
    mt::render::skyLoad();
    const double baseline = originalFps(400);
    scene.enhanced({.renderScale = 0, .outputW = 1920, .outputH = 1080, .wideView = true});
    int frame = 0;
    int64_t drawn = 0;
    const auto start = Clock::now();
    for (auto _ : state) {
        const mt::game::Camera cam = cameraAt(frame);
        if (backdrop) mt::render::todDrawSkyGround(cam, 5, frame * 5, 12);
        benchmark::DoNotOptimize(mt::render::renderView(cam, false));
        drawn += mt::render::renderStats().drawn;
        ++frame;
    }
    const double seconds = secondsSince(start);
    const double fps = seconds > 0 ? double(state.iterations()) / seconds : 0.0;
    state.counters["fps"] = fps;
    state.counters["vs_original"] = baseline > 0 ? fps / baseline : 0.0;  // times the 320 x 200 frame's rate
    state.counters["vs_goal"] = fps / kLayerGoalFps;
    state.counters["drawn"] = double(drawn) / double(std::max<int64_t>(state.iterations(), 1));
    mt::render::skyReset();
    mt::resources().clear();
}
BENCHMARK(BM_RenderViewLayer1080)->ArgName("backdrop")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
