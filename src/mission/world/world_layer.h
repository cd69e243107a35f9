#pragma once
// The world layer's one record (internal to the world layer's source files).
#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <unordered_map>
#include <vector>

#include "mission/world/world.h"

namespace mt::game::mission {

// A cached heightmap and what it was read from: an entry counts only while
// the executable image it points into is the one it was read from.
struct HeightmapEntry {
    Heightmap map;
    const uint8_t* imageBase = nullptr;
    size_t imageSize = 0;
    std::array<uint8_t, 16> record{};
};

struct WorldLayer {
    std::vector<Obj3D*> dynamicObjs;
    std::vector<Obj3D*> staticObjs;
    bool dynamicStale = true;
    uint64_t dynamicGeneration = 0;  // counts the dynamic list's rebuilds
    std::unordered_map<const Obj3D*, WorldObject*> worldObjectByBody;  // look-ups only, never walked
    std::unordered_map<const Obj3D*, Unit*> unitByBody;
    std::map<const void*, HeightmapEntry> heightmaps;  // by record address; never emptied
    std::set<const void*> badHeightmaps;               // records already warned about
    FxPools pools;
};

WorldLayer& wl();

// Loads the model table or stops the program.
void ensureModels();

}  // namespace mt::game::mission
