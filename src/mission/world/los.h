#pragma once
// Line of sight: walking a straight segment with a half-width, which object
// does it meet first, or does it go into the ground? Sight and cover trace
// with a narrow half-width against objects that block sight; the world
// queries probe with a wide one against objects that probes find.
//
// The answers follow the original's arithmetic: 16-bit local coordinates in
// distance units, clipping against each object's box, terrain heightmaps
// sampled at three points, and two search trees over the map's blocks of
// 256 distance units whose memory the original counted against a budget
// (counted and reported here, not enforced).
#include <cstdint>

#include "mission/world/records.h"

namespace mt::game::mission {

constexpr uint16_t kLosSightMask = 0x1000;  // objects that block sight (kObjBlocksSight)
constexpr uint16_t kLosProbeMask = 0x0100;  // objects that probes find (kObjProbe)
constexpr int kLosSightHalfWidth = 768;     // world units
constexpr int kLosProbeHalfWidth = 1536;

// Builds both trees from the static object list; run when a world is ended.
void losInit();
// Empties both trees; run when a world is freed.
void losFreeTrees();

// The first object met between `from` and `to` (world units), the ground
// sentinel, or null. `hit`, when not null, receives the hit point; when it is
// the mission state's last trace hit, a trace that meets nothing leaves its x
// with 0xECFE in the low 16 bits. `mask` is kLosSightMask or kLosProbeMask
// (bit 0 may be set too); anything else is fatal. `unused` has no effect.
Obj3D* losTrace(const Obj3D* ignore, const Vec3& from, const Vec3& to, int halfWidth, Vec3* hit, uint16_t mask,
                bool unused, bool ground, bool dynamic);

// The sentinel a trace returns when it ends in the ground; never part of the world.
Obj3D* losGroundHit();

// While a scope is open the traces test the dynamic objects through a grid
// of the map's blocks, filed where they stood at its opening: every object
// moved or given another model inside it must be told with losGridMoved
// before the next trace (debug builds check each answer against the whole
// list). Scopes do not nest.
void losGridMoved(const Obj3D* o);
class LosGridScope {
   public:
    LosGridScope();
    ~LosGridScope();
    LosGridScope(const LosGridScope&) = delete;
    LosGridScope& operator=(const LosGridScope&) = delete;
};

}  // namespace mt::game::mission
