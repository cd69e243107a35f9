// Cost of composing a presented frame: the page with a window-sized layer
// showing through it (a 3D view with a HUD band over it) turned into ARGB, at
// 1920 x 1080 and 3840 x 2160, on one thread and on the present's own thread
// count. Each is reported as the counter "ratio" against a memcpy of the same
// ARGB frame measured in the same run; the goal is below 2.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/video/video.h"

namespace {

struct Size {
    int w, h;
};
constexpr Size kSizes[] = {{1920, 1080}, {3840, 2160}};

std::string sizeName(const Size& s) { return std::to_string(s.w) + "x" + std::to_string(s.h); }

// The mission view: the layer shows in the upper 160 page rows, the HUD
// (page pixels) fills the rest and a few spots of the view.
void mission(mt::VideoMemory& vm, mt::HiResLayer& layer) {
    std::mt19937 rng(1);
    for (uint8_t& b : vm.mem) b = uint8_t(rng());
    for (uint8_t& b : layer.pixels) b = uint8_t(rng());
    for (int y = 0; y < 160; ++y) {
        std::memset(layer.coverageRow(y), 1, 320);
        layer.rowShown[size_t(y)] = 1;
    }
    for (int i = 0; i < 400; ++i) layer.coverage[rng() % (160 * 320)] = 0;
    for (int i = 0; i < 768; ++i) vm.palette[size_t(i)] = uint8_t(rng() & 63);
}

void memcpyFrame(benchmark::State& state, Size s) {
    size_t bytes = size_t(s.w) * size_t(s.h) * 4;
    std::vector<uint8_t> src(bytes, 1), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

void compose(benchmark::State& state, Size s, bool ownThreads) {
    mt::VideoMemory vm;
    mt::Video video(vm);
    video.overrideW = s.w;
    video.overrideH = s.h;
    mt::HiResLayer* layer = video.activateHiResLayer(0, 0, true);
    mission(vm, *layer);
    int threads = ownThreads ? mt::Video::threadsFor(layer->width, layer->height) : 1;
    std::vector<uint32_t> out(size_t(layer->width) * size_t(layer->height));
    uint32_t table[256];
    video.colourTable(table);
    for (auto _ : state) {
        video.composeArgb(reinterpret_cast<uint8_t*>(out.data()), layer->width * 4, table, threads);
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = threads;
}

// Keeps each run's time per iteration so the compose runs can be divided by
// the memcpy of their size.
class RatioReporter : public benchmark::ConsoleReporter {
   public:
    std::map<std::string, double> seconds;
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            std::string name = r.benchmark_name();
            if (name.ends_with("/real_time")) name.resize(name.size() - 10);
            seconds[name] = r.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    for (const Size& s : kSizes) {
        std::string n = sizeName(s);
        benchmark::RegisterBenchmark(("memcpy/" + n).c_str(), memcpyFrame, s)->UseRealTime();
        benchmark::RegisterBenchmark(("compose/" + n + "/1thread").c_str(), compose, s, false)->UseRealTime();
        benchmark::RegisterBenchmark(("compose/" + n + "/threads").c_str(), compose, s, true)->UseRealTime();
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio to a memcpy of the ARGB frame (goal < 2):\n");
    for (const Size& s : kSizes) {
        std::string n = sizeName(s);
        double base = reporter.seconds["memcpy/" + n];
        for (const char* kind : {"1thread", "threads"}) {
            std::string name = "compose/" + n + "/" + kind;
            if (base > 0 && reporter.seconds.count(name))
                std::printf("  %-26s %6.2f\n", name.c_str(), reporter.seconds[name] / base);
        }
    }
    benchmark::Shutdown();
    return 0;
}
