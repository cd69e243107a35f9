// Fuzz entry point for the mission's world layer, line of sight and world
// queries: a world file and a terrain model's heightmap bytes are loaded
// into a mission world, which is ended (object lists and trees) and then
// traced, probed and cover-queried from fixed points.
//
// Input: byte 0 is the heightmap bytes' length n (cut to what follows, at
// most 255), the next n bytes are the heightmap record and samples of the
// fixture's terrain model, the rest is the world file (fx::fuzzWorldInput).
// A world too big for the original's object block ends with its "Not enough
// memory." error, which is accepted.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "fixtures/mission_world.h"
#include "mission/world/los.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "mission/world/wquery.h"
#include "platform/base/error.h"
#include "platform/rng.h"

namespace m = mt::game::mission;
using mt::game::Obj3D;
using mt::game::Vec3;

namespace {

void check(bool ok) {
    if (!ok) __builtin_trap();
}

Vec3 du(int32_t x, int32_t y, int32_t z) { return {x * 256, y * 256, z * 256}; }

struct Segment {
    Vec3 from, to;
};

const Segment kSegments[] = {
    {du(1000, 2, 990), du(1000, 2, 1010)},
    {du(990, 2, 1004), du(1010, 2, 1004)},
    {du(1000, -2, 990), du(1000, 5, 1010)},
    {du(980, 10, 1000), du(1030, -10, 1000)},
    {du(980, 4, 1000), du(1030, 4, 1000)},
    {du(32700, 2, 32500), du(33100, 2, 33000)},
    {du(-100, 3, -100), du(100, 3, 100)},
    {du(0, 0, 0), du(65535, 0, 65535)},
    {{INT32_MIN + 5, 0, INT32_MAX - 5}, {INT32_MAX, -100, INT32_MIN}},
    {{-32768 * 256, 32767 * 256, 100}, {32767 * 256, -32768 * 256, -100}},
};

const Vec3 kProbePoints[] = {
    du(1000, 1, 1000), du(1003, 0, 998), du(32840, 2, 32680), du(0, 0, 0), {INT32_MAX, INT32_MIN, INT32_MAX}};

bool isNode(const Obj3D* o) { return !o || o == m::losGroundHit() || m::objIndex(o) >= 0; }

void probeAll() {
    for (Vec3 p : kProbePoints) {
        for (int kind : {5, 7, 8, 9, -1}) {
            Vec3 q = p;
            m::wldProbeKind(q, kind);
            check(q.y == 0);
        }
        Vec3 q = p;
        const int ground = m::wldGroundType(&q);
        check(ground == 1 || ground == 2);
        q = p;
        m::geoRandomOffsetDry(q, 0, 0);
        check(q.y == 0);
        q = p;
        m::geoRandomOffsetDry(q, 3, 40);
        m::wldNearestObject(p, 7);
        m::wldNearestObject(p, -1);
    }
}

void traceAll() {
    for (const Segment& s : kSegments) {
        for (uint16_t mask : {m::kLosSightMask, m::kLosProbeMask}) {
            check(isNode(m::losTrace(nullptr, s.from, s.to, 768, &m::ms()->lastTraceHit, mask, false, true, true)));
            check(isNode(m::losTrace(nullptr, s.to, s.from, 1536, nullptr, mask, false, true, true)));
        }
    }
}

// A unit at each end of each segment, looking at the other end.
void coverAll() {
    for (const Segment& s : kSegments) {
        for (const auto& [from, to] : {std::pair{s.from, s.to}, std::pair{s.to, s.from}}) {
            mt::game::Unit* u = m::poolAlloc(m::ms()->unitPool);
            u->body = m::worldAddObject(m::modelEntry(7).model, from.x / 256, from.z / 256, 0x0101);
            u->body->y = from.y;
            m::registerUnitBody(u);
            check(m::wldLosCover(u, to) >= 0);
            check(isNode(m::geoRayToObject(u->body, to)));
            check(isNode(m::geoProbeAt(u->body)));
            m::wldProbeSolid(u->body);
            mt::game::WorldObject* out = nullptr;
            m::wldFindMissionPoint(u, out);
            m::wldFindLiveMissionPoint(u, out);
        }
    }
}

void run(std::span<const uint8_t> heightmap, std::span<const uint8_t> file) {
    fx::MissionWorld w;
    fx::putFuzzModels(w, heightmap);
    w.setWorldBytes(0, std::vector<uint8_t>(file.begin(), file.end()));
    check(w.install());
    m::resetMission();
    mt::engine::rng().words = {};
    mt::engine::rng().i = 0;
    mt::engine::rng().j = 15;
    try {
        m::worldBegin();
        check(m::wldLoad(0));
        m::fxCreatePools();
        for (size_t i = 0; i < 3; ++i) {
            m::ms()->objectives[i].kind = 3;
            m::ms()->objectives[i].targetStructure = int16_t(i);
        }
        m::worldEnd();
        for (const Obj3D* o : m::staticObjects()) check(o->flags & mt::game::kObjGrid);
        check(m::dynamicObjects().size() <= size_t(m::objCount()));
        traceAll();
        probeAll();
        m::wldCountDestroyed();
        coverAll();  // adds unit bodies: a full world runs out of memory here
        traceAll();
    } catch (const mt::FatalError& e) {
        check(std::strcmp(e.what(), "Not enough memory.") == 0);
    }
    m::resetMission();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> in(data, size);
    std::span<const uint8_t> heightmap, file;
    if (!in.empty()) {
        const size_t n = std::min<size_t>(in[0], in.size() - 1);
        heightmap = in.subspan(1, n);
        file = in.subspan(1 + n);
    }
    run(heightmap, file);
    return 0;
}
