#pragma once
// Vegetation scatter: the ground round the viewer is filled with three groups
// of render-world objects that move along as the viewer travels, so a fixed,
// small number of objects stands for a landscape without end.
//
// - The 126 spare world objects of the world file (world_file.h) take one of
//   the models of table entries 38..47 with its cover and solidity, round the
//   squad's point man, so line of sight, cover and movement treat them like
//   objects of the world file.
// - The scatter pool (80 objects, entries 7 and 84) is strewn on a lattice in
//   front of the camera; it is only drawn.
// - The flyers (8 objects, entries 81..83, 55, 56) are placed at random round
//   the camera; the simulation moves the shown ones.
//
// The offsets of all three come from the executable's data (one table of
// dx, dz pairs in distance units at kVegOffsets). Every placement draws from
// the game's random generator in a fixed order, so the draws change the
// sequence the rest of the game sees. Main thread only.
#include <cstdint>
#include <vector>

#include "mission/world/records.h"
#include "render/camera.h"

namespace mt::render {

// The offset table: 49 lattice pairs, 4 flyer pairs, then 98 spare pairs
// (the first 49 at detail levels below 5), each (dx, dz) as signed words.
constexpr uint16_t kVegOffsets = 0x348C;
constexpr int kVegLatticePairs = 49;
constexpr int kVegFlyerPairs = 4;
constexpr int kVegSparePairs = 98;
constexpr int kVegPairs = kVegLatticePairs + kVegFlyerPairs + kVegSparePairs;

constexpr int kVegPoolObjects = 80;
constexpr int kVegFlyerObjects = 8;
// Entries of the model table the scatter places.
constexpr int kVegPoolModel = 7, kVegPoolModel2 = 84;
constexpr int kVegFlyerModel = 81;
// The spares' model whose cover is one short of full.
constexpr uint16_t kVegCover99Model = 0x9350;

// True when the point (x, 0, z) (world units) is blocked.
using BlockerProbe = bool (*)(int x, int z);

// Copies both lists; the render world owns the objects.
void vegSetPools(const std::vector<game::Obj3D*>& scatter, const std::vector<game::Obj3D*>& flyers);
void setBlockerProbe(BlockerProbe probe);
// The position the spares are placed round (null: the camera's) and whether
// the squad is aboard its craft (the spares and the pool then stay put).
void vegSetPointMan(const game::Vec3* position, bool aboard);
// The scatter for one frame; `full` also places flyers and re-places the
// pool wherever the camera is.
void vegUpdate(const game::Camera& camera, bool full);
// Hides everything and forces the next placement of the spares.
void vegReset();
void vegForgetCoverPosition();
// Creates the pool and the flyers in the open world (hidden, at the parking
// point) and installs them: a world without a mission.
void vegCreatePools();

}  // namespace mt::render
