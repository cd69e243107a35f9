// The scatter's state, its per-frame decision which passes run, and the
// resets. The passes themselves are in veg_passes.cpp.
#include "render/veg.h"

#include <cstdlib>

#include "platform/base/error.h"
#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"
#include "render/fixed16.h"
#include "render/frame.h"
#include "render/model.h"
#include "render/veg_state.h"
#include "render/world.h"
#include "render/world_file.h"

namespace mt::render {

namespace {

// Heights above which the squad is taken to be flying: nothing is moved.
constexpr int32_t kMaxGroundHeight = 76799;
// Moves that re-place the spares and the pool, world units.
constexpr uint32_t kSpareMove = 32768;
constexpr uint32_t kPoolMove = 8192;
// A camera turn of more than this many degrees re-places the pool.
constexpr int kPoolTurn = 15;
constexpr int kMapView = 1;
// Where a reset parks the pool (15000 distance units) and where new pool
// objects wait (distance units).
constexpr int32_t kPoolParking = 3840000;
constexpr int kNewObjectParking = 24000;

// |a - b| with the difference taken as a signed 32-bit value.
// KEPT: across the wrap of the coordinates two far points count as near.
uint32_t distance(int32_t a, int32_t b) { return mag32(sub32(a, b)); }

}  // namespace

VegState& vegState() {
    static VegState s;
    return s;
}

void vegStateReset() { vegState() = VegState{}; }

VegPair vegPair(int i) {
    auto table = exe().dgTable(kVegOffsets, size_t(kVegPairs) * 4);
    if (table.empty()) fatal("vegetation table missing from mt.exe");
    if (i < 0 || i >= kVegPairs) return {};
    const uint8_t* p = table.data() + size_t(i) * 4;
    return {int16_t(loadLE16(p)), int16_t(loadLE16(p + 2))};
}

void vegSetPools(const std::vector<game::Obj3D*>& scatter, const std::vector<game::Obj3D*>& flyers) {
    vegState().pool = scatter;
    vegState().flyers = flyers;
}

void setBlockerProbe(BlockerProbe probe) { vegState().probe = probe; }

void vegSetPointMan(const game::Vec3* position, bool aboard) {
    vegState().pointMan = position;
    vegState().aboard = aboard;
}

void vegUpdate(const game::Camera& camera, bool full) {
    VegState& s = vegState();
    const int detail = renderContext().detail;
    if (detail <= 1) return;

    const game::Vec3 reference = s.pointMan ? *s.pointMan : game::Vec3{camera.x, camera.y, camera.z};
    const bool moved = distance(reference.x, s.coverX) > kSpareMove || distance(reference.z, s.coverZ) > kSpareMove;
    if (s.force || (!s.aboard && reference.y <= kMaxGroundHeight && moved)) vegSparesPass(reference, detail);

    if (renderContext().viewMode == kMapView) return;
    if (!full) {
        if (camera.y > kMaxGroundHeight || s.aboard) return;
        // Whole degrees, 16-bit arithmetic as the original compared them.
        int turn = std::abs((camera.heading >> 3) - (s.scatterHeading >> 3));
        if (turn >= 181) turn = 360 - turn;
        const bool away = distance(camera.x, s.scatterX) > kPoolMove || distance(camera.z, s.scatterZ) > kPoolMove;
        if ((away || turn > kPoolTurn) && detail >= 3) vegPoolPass(camera);
        return;
    }
    if (detail >= 3) vegPoolPass(camera);
    vegFlyerPass(camera);
}

void vegReset() {
    VegState& s = vegState();
    for (game::Obj3D* o : s.pool) {
        o->flags &= uint16_t(~game::kObjShown);
        o->x = o->z = kPoolParking;
    }
    s.scatterX = s.scatterZ = 0;
    for (game::Obj3D* f : s.flyers) f->flags &= uint16_t(~game::kObjShown);
    for (int k = 0; k < kSpareCount; ++k) {
        game::WorldObject* spare = spareObject(k);
        if (!spare || !spare->body) continue;
        spare->body->flags &= uint16_t(~game::kObjShown);
        spare->body->x = spare->body->z = 0;
    }
    s.coverX = s.coverZ = 0;
    s.force = true;
}

void vegForgetCoverPosition() { vegState().coverX = vegState().coverZ = 0; }

void vegCreatePools() {
    std::vector<game::Obj3D*> pool, flyers;
    for (int i = 0; i < kVegPoolObjects; ++i)
        pool.push_back(worldAddObject(modelByIndex(kVegPoolModel), kNewObjectParking, kNewObjectParking, 0));
    for (int i = 0; i < kVegFlyerObjects; ++i)
        flyers.push_back(worldAddObject(modelByIndex(kVegFlyerModel), kNewObjectParking, kNewObjectParking, 0));
    vegSetPools(pool, flyers);
}

}  // namespace mt::render
