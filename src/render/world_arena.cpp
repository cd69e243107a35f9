// The emulated object block: node storage, offsets and the look-ups by
// offset and index.
#include "render/world_arena.h"

#include <algorithm>
#include <cstdint>

namespace mt::render {

WorldArena& worldArena() {
    // Created on first use and kept for the process: nodes keep their
    // addresses from one world to the next.
    static WorldArena arena;
    return arena;
}

int WorldArena::indexOf(const game::Obj3D* obj) const {
    if (!obj) return -1;
    // Compared as addresses, so a foreign pointer is never used in pointer
    // arithmetic against the arena.
    const auto addr = reinterpret_cast<uintptr_t>(obj);
    const auto first = reinterpret_cast<uintptr_t>(nodes.data());
    if (addr < first) return -1;
    const uintptr_t delta = addr - first;
    if (delta % sizeof(game::Obj3D) != 0) return -1;
    const uintptr_t i = delta / sizeof(game::Obj3D);
    return i < uintptr_t(count) ? int(i) : -1;
}

uint16_t objOffset(const game::Obj3D* obj) {
    const WorldArena& a = worldArena();
    const int i = a.indexOf(obj);
    return i < 0 ? 0 : a.offsets[size_t(i)];
}

game::Obj3D* objAtOffset(uint16_t offset) {
    WorldArena& a = worldArena();
    const auto end = a.offsets.begin() + a.count;
    const auto it = std::lower_bound(a.offsets.begin(), end, offset);
    if (it == end || *it != offset) return nullptr;
    return &a.nodes[size_t(it - a.offsets.begin())];
}

int objCount() { return worldArena().count; }

game::Obj3D* objByIndex(int i) {
    WorldArena& a = worldArena();
    return (i >= 0 && i < a.count) ? &a.nodes[size_t(i)] : nullptr;
}

int arenaNextOffset() { return worldArena().nextOffset; }

}  // namespace mt::render
