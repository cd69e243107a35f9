// The simulation's speed against real time: mission 2 of the simulation's
// fixtures (a boat insertion, support craft and 15 full teams on the
// 500-object mission bench world) idle through the frame functions of a
// headless run, 5 ticks a frame, without its log. The ratio is simulated
// ticks a wall second over 256; the goal, once all behaviour is in, is at
// least 1000 on one core.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "fixtures/sim_missions.h"
#include "mission/behaviour/combat_player.h"
#include "mission/behaviour/sim.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"

namespace m = mt::game::mission;

namespace {

constexpr int kFrameTicks = 5;
constexpr int32_t kRestartAt = 1 << 30;  // far from the clock's end

double g_ratio = 0;

struct SimBenchMission {
    std::unique_ptr<fx::MissionWorld> w = std::make_unique<fx::MissionWorld>();

    SimBenchMission() {
        fx::putSimTables(*w);
        w->setWorld(0, fx::benchWorldRecords(*w));
        if (!fx::installSimMission(*w, fx::kCrowdedMission, fx::crowdedMission(), fx::crowdedTeams())) std::abort();
        start();
    }
    ~SimBenchMission() {
        m::simShutdown();
        m::resetMission();
    }
    static void start() {
        m::MissionSetup setup;
        setup.missionNumber = fx::kCrowdedMission;
        setup.soundFlag = 1;
        if (!m::simInit(setup)) std::abort();
    }
};

void BM_SimIdleFrame(benchmark::State& state) {
    SimBenchMission mission;
    int32_t clock = 0;
    int64_t ticks = 0;
    for (auto _ : state) {
        if (clock > kRestartAt) {
            state.PauseTiming();
            SimBenchMission::start();
            clock = 0;
            state.ResumeTiming();
        }
        clock += kFrameTicks;
        m::simFrameClock(clock);
        m::simFrameAnimate();
        const m::MissionState& s = *m::ms();
        if (s.viewMode == m::kViewInsertion) {
            if (s.prologueEnd < s.clock) m::misInsertionClear();
        } else {
            m::playerViewPrologue(0);
        }
        benchmark::DoNotOptimize(m::simFrameUpdate());
        m::simMsgTick();
        ticks += kFrameTicks;
    }
    state.counters["realtime"] = benchmark::Counter(double(ticks) / 256.0, benchmark::Counter::kIsRate);
}

class SimRatioReporter : public benchmark::ConsoleReporter {
   public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            const auto c = r.counters.find("realtime");
            if (c == r.counters.end()) continue;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                g_ratio = c->second;
            else if (r.run_type == Run::RT_Iteration && g_ratio == 0)
                g_ratio = c->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_SimIdleFrame)->Unit(benchmark::kMicrosecond)->Repetitions(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    SimRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (g_ratio > 0)
        std::printf("\nMission 2 idle: %.0f times real time (goal at least 1000 once all behaviour is in).\n", g_ratio);
    return 0;
}
