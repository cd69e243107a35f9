// One frame of unit movement for a full mission's 120 units on the
// 500-object mission bench world (the line-of-sight benchmark's: huts,
// rocks, trees, ponds and posts scattered over 4000 x 4000 distance units),
// against one original-preset renderView of the 500-object render bench
// world, timed in the same run. Every unit runs and probes each frame, the
// player's unit too; headless runs repeat the movement constantly, so the
// goal is under a tenth of a rendered frame.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fixtures/mission_units.h"
#include "fixtures/mission_world.h"
#include "fixtures/render_scene.h"
#include "mission/world/entity.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "platform/base/settings.h"
#include "render/frame.h"

namespace m = mt::game::mission;
using mt::game::TeamType;
using mt::game::Unit;
using mt::game::UnitClass;

namespace {

constexpr int kObjects = 500;
constexpr int32_t kOrigin = 30000;  // distance units: the world lies inside the trees' map
constexpr int32_t kSize = 4000;
constexpr int kFrameTicks = 5;  // the original's frame: 51.2 a second
constexpr int kRestoreEvery = 512;

uint32_t g_rng = 11;
uint32_t next() {
    g_rng ^= g_rng << 13;
    g_rng ^= g_rng >> 17;
    g_rng ^= g_rng << 5;
    return g_rng;
}

// A slow turn with a little pitch, as the render benchmark's frames.
mt::game::Camera cameraAt(int frame) {
    mt::game::Camera cam = fx::RenderScene::camera();
    cam.y = 20 * 256;
    cam.heading = int16_t((frame * 6) % 2880);
    cam.pitch = int16_t(2870 + (frame / 50) % 20);
    return cam;
}

void BM_RenderViewOriginal(benchmark::State& state) {
    fx::RenderScene scene;
    fx::populateScene(scene, kObjects);
    mt::settings().preset = mt::Preset::Original;
    int frame = 0;
    for (auto _ : state) benchmark::DoNotOptimize(mt::render::renderView(cameraAt(frame++), false));
}

// The mission world, its teams and where every unit started.
struct MovementWorld {
    std::unique_ptr<fx::MissionWorld> w = std::make_unique<fx::MissionWorld>();
    std::vector<Unit*> units;
    std::vector<mt::game::Vec3> starts;

    MovementWorld() {
        g_rng = 11;  // the same world for every repetition
        fx::putMoverHeights(w->exe);
        fx::putMovementTexts(w->exe);
        // All but the huts unturned (18 bytes of the render world's block
        // instead of 24), so that 500 objects, the spares, the effect pools
        // and 120 units fit the original's block.
        constexpr uint16_t kFlat = mt::game::kObjNoOrient;
        const int hut = w->boxEntry("HUT", 1, fx::kSightProbeGrid,
                                    {.box = {-1024, 1024, 0, 1536, -1024, 1024}, .boundRadius = 1800});
        const int tree = w->boxEntry("TREE", 1, fx::kSightGrid | kFlat,
                                     {.box = {-256, 256, 0, 4096, -256, 256}, .boundRadius = 4200});
        const int rock = w->boxEntry("ROCK", 6, fx::kSightProbeGrid | kFlat, {});
        const int pond = w->boxEntry("POND", 7, fx::kProbeGrid | kFlat,
                                     {.box = {-2048, 2048, -256, 0, -2048, 2048}, .boundRadius = 3000});
        const int post = w->boxEntry("POST", 17, fx::kSightProbeGrid | kFlat,
                                     {.box = {-32, 32, 0, 2048, -32, 32}, .boundRadius = 2100});
        auto records = fx::scatteredRecords({hut, tree, rock, pond, post}, kObjects, kOrigin, kOrigin, kSize);
        for (auto& r : records)
            if (r.model == hut) r.solidity = 127;
        w->setWorld(0, records);
        if (!w->install()) std::abort();
        m::resetMission();
        m::worldBegin();
        if (!m::wldLoad(0)) std::abort();
        m::fxCreatePools();
        // The squad, then VC, NVA, civilian and friendly teams: 120 units.
        team(TeamType::Squad, 4);
        for (int t = 0; t < 5; ++t) team(TeamType::VC, 8);
        for (int t = 0; t < 5; ++t) team(TeamType::NVA, 8);
        for (int t = 0; t < 3; ++t) team(TeamType::Civilian, 6);
        for (int t = 0; t < 3; ++t) team(TeamType::Friendly, 6);
        m::worldEnd();
        m::msgQueueReset();
        m::setGroundFxCameraHook([] {
            return mt::game::Vec3{(kOrigin + kSize / 2) * 256, 0, (kOrigin + kSize / 2) * 256};
        });
        for (Unit* u : units) starts.push_back({u->body->x, u->body->y, u->body->z});
    }
    ~MovementWorld() {
        m::setGroundFxCameraHook({});
        m::resetMission();
    }

