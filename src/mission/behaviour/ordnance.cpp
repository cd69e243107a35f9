// Projectiles, their effects and the markers that share their pools.
#include "mission/behaviour/services.h"
#include "mission/world/world.h"

namespace mt::game::mission {

Obj3D* fxPoolAlloc(const std::vector<Obj3D*>& pool) {
    for (Obj3D* o : pool) {
        if (!o) return nullptr;
        if (!(o->flags & kObjShown)) return o;
    }
    return nullptr;
}

void fxMarkersHide(bool hide) {
    for (Obj3D* o : fxPools().unitMarkers) {
        if (hide)
            o->flags &= uint16_t(~kObjShown);
        else
            o->flags |= kObjShown;
        o->x = kParkPosition;
        o->z = kParkPosition;
    }
}

}  // namespace mt::game::mission
