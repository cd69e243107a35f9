// The effect pools and the 32 projectiles, created parked at the start of
// every mission world.
#include "mission/behaviour/services.h"
#include "mission/world/state.h"
#include "mission/world/world.h"
#include "mission/world/world_layer.h"

namespace mt::game::mission {

namespace {

Obj3D* parked(const ModelDesc* desc, uint16_t flags) {
    return worldAddObject(desc, kParkDistance, kParkDistance, flags);
}

void fill(std::vector<Obj3D*>& pool, int count, const ModelDesc* desc, uint16_t flags) {
    for (int i = 0; i < count; ++i) pool.push_back(parked(desc, flags));
}

}  // namespace

void fxCreatePools() {
    ensureModels();
    MissionState* s = ms();
    const ModelTableEntry& shell = modelEntry(kProjectileEntry);
    for (int i = 0; i < kProjectiles; ++i) {
        Projectile* p = poolAlloc(s->projectilePool);
        p->model = shell.model;
        p->flight = poolAlloc(s->flightPool);
        p->body = parked(shell.model, shell.flags);
        p->body->flags &= uint16_t(~kObjShown);
        p->weaponType = -1;  // no weapon until one is fired
        s->projectiles[size_t(i)] = p;
    }

    FxPools& fx = wl().pools;
    fx.aimMarker = parked(model(kAimMarkerModel), kObjShown);
    fill(fx.muzzleFlashes, 8, model(kMuzzleFlashModel), 0);
    fill(fx.groundEffects, 16, model(kGroundFxModel), 0);
    fill(fx.teamMarkers, 4, modelEntry(kTeamMarkerEntry).model, 0);
    fx.probe = parked(modelEntry(kProbeEntry).model, kObjProbe | kObjBlocksSight);
    fill(fx.unitMarkers, 4, model(kUnitMarkerModel), kObjShown);
    fxMarkersHide(true);
    fill(fx.vegetation, 80, modelEntry(kVegetationEntry).model, 0);
    fill(fx.flyers, 8, modelEntry(kFlyerEntry).model, 0);
    s->hud.countdownEnd = 0;
}

}  // namespace mt::game::mission
