// Line of sight on a mission world of 500 objects: sight traces and cover
// queries through the two trees, against the same traces and queries testing
// every static object (the sight tree replaced by one leaf holding them all),
// measured in the same run. AI and headless runs trace thousands of times a
// second; the final lines print how many times faster the trees are.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/mission_world.h"
#include "mission/world/los.h"
#include "mission/world/los_internal.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"

namespace m = mt::game::mission;
using mt::game::Vec3;

namespace {

constexpr int kObjects = 500;
constexpr int32_t kOrigin = 30000;  // distance units: the world lies inside the trees' map
constexpr int32_t kSize = 4000;
constexpr int kQueries = 1024;

struct Query {
    Vec3 from, to;
};

uint32_t g_rng = 7;
uint32_t next() {
    g_rng ^= g_rng << 13;
    g_rng ^= g_rng >> 17;
    g_rng ^= g_rng << 5;
    return g_rng;
}

// A sight line: from anywhere in the world, 50..1500 distance units in any direction, at eye height.
Query sightLine() {
    const int32_t x = kOrigin + int32_t(next() % kSize), z = kOrigin + int32_t(next() % kSize);
    const int32_t len = 50 + int32_t(next() % 1450);
    const int32_t dx = int32_t(next() % uint32_t(2 * len + 1)) - len;
    const int32_t dz = (next() % 2 ? 1 : -1) * (len - std::abs(dx));
    return {{x * 256, 2 * 256, z * 256}, {(x + dx) * 256, 2 * 256, (z + dz) * 256}};
}

struct Bench {
    std::unique_ptr<fx::MissionWorld> w = std::make_unique<fx::MissionWorld>();
    std::vector<Query> lines;
    std::vector<mt::game::Unit*> units;
    m::los::Tree everyObject;  // one leaf: every static object in the static list's order

    Bench() {
        const std::vector<int> kinds = {
            w->boxEntry("HUT", 1, fx::kSightProbeGrid,
                        {.box = {-1024, 1024, 0, 1536, -1024, 1024}, .boundRadius = 1800}),
            w->boxEntry("TREE", 1, fx::kSightGrid, {.box = {-256, 256, 0, 4096, -256, 256}, .boundRadius = 4200}),
            w->boxEntry("ROCK", 1, fx::kSightProbeGrid, {}),
            w->boxEntry("WALL", 1, fx::kSightProbeGrid, {.box = {-2048, 2048, 0, 768, -128, 128}, .boundRadius = 2200}),
        };
        w->setWorld(0, fx::scatteredRecords(kinds, kObjects, kOrigin, kOrigin, kSize));
        if (!w->install()) std::abort();
        m::resetMission();
        m::worldBegin();
        if (!m::wldLoad(0)) std::abort();
        m::fxCreatePools();
        for (int i = 0; i < 32; ++i) {  // the block holds 816 objects: 500, 126 spares, 154 pools, these
            const Query q = sightLine();
            mt::game::Unit* u = m::poolAlloc(m::ms()->unitPool);
            u->body = m::worldAddObject(m::modelEntry(7).model, q.from.x / 256, q.from.z / 256, 0x0101);
            u->body->y = q.from.y;
            m::registerUnitBody(u);
            units.push_back(u);
        }
        m::worldEnd();
        for (int i = 0; i < kQueries; ++i) lines.push_back(sightLine());
        everyObject.mask = m::kLosSightMask;
        everyObject.nodes.resize(1);
        everyObject.nodes[0].leaf = 1;
        for (mt::game::Obj3D* o : m::staticObjects())
            if (o->flags & m::kLosSightMask) everyObject.items.push_back(o);
        everyObject.nodes[0].count = uint32_t(everyObject.items.size());
    }
};

Bench& bench() {
    static Bench b;
    return b;
}

// Runs `f` with the sight tree as built, or replaced by the one-leaf tree.
template <class F>
void withTree(bool trees, F&& f) {
    if (trees) return f();
    std::swap(m::los::sightTree(), bench().everyObject);
    f();
    std::swap(m::los::sightTree(), bench().everyObject);
}

// With `dynamic` false the traces skip the dynamic list, which both ways test alike.
void sightBench(benchmark::State& state, bool trees, bool dynamic) {
    Bench& b = bench();
    int64_t met = 0;
    withTree(trees, [&] {
        for (auto _ : state)
            for (const Query& q : b.lines)
                met += m::losTrace(nullptr, q.from, q.to, m::kLosSightHalfWidth, &m::ms()->lastTraceHit,
                                   m::kLosSightMask, false, true, dynamic) != nullptr;
    });
    state.counters["queries"] = kQueries;
    state.counters["met"] = double(met) / double(std::max<int64_t>(state.iterations(), 1));
}

void coverBench(benchmark::State& state, bool trees) {
    Bench& b = bench();
    int64_t cover = 0;
    withTree(trees, [&] {
        for (auto _ : state)
            for (size_t i = 0; i < b.lines.size(); ++i)
                cover += m::wldLosCover(b.units[i % b.units.size()], b.lines[i].to);
    });
    state.counters["queries"] = kQueries;
    state.counters["cover"] = double(cover) / double(std::max<int64_t>(state.iterations(), 1));
}

std::map<std::string, double> g_perQuery;  // microseconds a query, by benchmark name

class RatioReporter : public benchmark::ConsoleReporter {
   public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            auto it = r.counters.find("queries");
            if (it != r.counters.end() && it->second.value > 0 && r.run_type == Run::RT_Iteration)
                g_perQuery[r.benchmark_name()] = r.GetAdjustedRealTime() / it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    bench();
    for (const bool trees : {true, false}) {
        const std::string way = trees ? "/trees" : "/every_object";
        benchmark::RegisterBenchmark(("sight" + way).c_str(), sightBench, trees, true)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("cover" + way).c_str(), coverBench, trees)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("sight_static" + way).c_str(), sightBench, trees, false)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf(
        "\nTrees against testing every static object (same queries, same run; goal 4x).\n"
        "sight_static: the same traces without the dynamic list (%zu objects) that both ways test:\n",
        m::dynamicObjects().size());
    for (const char* what : {"sight", "cover", "sight_static"}) {
        const auto a = g_perQuery.find(std::string(what) + "/trees");
        const auto b = g_perQuery.find(std::string(what) + "/every_object");
        if (a != g_perQuery.end() && b != g_perQuery.end() && a->second > 0)
            std::printf("  %-12s %6.2f us a query with trees, %6.2f without: %5.2f x faster\n", what, a->second,
                        b->second, b->second / a->second);
    }
    return 0;
}
