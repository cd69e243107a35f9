#pragma once
// The scatter's state (veg.h). Internal to the renderer and its tests.
#include <cstdint>
#include <vector>

#include "render/veg.h"

namespace mt::render {

struct VegState {
    std::vector<game::Obj3D*> pool;
    std::vector<game::Obj3D*> flyers;
    BlockerProbe probe = nullptr;          // null: nothing is blocked
    const game::Vec3* pointMan = nullptr;  // null: the camera's position
    bool aboard = false;                   // spares and pool stay put between full updates
    int32_t coverX = 0, coverZ = 0;        // the reference at the last placement of the spares
    int32_t scatterX = 0, scatterZ = 0;    // the camera at the last placement of the pool
    int16_t scatterHeading = 0;
    bool force = true;  // the next update places the spares afresh
};

VegState& vegState();
// Back to the state before the first world (tests).
void vegStateReset();

// One (dx, dz) pair of the offset table, distance units.
struct VegPair {
    int16_t dx = 0, dz = 0;
};
// Pair i (0..kVegPairs - 1) of the executable's table; fatal when the table is missing.
VegPair vegPair(int i);

// The passes of vegUpdate, each drawing from the game's generator.
void vegSparesPass(const game::Vec3& reference, int detail);
void vegPoolPass(const game::Camera& camera);
void vegFlyerPass(const game::Camera& camera);

}  // namespace mt::render