    void team(TeamType kind, int members) {
        mt::game::Team* t = m::entGroupCreate(kind, 0, 0, 0, m::kWithMind);
        const UnitClass cls = kind == TeamType::Squad ? UnitClass::Squad : UnitClass::VC;
        for (int k = 0; k < members; ++k) {
            const uint32_t flags = kind == TeamType::Squad && k == 0 ? 7 : 15;
            Unit* u = m::entGroupAddUnit(t, flags, cls, -1, kOrigin + int32_t(next() % kSize),
                                         kOrigin + int32_t(next() % kSize));
            u->status->personnel[8] = u->status->personnel[9] = 45;
            m::evtSetMoveMode(u, 2);
            u->mover->speed = u->mover->targetSpeed;
            u->mover->heading = int16_t(next() % 360);
            u->mover->desiredHeading = int16_t(next() % 360);
            u->body->heading = int16_t(u->mover->heading * 8);
            units.push_back(u);
        }
    }

    // Units wander off the world after a while: back to where they started.
    void restore() {
        for (size_t i = 0; i < units.size(); ++i) {
            units[i]->body->x = starts[i].x;
            units[i]->body->z = starts[i].z;
        }
    }
};

void BM_MovementFrame(benchmark::State& state) {
    MovementWorld world;
    m::MissionState& s = *m::ms();
    s.frameDelta = kFrameTicks;
    int frame = 0;
    for (auto _ : state) {
        s.clock += kFrameTicks;
        m::evtUpdateUnitMovement();
        if (++frame % kRestoreEvery == 0) world.restore();
    }
    state.counters["units"] = double(world.units.size());
    state.counters["bounces"] = double(s.enhanced.bounces) / double(std::max(frame, 1));
}

std::map<std::string, double> g_perFrame;  // microseconds, by benchmark name

// Keeps each benchmark's time a frame: its median when repeated (the
// machine may be busy), else its one run.
class RatioReporter : public benchmark::ConsoleReporter {
   public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& r : runs) {
            const std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                g_perFrame[name] = r.GetAdjustedRealTime();
            else if (r.run_type == Run::RT_Iteration && !g_perFrame.count(name + "/median"))
                g_perFrame[name] = r.GetAdjustedRealTime();
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") g_perFrame[name + "/median"] = 1;
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

BENCHMARK(BM_RenderViewOriginal)->Unit(benchmark::kMicrosecond)->Repetitions(5);
BENCHMARK(BM_MovementFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto view = g_perFrame.find("BM_RenderViewOriginal");
    const auto move = g_perFrame.find("BM_MovementFrame");
    if (view != g_perFrame.end() && move != g_perFrame.end() && view->second > 0)
        std::printf("\nMovement frame %.2f us, original renderView %.2f us: %.3f of a frame (goal under 0.1).\n",
                    move->second, view->second, move->second / view->second);
    return 0;
}
