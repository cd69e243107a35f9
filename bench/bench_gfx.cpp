// Polygon fill and scaled-sprite throughput on the 320 x 200 page and on a
// 1920 x 1080 off-screen target (the high-resolution renderer's case), each
// against a memset of the same number of pixels measured in the same run.
// The final lines print the ratios: time per pixel of the primitive over
// time per pixel of memset (1.0 would be memset speed).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "fixtures/sprite_writer.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_prims.h"
#include "platform/gfx/video_memory.h"

namespace {

struct Surface {
    const char* name;
    int w, h;
};
constexpr Surface kSurfaces[] = {{"320x200", 320, 200}, {"1920x1080", 1920, 1080}};

// A Gfx drawing on the page (320 x 200) or on a created bitmap set as target.
struct Stage {
    mt::VideoMemory vm;
    mt::Gfx g{vm};
    mt::Bitmap bm;
    explicit Stage(const Surface& s) {
        g.init();
        if (s.w != 320 || s.h != 200) {
            g.createBitmap(bm, s.w, s.h);
            g.target = &bm;
        }
        g.setClip(0, 0, s.w, s.h);
    }
    int written() {
        mt::Bitmap& d = g.dest();
        int n = 0;
        for (int y = 0; y < d.height; ++y)
            for (int x = 0; x < d.width; ++x) n += d.row(y)[x] != 0;
        return n;
    }
};

// Triangles tiling the surface: each cell of a grid split along a diagonal,
// cells about 1/16 of the surface's width.
std::vector<int16_t> tiling(const Surface& s) {
    std::vector<int16_t> tris;
    const int cw = s.w / 16, ch = s.h / 10;
    for (int y = 0; y < s.h; y += ch)
        for (int x = 0; x < s.w; x += cw) {
            const int16_t x0 = int16_t(x), y0 = int16_t(y), x1 = int16_t(x + cw), y1 = int16_t(y + ch);
            tris.insert(tris.end(), {x0, y0, x1, y0, x1, y1});
            tris.insert(tris.end(), {x0, y0, x1, y1, x0, y1});
        }
    return tris;
}

void drawTiling(mt::Gfx& g, const std::vector<int16_t>& tris) {
    for (size_t i = 0; i < tris.size(); i += 6) g.fillPolygon(&tris[i], 3, uint16_t(0xFF00 | (1 + (i / 6) % 200)));
}

// A 32 x 32 frame with runs, literals and a transparent quarter.
std::vector<uint8_t> spriteFrame() {
    std::vector<uint8_t> px(32 * 32);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            px[size_t(y * 32 + x)] = (x < 8 && y < 32) ? 0 : uint8_t(x < 20 ? 1 + y % 7 : 10 + (x * 7 + y) % 30);
    return fx::rleFrame(32, 32, 0, px);
}

// Sprites tiling the surface, each scaled to a box of 1/8 of the surface's width.
void drawSprites(mt::Gfx& g, const Surface& s, const std::vector<uint8_t>& frame) {
    const int bw = s.w / 8, bh = s.h / 5;
    for (int y = 0; y < s.h; y += bh)
        for (int x = 0; x < s.w; x += bw) mt::spriteScaled(g, x, y, bw, bh, frame);
}

std::map<std::string, double> g_perPixel;  // ns a pixel, by benchmark name

void memsetBench(benchmark::State& state, size_t pixels) {
    std::vector<uint8_t> buf(pixels);
    uint8_t c = 0;
    for (auto _ : state) {
        std::memset(buf.data(), ++c, pixels);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = double(pixels);
}

void polygonBench(benchmark::State& state, const Surface& s) {
    Stage st(s);
    const auto tris = tiling(s);
    drawTiling(st.g, tris);
    const int pixels = st.written();
    for (auto _ : state) {
        drawTiling(st.g, tris);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = pixels;
}

void spriteBench(benchmark::State& state, const Surface& s) {
    Stage st(s);
    const auto frame = spriteFrame();
    // The boxes' area: the pixels the scaler visits, transparent ones included.
    const int pixels = (s.w / 8) * (s.h / 5) * 8 * 5;
    for (auto _ : state) {
        drawSprites(st.g, s, frame);
        benchmark::ClobberMemory();
    }
    state.counters["pixels"] = pixels;
}

class RatioReporter : public benchmark::ConsoleReporter {
   public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            auto it = r.counters.find("pixels");
            if (it != r.counters.end() && it->second.value > 0 && r.run_type == Run::RT_Iteration)
                g_perPixel[r.benchmark_name()] = r.GetAdjustedRealTime() / it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    // The memset baselines write exactly as many pixels as the primitive does.
    for (const auto& s : kSurfaces) {
        Stage probe(s);
        drawTiling(probe.g, tiling(s));
        const size_t polyPixels = size_t(probe.written());
        const size_t spritePixels = size_t((s.w / 8) * (s.h / 5) * 8 * 5);
        benchmark::RegisterBenchmark((std::string("polygon/") + s.name).c_str(), polygonBench, s);
        benchmark::RegisterBenchmark((std::string("memset_polygon/") + s.name).c_str(), memsetBench, polyPixels);
        benchmark::RegisterBenchmark((std::string("sprite/") + s.name).c_str(), spriteBench, s);
        benchmark::RegisterBenchmark((std::string("memset_sprite/") + s.name).c_str(), memsetBench, spritePixels);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nTime per pixel as a multiple of memset's (same pixel count, same run):\n");
    for (const char* what : {"polygon", "sprite"})
        for (const auto& s : kSurfaces) {
            const std::string name = std::string(what) + "/" + s.name;
            const auto a = g_perPixel.find(name), b = g_perPixel.find("memset_" + name);
            if (a != g_perPixel.end() && b != g_perPixel.end() && b->second > 0)
                std::printf("  %-20s %8.2f x memset\n", name.c_str(), a->second / b->second);
        }
    return 0;
}
