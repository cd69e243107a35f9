// The unit markers of the map, shown ahead of the squad's living members,
// and the look-up of a projectile by its effect objects for the renderer.
#include "mission/behaviour/ordnance.h"
#include "mission/world/geo.h"
#include "mission/world/state.h"
#include "mission/world/world.h"

namespace mt::game::mission {

void fxPlaceUnitMarker(const Unit* unit, int i) {
    const auto& pool = fxPools().unitMarkers;
    if (!unit || !unit->body || i < 0 || size_t(i) >= pool.size() || !pool[size_t(i)]) return;
    Obj3D* marker = pool[size_t(i)];
    Vec3 at{unit->body->x, 0, unit->body->z};
    posMovePolar(12 * 256, 0, unit->body->heading, at);
    marker->x = at.x;
    marker->y = -512;
    marker->z = at.z;
    marker->heading = unit->body->heading;
    marker->flags |= kObjShown;
}

Projectile* prjFindByEffect(const Obj3D* object) {
    if (!object) return nullptr;
    for (Projectile* p : ms()->projectiles) {
        if (!p || !(p->control & Projectile::kActive)) continue;
        if (p->muzzleFlash == object || p->burst == object || p->burst2 == object || p->impact == object) return p;
    }
    return nullptr;
}

}  // namespace mt::game::mission
