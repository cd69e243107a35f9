// The three passes of the scatter: spares round the reference position, the
// pool on its lattice in front of the camera, the flyers round the camera.
// Every random draw comes from the game's generator in exactly this order.
//
// Positions are computed as the original's 32-bit registers held them: a
// base, an offset times 256 and a random spread wrap round instead of
// overflowing.
#include <cstdlib>

#include "platform/base/settings.h"
#include "platform/rng.h"
#include "render/fixed16.h"
#include "render/model.h"
#include "render/r3dmath.h"
#include "render/veg_state.h"
#include "render/world_file.h"

namespace mt::render {

namespace {

using game::Obj3D;
constexpr uint16_t kShown = game::kObjShown;
constexpr uint16_t kPlaced = game::kObjAnyHeading;  // placed or kept in this pass
constexpr uint16_t kShownPlaced = kShown | kPlaced;

// The spares' model entries after the first two choices, tried in turn.
constexpr int kSpareChain[] = {39, 44, 46, 45, 40, 42};
constexpr int kFlyerBird = 82, kFlyerLow = 83, kFlyerPlane = 55;
constexpr int32_t kFlyerHeight = 3072, kFlyerLowHeight = 768;
constexpr int32_t kPlaneHeights[2] = {384000, 768000};
constexpr int64_t kPlaneLead = 2995200;  // how far ahead of its heading a plane starts

int draw(int n) { return engine::rng().range(n); }

// x + n * 256 inside 32 bits.
int32_t plus256(int32_t x, int n) { return add32(x, mul32(n, 256)); }

// The camera heading rounded to the nearest quarter turn, halves upward.
int roundedTurn(const game::Camera& camera) {
    const int a = angleWrap(camera.heading + 360);
    return a - a % 720;
}

// A lattice or flyer point: (p, q) rotated by the turn, snapped to 64
// distance units, on the base.
void latticePoint(int16_t p, int16_t q, int turn, int32_t baseX, int32_t baseZ, int32_t& x, int32_t& z) {
    mathRotate2d(p, q, 0, 0, turn);
    x = add32(shl(int32_t(p) & ~63, 8), baseX);
    z = add32(shl(int32_t(q) & ~63, 8), baseZ);
}

int spareModelEntry() {
    if (draw(3) != 0) return 41;
    if (draw(2) != 0) return 47;
    for (int entry : kSpareChain)
        if (draw(2) != 0) return entry;
    return draw(2) != 0 ? 43 : 38;
}

void setCoverByType(game::WorldObject& w, const game::ModelTableEntry& entry) {
    w.solidity = w.type == 3 || w.type == 17 ? 63 : 127;
    switch (w.type) {
        case 3: w.cover = 25; break;
        case 17: w.cover = 75; break;
        case 6: w.cover = 50; break;
        default: w.cover = modelDsOffset(entry.model) == kVegCover99Model ? 99 : 100;
    }
}

bool blocked(int32_t x, int32_t z) {
    const BlockerProbe probe = vegState().probe;
    return probe && probe(x, z);
}

void placeSpare(game::WorldObject& w, int32_t x, int32_t z) {
    Obj3D& body = *w.body;
    body.flags |= kShownPlaced;
    body.x = plus256(x, draw(128));
    body.z = plus256(z, draw(128));
    body.y = 0;
    const game::ModelTableEntry& entry = modelTable(spareModelEntry());
    body.model = entry.model;
    w.model = entry.model;
    w.type = entry.type;
    w.flags = 0;
    w.strength = 100;
    body.heading = int16_t(draw(360) * 8);
    setCoverByType(w, entry);
    const Settings& s = settings();
    // KEPT: the spare hidden here is free again for the next square of the pass.
    if (s.preset == Preset::Enhanced && s.modern_gameplay && blocked(body.x, body.z)) body.flags &= uint16_t(~kShownPlaced);
}

}  // namespace

void vegSparesPass(const game::Vec3& reference, int detail) {
    VegState& s = vegState();
    const bool forced = s.force;
    s.coverX = reference.x;
    s.coverZ = reference.z;
    const int pairs = detail >= 5 ? kVegSparePairs : kVegSparePairs / 2;

    std::vector<game::WorldObject*> spares;
    for (int k = 0; k < kSpareCount; ++k) {
        game::WorldObject* w = spareObject(k);
        if (!w || !w->body) continue;
        w->body->flags &= uint16_t(~kPlaced);
        spares.push_back(w);
    }
    const int32_t baseX = s32(uint32_t(reference.x) & ~0xFFFFu);
    const int32_t baseZ = s32(uint32_t(reference.z) & ~0xFFFFu);
    for (int i = 0; i < pairs; ++i) {
        const VegPair pair = vegPair(kVegLatticePairs + kVegFlyerPairs + i);
        const int32_t x = plus256(baseX, pair.dx), z = plus256(baseZ, pair.dz);
        // A spare still standing in this 128-unit square stays where it is.
        game::WorldObject* kept = nullptr;
        if (!forced)
            for (game::WorldObject* w : spares) {
                const Obj3D& b = *w->body;
                if (!(b.flags & kPlaced) && ((uint32_t(b.x) ^ uint32_t(x)) & 0x7FFF8000u) == 0 &&
                    ((uint32_t(b.z) ^ uint32_t(z)) & 0x7FFF8000u) == 0) {
                    kept = w;
                    break;
                }
            }
        if (kept) {
            kept->body->flags |= kShownPlaced;
            kept->body->y = 0;
            continue;
        }
        game::WorldObject* free = nullptr;
        for (game::WorldObject* w : spares)
            if (!(w->body->flags & kShown)) {
                free = w;
                break;
            }
        if (!free || blocked(x, z)) continue;
        placeSpare(*free, x, z);
    }
    for (game::WorldObject* w : spares) {
        Obj3D& b = *w->body;
        if (b.flags & kPlaced) continue;
        b.flags &= uint16_t(~kShown);
        b.x = b.z = 0;
    }
    s.force = false;
}

void vegPoolPass(const game::Camera& camera) {
    VegState& s = vegState();
    s.scatterX = camera.x;
    s.scatterZ = camera.z;
    s.scatterHeading = camera.heading;
    for (Obj3D* o : s.pool) o->flags &= uint16_t(~kPlaced);
    const int turn = roundedTurn(camera);
    const int32_t baseX = s32(uint32_t(camera.x) & ~0x3FFFu), baseZ = s32(uint32_t(camera.z) & ~0x3FFFu);
    for (int i = 0; i < kVegLatticePairs; ++i) {
        const VegPair pair = vegPair(i);
        int32_t x = 0, z = 0;
        latticePoint(pair.dx, s16(pair.dz - 64), turn, baseX, baseZ, x, z);
        Obj3D* kept = nullptr;
        for (Obj3D* o : s.pool)
            if (!(o->flags & kPlaced) && s32(uint32_t(o->x) & ~0x1FFFu) == x && s32(uint32_t(o->z) & ~0x1FFFu) == z) {
                kept = o;
                break;
            }
        if (kept) {
            kept->flags |= kPlaced;  // a hidden one stays hidden
            kept->y = 0;
            continue;
        }
        Obj3D* free = nullptr;
        for (Obj3D* o : s.pool)
            if (!(o->flags & kShown)) {
                free = o;
                break;
            }
        // KEPT: an object hidden on a blocked point in this pass counts as
        // free, so the next point moves it on.
        if (!free) continue;
        free->flags |= kShownPlaced;
        free->x = plus256(x, draw(15));
        free->y = 0;
        free->z = plus256(z, draw(15));
        free->heading = int16_t(draw(359) * 8);
        free->model = modelByIndex(draw(2) != 0 ? kVegPoolModel : kVegPoolModel2);
        if (blocked(x, z)) free->flags &= uint16_t(~kShown);
    }
    for (Obj3D* o : s.pool) {
        if (o->flags & kPlaced)
            o->flags &= uint16_t(~kPlaced);
        else
            o->flags &= uint16_t(~kShown);
    }
}

void vegFlyerPass(const game::Camera& camera) {
    VegState& s = vegState();
    const int turn = roundedTurn(camera);
    const int32_t baseX = s32(uint32_t(camera.x) & ~0x3FFFu), baseZ = s32(uint32_t(camera.z) & ~0x3FFFu);
    for (int i = 0; i < kVegFlyerPairs; ++i) {
        const VegPair pair = vegPair(kVegLatticePairs + i);
        int32_t x = 0, z = 0;
        latticePoint(pair.dx, pair.dz, turn, baseX, baseZ, x, z);
        Obj3D* f = nullptr;
        for (Obj3D* o : s.flyers)
            if (!(o->flags & kShown)) {
                f = o;
                break;
            }
        if (!f) continue;
        f->flags |= kShownPlaced;
        f->x = plus256(x, draw(128));
        f->z = plus256(z, draw(128));
        f->y = kFlyerHeight;
        f->heading = int16_t(draw(360) * 8 | 8);
        int entry = kFlyerBird;
        if (draw(2) == 0) {
            if (draw(10) != 0) {
                f->heading = int16_t(f->heading & 0xFFF0);
                f->y = kFlyerLowHeight;
                entry = kFlyerLow;
            } else {
                const int g = draw(2);
                entry = kFlyerPlane + g;
                f->y = kPlaneHeights[g];
                // A plane starts well behind where it flies to.
                const int h = angleWrap(f->heading + 1440);
                f->x = sub32(f->x, s32((int64_t(mathSin(h)) * kPlaneLead) >> 14));
                f->z = add32(f->z, s32((int64_t(mathCos(h)) * kPlaneLead) >> 14));
            }
        }
        f->model = modelByIndex(entry);
    }
}

}  // namespace mt::render
