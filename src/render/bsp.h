#pragma once
// The BSP bytecode of a LOD in the DS image. The tree orders the LOD's
// primitives back to front for the model's own orientation; a per-face side
// test, cached per face for the model being drawn, picks which child is drawn
// first and whether a primitive faces the camera.
//
//   node byte 0: bit 0 leaf; leaf: bit 1 has primitives, bit 2 part;
//                inner: bits 3-4 side test
//   leaf:  byte 1 count n, bytes 2.. n primitive words
//   inner: bytes 1..2 face word, 3..4 first child, 5..6 second child
//   face (a polygon record): byte 5 side cache (0 none, 16 or 24), bytes 7..9 first three vertices
#include <cstdint>

#include "render/data_segment.h"
#include "render/model.h"

namespace mt::render {

// Side test of a node or primitive, byte 0 bits 3-4.
constexpr uint8_t kSideMask = 0x18;
constexpr uint8_t kSideAlways = 0x00, kSideNever = 0x08, kSideFront = 0x10, kSideBack = 0x18;
// Recursion levels of the walk; a deeper tree is cut there, as in the original.
constexpr int kBspMaxDepth = 65;
// Nodes and primitives one walk may visit. Damaged data can make the tree a
// cycle (a child pointing back up); the original then never returned. A LOD
// has at most 255 primitives and a tree of a few hundred nodes, so this is
// far above any real model.
constexpr int kBspBudget = 16384;

// Clears the side cache of the LOD's first polyCount face records (they follow the header).
void bspClearSideCaches(const DsView& ds, const LodModel& lod);
// The side test of the node or primitive at `off`; computes and caches its face's side.
bool primVisible(const DsView& ds, uint16_t off);
// Walks the tree from `root`, handing every visible primitive to `draw`.
// Returns false when the visit budget ran out (damaged data).
bool drawBsp(const DsView& ds, uint16_t root, void (*draw)(uint16_t prim));

}  // namespace mt::render
