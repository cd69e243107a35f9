#pragma once
// The mission's world layer over the render world. The mission owns no 3D
// objects: every body, effect and terrain object is a node of mt::render's
// world. This layer brackets the renderer's world building with the
// mission's own steps, keeps the two object lists that line of sight walks,
// maps bodies back to their world objects and units, caches the models'
// terrain heightmaps and creates the effect pools.
//
// Its operations bear the names of the render world's, which they wrap, with
// the mission's own steps around them: never `using namespace` either namespace.
//
// Building a world, always in this order: worldBegin, wldLoad, fxCreatePools,
// population (worldAddObject, registerUnitBody), worldEnd.
#include <cstdint>
#include <vector>

#include "mission/world/records.h"
#include "render/world.h"

namespace mt::game::mission {

// Model-table entries and data-segment models the mission names.
constexpr int kVegetationEntry = 7;
constexpr int kProbeEntry = 51;
constexpr int kProjectileEntry = 56;
constexpr int kFlyerEntry = 81;
constexpr int kTeamMarkerEntry = 87;
constexpr int kLastModelEntry = 96;  // any entry outside 0..96 reads this one
constexpr uint16_t kAimMarkerModel = 0x77F2;
constexpr uint16_t kMuzzleFlashModel = 0x95F0;
constexpr uint16_t kGroundFxModel = 0xBAAE;
constexpr uint16_t kUnitMarkerModel = 0x5D1C;

// Where pool objects wait while unused: (24000, 24000) distance units.
constexpr int kParkDistance = 24000;
constexpr int32_t kParkPosition = kParkDistance * 256;

// A model's terrain height grid, read in place from the executable's image.
struct Heightmap {
    const uint8_t* data = nullptr;  // width x depth samples, row by row
    int16_t width = 0;
    int16_t depth = 0;
    uint16_t xOffset = 0;     // sample column of local x = 0
    uint16_t zOffset = 0;     // sample row of local z = 0
    int16_t cellShift = 0;    // local coordinate >> cellShift is the sample step
    int16_t heightShift = 0;  // sample << heightShift is the height in distance units
};

// The effect objects the simulation moves about; all parked when created.
// A pool object is free while its shown bit (kObjShown) is clear.
struct FxPools {
    static constexpr int kMuzzleFlashes = 8;
    static constexpr int kGroundEffects = 16;
    static constexpr int kTeamMarkers = 4;
    static constexpr int kUnitMarkers = 4;
    static constexpr int kVegetation = 80;
    static constexpr int kFlyers = 8;

    Obj3D* aimMarker = nullptr;
    std::vector<Obj3D*> muzzleFlashes;
    std::vector<Obj3D*> groundEffects;
    std::vector<Obj3D*> teamMarkers;
    Obj3D* probe = nullptr;  // moved about by the world queries' point probes
    std::vector<Obj3D*> unitMarkers;
    std::vector<Obj3D*> vegetation;  // handed to the vegetation scatter
    std::vector<Obj3D*> flyers;
};

// Model accessors. All but modelOffset and modelName load the model table
// first and stop the program when it cannot be loaded.
// Null for offset 0; fatal when no model header lies at the offset.
const ModelDesc* model(uint16_t dsOffset);
// Entry i; any i outside 0..96 reads entry 96.
const ModelTableEntry& modelEntry(int i);
uint16_t modelOffset(const ModelDesc* desc);   // 0 for null
const char* modelName(const ModelDesc* desc);  // "" for null
// The model's heightmap, or null when it has none or its record is damaged.
const Heightmap* modelHeightmap(const ModelDesc* desc);

// World building.
void worldBegin();
// False when the world file cannot be read (only the loaded world number changed).
bool wldLoad(int world);
void fxCreatePools();
// The nodes of the object block fxCreatePools adds, counted before a
// mission is built; read from mt.exe's model table without loading it.
render::BlockUse fxPoolBlockUse();
// x and z in distance units.
Obj3D* worldAddObject(const ModelDesc* desc, int x, int z, uint16_t flags);
void worldEnd();
// Frees the world file's objects and the render world when one is open;
// empties the lists, maps and pools in every case.
void worldFree();

void registerUnitBody(Unit* unit);
Unit* unitOfBody(const Obj3D* body);
WorldObject* worldObjectOfBody(const Obj3D* body);

// Every grid object, cell by cell: what the line-of-sight trees are built from.
const std::vector<Obj3D*>& staticObjects();
// The render world's every-frame list (newest first), copied again when it may have changed.
const std::vector<Obj3D*>& dynamicObjects();

// The world file's objects in file order, then spares up to 524 entries.
const std::vector<WorldObject*>& worldObjects();
WorldObject* spareObject(int i);  // 0..125

// The index the original gave an object: (emulated offset - 2) / 24; -1 for
// null or foreign objects.
int objIndex(const Obj3D* obj);
// The object at emulated offset i * 24 + 2, or null.
Obj3D* objByIndex(int i);
int objCount();

FxPools& fxPools();

}  // namespace mt::game::mission
