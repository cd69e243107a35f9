// renderView of a world of 500 objects at 320 x 200 in the original preset:
// frames a second, and the headroom over the original's frame cap of 51.2
// frames a second (5 ticks of the 256 Hz clock). This world is the baseline
// that high-resolution rendering is compared against.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "fixtures/render_scene.h"
#include "platform/ticker.h"
#include "render/frame.h"

namespace {

constexpr double kOriginalFps = 256.0 / mt::engine::Ticker::kFrameTicks;

void BM_RenderViewOriginal(benchmark::State& state) {
    fx::RenderScene scene;
    fx::populateScene(scene, int(state.range(0)));
    mt::game::Camera cam = fx::RenderScene::camera();
    cam.y = 20 * 256;
    int frame = 0;
    int64_t drawn = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // A slow turn with a little pitch: the view list, the projection
        // caches and the bounds cache all see the changes a game frame brings.
        cam.heading = int16_t((frame * 6) % 2880);
        cam.pitch = int16_t(2870 + (frame / 50) % 20);
        benchmark::DoNotOptimize(mt::render::renderView(cam, false));
        drawn += mt::render::renderStats().drawn;
        ++frame;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double fps = seconds > 0 ? double(state.iterations()) / seconds : 0.0;
    state.counters["fps"] = fps;
    state.counters["headroom"] = fps / kOriginalFps;  // times the original's frame cap
    state.counters["drawn"] = double(drawn) / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_RenderViewOriginal)->Arg(500)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
