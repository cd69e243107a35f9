#pragma once
// The fixed block of nodes behind the render world (internal to the world's
// source files). Nodes never move, so every pointer handed out stays a valid
// address for the whole process; a new world reuses the slots from the start.
#include <array>
#include <cstdint>

#include "render/world.h"

namespace mt::render {

struct WorldArena {
    std::array<game::Obj3D, kArenaNodes> nodes{};
    std::array<uint16_t, kArenaNodes> offsets{};  // emulated offset of node i, rising with i
    int count = 0;
    int nextOffset = kArenaFirstOffset;
    game::Obj3D* gridHead = nullptr;  // grid objects in the order they were added
    game::Obj3D* gridTail = nullptr;

    // Back to empty; old nodes are overwritten as new ones are added.
    void reset() {
        count = 0;
        nextOffset = kArenaFirstOffset;
        gridHead = gridTail = nullptr;
    }
    // Index of a used node, or -1.
    int indexOf(const game::Obj3D* obj) const;
};

WorldArena& worldArena();

}  // namespace mt::render
