#pragma once
// Line of sight's inner parts, shared by its source files (and by the
// benchmark that compares the trees with testing every object).
#include <cstdint>
#include <span>
#include <vector>

#include "mission/world/los.h"

namespace mt::game::mission::los {

constexpr uint32_t kBudget = 5000;  // bytes the original gave each tree

// A value cut to 16 or 32 bits, as the original's registers held it.
inline int16_t s16(int64_t v) { return int16_t(uint16_t(uint64_t(v))); }
inline int32_t s32(int64_t v) { return int32_t(uint32_t(uint64_t(v))); }

// The one query, overwritten by every trace.
struct Query {
    const Obj3D* ignore = nullptr;
    Vec3 start;
    Vec3 end;
    int32_t halfWidth = 0;
    uint16_t mask = 0;  // with bit 0 (shown) added
    Vec3* out = nullptr;
    bool outIsLastHit = false;
    int32_t s[3] = {};  // start and end in distance units (x, y, z)
    int32_t e[3] = {};
    // Blocks of 256 distance units of the start and end widened by the half-width.
    int16_t sLo[3] = {}, sHi[3] = {}, eLo[3] = {}, eHi[3] = {};
    // The lower of the two ends' low blocks and the higher of their high blocks, per axis.
    int16_t loMin[3] = {}, hiMax[3] = {};
};

extern Query g_query;
inline Query& query() { return g_query; }

struct Node {
    uint8_t leaf = 0;
    uint16_t xSplit = 0;  // block numbers; a child is (x >= xSplit) + 2 * (z >= zSplit)
    uint16_t zSplit = 0;
    uint32_t child[4] = {};
    uint32_t first = 0;  // a leaf's run of items
    uint32_t count = 0;
};

// An item's blocks as the quick reject computes them from its position and
// radius; `model` false for an object without a model (never tested).
struct ItemBlocks {
    int16_t lo[3] = {}, hi[3] = {};
    int16_t model = 0;
    int16_t unused = 0;  // 16 bytes: filled and read whole
    bool operator==(const ItemBlocks&) const = default;
};

struct Tree {
    std::vector<Node> nodes;  // node 0 is the root
    std::vector<Obj3D*> items;
    uint16_t mask = 0;
    uint32_t memory = 0;  // bytes the original would have used
    bool overBudget = false;
    // The block last looked up and its leaf: traces come in runs from the
    // same block, and the descent is the same for every point of one.
    bool memoValid = false;
    uint32_t memoBlock = 0;
    uint32_t memoLeaf = 0;
    // While the dynamic objects' grid is in use: the items' blocks, taken
    // anew for a leaf at its first visit of each scope (by node).
    std::vector<ItemBlocks> blocks;
    std::vector<uint32_t> blocksScope;
    // And each leaf's items by the blocks they cover, taken with the blocks.
    struct LeafCells {
        bool filed = false;
        uint32_t first = 0, count = 0;             // the run of items filed
        int x0 = 0, z0 = 0;                        // the window's first block
        std::vector<std::vector<uint32_t>> cells;  // by block of the window, items in leaf order
        std::vector<uint32_t> always;              // items beyond the window or too wide, in leaf order
    };
    std::vector<LeafCells> leafCells;  // by node
    std::vector<uint32_t> gathered;
};

Tree& sightTree();
Tree& probeTree();

// Builds `tree` over the whole map from `objects`; warns once when over budget.
void buildTree(Tree& tree, uint16_t mask, const std::vector<Obj3D*>& objects);

// The first object of the list met and not transparent to line of sight, or null.
Obj3D* testList(std::span<Obj3D* const> objects);
// True when the object is tested, met and not transparent (a transparent one
// met has written its hit point).
bool testOne(Obj3D* o);
// True when a walk tests the object past its quick reject in blocks: an
// object a grid standing in for the walk must not pass over.
bool pastQuickReject(const Obj3D* o);
// An object of the dynamic list with its position in the list.
struct ObjRef {
    uint32_t pos;
    Obj3D* obj;
};
// testList over the objects referred to, in that order.
Obj3D* testRefs(std::span<const ObjRef> refs);

// testList over the dynamic list, through its grid while one is in use.
Obj3D* testDynamic(const std::vector<Obj3D*>& list);
// testList over a leaf's items; while the grid is in use, items whose blocks
// lie beyond the segment's are passed over without being read.
Obj3D* testLeaf(Tree& tree, uint32_t node);
// The grid of the dynamic list is used from indexBegin (which files every
// object where it stands) to indexEnd. In between, every object moved or
// given another model must be announced with indexMoved before the next
// trace; debug builds check each answer against the whole list.
void indexBegin();
void indexEnd();
void indexMoved(const Obj3D* o);

// losTrace with one walk over `objects` in place of the tree.
Obj3D* traceAgainst(std::span<Obj3D* const> objects, const Obj3D* ignore, const Vec3& from, const Vec3& to,
                    int halfWidth, Vec3* hit, uint16_t mask, bool ground, bool dynamic);

}  // namespace mt::game::mission::los
