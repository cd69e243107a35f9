#pragma once
// Reading one LOD out of the DS image: its header, its animation type, the
// articulated parts found in its BSP tree and the colour bytes of its
// primitives.
#include <cstdint>
#include <vector>

#include "render/bsp.h"
#include "render/data_segment.h"
#include "render/model.h"

namespace mt::render {

// A damaged tree (a node reached again through its second child) would keep
// the parts search going for ever. One budget of this many nodes covers a
// whole load, so a damaged table costs a few milliseconds at most; a real
// table, a few hundred LODs of small trees, needs a small fraction of it.
constexpr int kMaxPartSearchNodes = 65536;
// One LOD's search takes at most what the drawing's walk may take of the same
// tree: a tree that needs more cannot be drawn whole either, so it is damaged,
// and one damaged LOD costs a quarter of the load's budget.
constexpr int kMaxLodPartSearchNodes = kBspBudget;

// Animation type 0..9 from the far address at LOD header bytes 2..5.
uint8_t lodAnimType(const DsView& ds, uint16_t lod);
// The LOD header fields (offset, counts, animation type, root, flags).
void readLodHeader(const DsView& ds, uint16_t lod, LodModel& out);
// Parts of the tree at `root` in search order, each node visited spending
// one of `budget`; false when the budget ran out.
bool findParts(const DsView& ds, uint16_t root, std::vector<PartRef>& parts, int& budget);
// The same with a budget of kMaxPartSearchNodes for this tree alone.
bool findParts(const DsView& ds, uint16_t root, std::vector<PartRef>& parts);
// Writes colour byte k into byte 3 of the k-th primitive after the LOD header
// (primitives with type bit 2 take an index without a write).
void patchPrimitiveColours(const DsView& ds, uint16_t lod, std::span<const uint8_t> colours);

}  // namespace mt::render
