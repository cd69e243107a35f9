#pragma once
// The render world: every object the renderer draws is one Obj3D node of it.
//
// The original kept its objects in a fixed block of memory and named them by
// 16-bit offsets into it; mission data and logic still count objects that
// way. The nodes therefore live in a fixed arena that never moves (slots are
// reused by the next world) and each carries the offset the original would
// have given it: the first node sits at 2, a node takes 24 bytes (18 with
// kObjNoOrient), and the block ends below 19600 ("Not enough memory.").
//
// Calling order: setWorldHooks, worldBegin, wldLoad (world_file.h), further
// worldAddObject calls, worldEnd; drawing; then wldFree and worldFree.
#include <cstdint>
#include <vector>

#include "render/world_types.h"

namespace mt::render {

constexpr int kArenaNodes = 1089;
constexpr int kArenaFirstOffset = 2;
constexpr int kArenaLastByte = 19599;  // a node's end offset may not pass this
constexpr int kNodeCost = 24;
constexpr int kNodeCostNoOrient = 18;
constexpr int kCellShift = 24;  // a cell covers 2^24 world units a side
// The bytes the block holds for nodes: from the first offset up to the last byte.
constexpr int kBlockBytes = kArenaLastByte - kArenaFirstOffset;

// The bytes of the block a node with these flags takes.
constexpr int nodeCost(uint16_t flags) { return (flags & game::kObjNoOrient) ? kNodeCostNoOrient : kNodeCost; }

// Nodes of the block and the bytes they take, counted before they are
// added: a world whose files would fill the block is refused, not ended.
struct BlockUse {
    int nodes = 0;
    int bytes = 0;
    void add(uint16_t flags, int count = 1) {
        nodes += count;
        bytes += count * nodeCost(flags);
    }
    BlockUse& operator+=(const BlockUse& other) {
        nodes += other.nodes;
        bytes += other.bytes;
        return *this;
    }
};
// Whether an empty world takes that many nodes without "Not enough memory.".
constexpr bool blockHolds(const BlockUse& use) { return use.nodes <= kArenaNodes && use.bytes <= kBlockBytes; }

struct GridCell {
    game::Obj3D* head = nullptr;
    std::vector<GridCell*> neighbours;
};

struct RenderWorld {
    uint8_t groundColour = 255;  // palette index; 255 = none
    uint8_t skyColour = 255;
    int16_t horizonHeight = 0;
    int32_t gridW = 0;                  // cells across x
    int32_t gridH = 0;                  // cells across z
    std::vector<GridCell> cells;        // row by row: row * gridW + column
    game::Obj3D* everyFrame = nullptr;  // newest object first
    bool open = false;                  // between worldBegin and worldFree
    bool built = false;                 // after worldEnd
};

RenderWorld& world();

// onEnd runs as the last step of worldEnd, onFree as the first of worldFree.
void setWorldHooks(void (*onEnd)(), void (*onFree)());

void worldBegin();
// x and z in distance units. Fatal outside begin/free, when the emulated block
// is full, and for a grid object once the world has ended.
game::Obj3D* worldAddObject(const game::ModelDesc* model, int x, int z, uint16_t flags);
void worldEnd();
void worldFree();

// 0 for null or a pointer that is not a used node.
uint16_t objOffset(const game::Obj3D* obj);
game::Obj3D* objAtOffset(uint16_t offset);
int objCount();
game::Obj3D* objByIndex(int i);
// The end offset of the last node: where the next node would start.
int arenaNextOffset();

// The cell of a position (world units); null before worldEnd.
GridCell* worldCellAt(int x, int z);

}  // namespace mt::render
