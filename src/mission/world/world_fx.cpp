// The effect pools and the 32 projectiles, created parked at the start of
// every mission world.
#include "mission/behaviour/services.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "mission/world/world_layer.h"
#include "render/model.h"

namespace mt::game::mission {

namespace {

constexpr uint16_t kAimMarkerFlags = kObjShown;
constexpr uint16_t kProbeFlags = kObjProbe | kObjBlocksSight;
constexpr uint16_t kUnitMarkerFlags = kObjShown;

// Every pool object is created at (24000, 24000) distance units, where it waits until the
// simulation moves it into play.
Obj3D* parked(const ModelDesc* desc, uint16_t flags) {
    return worldAddObject(desc, kParkDistance, kParkDistance, flags);
}

void fill(std::vector<Obj3D*>& pool, int count, const ModelDesc* desc, uint16_t flags) {
    for (int i = 0; i < count; ++i) pool.push_back(parked(desc, flags));
}

}  // namespace

// Runs after wldLoad and before the population and worldEnd, so that every pool object is a node
// of the world being built.
void fxCreatePools() {
    ensureModels();
    MissionState* s = ms();
    const ModelTableEntry& shell = modelEntry(kProjectileEntry);
    for (int i = 0; i < kProjectiles; ++i) {
        // Each projectile draws one projectile record and one flight record, so both pools need
        // room for all kProjectiles.
        Projectile* p = poolAlloc(s->projectilePool);
        p->model = shell.model;
        p->flight = poolAlloc(s->flightPool);
        p->body = parked(shell.model, shell.flags);
        // The body is created with the table entry's own flags, then its shown bit is cleared so
        // that the parked shell starts out unshown.
        p->body->flags &= uint16_t(~kObjShown);
        // Set here because no weapon has been fired from this slot yet.
        p->weaponType = -1;  // no weapon until one is fired
        s->projectiles[size_t(i)] = p;
    }

    FxPools& fx = wl().pools;
    fx.aimMarker = parked(model(kAimMarkerModel), kAimMarkerFlags);
    fill(fx.muzzleFlashes, FxPools::kMuzzleFlashes, model(kMuzzleFlashModel), 0);
    fill(fx.groundEffects, FxPools::kGroundEffects, model(kGroundFxModel), 0);
    fill(fx.teamMarkers, FxPools::kTeamMarkers, modelEntry(kTeamMarkerEntry).model, 0);
    fx.probe = parked(modelEntry(kProbeEntry).model, kProbeFlags);
    fill(fx.unitMarkers, FxPools::kUnitMarkers, model(kUnitMarkerModel), kUnitMarkerFlags);
    // Runs only once both marker pools exist, and before the vegetation and flyer pools are added.
    fxMarkersHide(true);
    fill(fx.vegetation, FxPools::kVegetation, modelEntry(kVegetationEntry).model, 0);
    fill(fx.flyers, FxPools::kFlyers, modelEntry(kFlyerEntry).model, 0);
    s->hud.countdownEnd = 0;
}

// Mirrors fxCreatePools flag for flag and count for count, in the same order: 32 projectiles, the
// aim marker, 28 unflagged effects, the probe, 4 unit markers and 88 unflagged objects. A change
// to one function needs the same change in the other.
render::BlockUse fxPoolBlockUse() {
    render::BlockUse use;
    use.add(render::modelTableFlags(kProjectileEntry), kProjectiles);
    use.add(kAimMarkerFlags);
    use.add(0, FxPools::kMuzzleFlashes + FxPools::kGroundEffects + FxPools::kTeamMarkers);
    use.add(kProbeFlags);
    use.add(kUnitMarkerFlags, FxPools::kUnitMarkers);
    use.add(0, FxPools::kVegetation + FxPools::kFlyers);
    return use;
}

}  // namespace mt::game::mission
