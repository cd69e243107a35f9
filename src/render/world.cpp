// The render world's life: begin, add, end (fill the grid), free.
#include "render/world.h"

#include <algorithm>

#include "platform/base/error.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/video_memory.h"
#include "render/fixed16.h"
#include "render/view.h"
#include "render/world_arena.h"

namespace mt::render {

namespace {

void (*g_onEnd)() = nullptr;
void (*g_onFree)() = nullptr;

void clearGrid(RenderWorld& w) {
    w.cells.clear();  // each cell's neighbour list goes with it
    w.cells.shrink_to_fit();
    w.gridW = 0;
    w.gridH = 0;
}

int clampCell(int32_t v, int32_t cells) { return std::clamp(sar(v, kCellShift), 0, cells - 1); }

}  // namespace

RenderWorld& world() {
    static RenderWorld w;
    return w;
}

void setWorldHooks(void (*onEnd)(), void (*onFree)()) {
    g_onEnd = onEnd;
    g_onFree = onFree;
}

void worldBegin() {
    viewInit();
    RenderWorld& w = world();
    w.groundColour = 255;
    w.skyColour = 255;
    w.horizonHeight = 0;
    clearGrid(w);
    w.everyFrame = nullptr;
    w.open = true;
    w.built = false;
    worldArena().reset();
}

game::Obj3D* worldAddObject(const game::ModelDesc* model, int x, int z, uint16_t flags) {
    RenderWorld& w = world();
    if (!w.open) fatal("world_add_object outside world_begin/world_free");
    // The original appended to the grid list's tail here even after the grid
    // was filled; that tail is by then a member of a cell's list, so the new
    // node would be spliced into that list behind the renderer's back.
    if ((flags & game::kObjGrid) && w.built) fatal("world_add_object: grid object added after world_end");
    WorldArena& a = worldArena();
    const int cost = nodeCost(flags);
    // KEPT: the original's words where its block was full. A mission's
    // files are checked against the block before it is built (the mission
    // check counts every node its build adds), and nothing else a file
    // holds fills it: a viewer's or a camp scene's world with its pools and
    // craft takes at most 814 of the 816 nodes of 24 bytes it holds.
    if (a.nextOffset + cost > kArenaLastByte || a.count >= kArenaNodes) fatal("Not enough memory.");

    game::Obj3D& n = a.nodes[size_t(a.count)];
    n = game::Obj3D{};
    n.model = model;
    n.flags = flags;
    n.x = shl(x, 8);
    n.z = shl(z, 8);
    n.y = model ? int32_t(model->baseHeight) : 0;
    a.offsets[size_t(a.count)] = uint16_t(a.nextOffset);
    a.nextOffset += cost;
    ++a.count;

    if (flags & game::kObjGrid) {
        if (a.gridTail)
            a.gridTail->next = &n;
        else
            a.gridHead = &n;
        a.gridTail = &n;
    } else {
        n.next = w.everyFrame;
        w.everyFrame = &n;
    }
    return &n;
}

void worldEnd() {
    RenderWorld& w = world();
    WorldArena& a = worldArena();
    // A second end would walk the grid list through links that now belong to
    // the cells' lists and lose every object but the first; the grid already
    // holds them all, so it is kept as it is.
    if (!w.built) {
        if (a.gridTail) a.gridTail->next = nullptr;
        clearGrid(w);
        w.gridW = 1;
        w.gridH = 1;
        w.cells.resize(size_t(w.gridW) * size_t(w.gridH));
        for (game::Obj3D* n = a.gridHead; n;) {
            game::Obj3D* following = n->next;  // saved before the node is re-threaded
            GridCell& cell =
                w.cells[size_t(clampCell(n->z, w.gridH)) * size_t(w.gridW) + size_t(clampCell(n->x, w.gridW))];
            n->next = cell.head;
            cell.head = n;
            n = following;
        }
        if (w.cells.size() > 1) {
            for (GridCell& cell : w.cells)
                for (GridCell& other : w.cells)
                    if (&other != &cell && other.head) cell.neighbours.push_back(&other);
        }
    }
    w.built = true;
    if (g_onEnd) g_onEnd();
}

void worldFree() {
    if (g_onFree) g_onFree();
    viewFree();
    videoMemory().dropLayers();
    gfx().refreshCoverage();
    RenderWorld& w = world();
    clearGrid(w);
    w.everyFrame = nullptr;
    w.open = false;
    w.built = false;
    worldArena().reset();
}

GridCell* worldCellAt(int x, int z) {
    RenderWorld& w = world();
    if (!w.built || w.cells.empty() || w.gridW <= 0 || w.gridH <= 0) return nullptr;
    return &w.cells[size_t(clampCell(z, w.gridH)) * size_t(w.gridW) + size_t(clampCell(x, w.gridW))];
}

}  // namespace mt::render
