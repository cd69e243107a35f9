/*
 * Reads LOD records straight out of the DS image. A header holds counts, flags, the BSP root and a
 * far routine address, which lodAnimType maps to an animation type; the primitive records follow
 * from byte 14. findParts walks the BSP tree under a node budget the caller may share across trees
 * and collects leaves flagged as parts. patchPrimitiveColours steps through the primitives,
 * writing one colour byte into each.
 */
#include "render/model_lod.h"

namespace mt::render {

// Zero segment bytes give 0. Any other segment than 0x1255 gives 9, and so does an offset missing
// from the list.
uint8_t lodAnimType(const DsView& ds, uint16_t lod) {
    if (ds.b(uint16_t(lod + 4)) == 0 && ds.b(uint16_t(lod + 5)) == 0) return 0;
    if (ds.w(uint16_t(lod + 4)) != 0x1255) return 9;
    // Entry points of the original's animation routines in its code segment 0x1255.
    switch (ds.w(uint16_t(lod + 2))) {
        case 721: return 1;
        case 796: return 2;
        case 890: return 3;
        case 953: return 4;
        case 1012: return 5;
        case 1077: return 6;
        case 1136: return 7;
        case 1172: return 8;
        default: return 9;
    }
}

void readLodHeader(const DsView& ds, uint16_t lod, LodModel& out) {
    out.offset = lod;
    out.primCount = ds.b(lod);
    out.vertCount = ds.b(uint16_t(lod + 1));
    out.animType = lodAnimType(ds, lod);
    out.bspRoot = ds.w(uint16_t(lod + 10));
    out.polyCount = ds.b(uint16_t(lod + 12));
    out.flags = ds.b(uint16_t(lod + 13));
}

namespace {

struct PartSearch {
    const DsView& ds;
    std::vector<PartRef>& parts;
    int& budget;

    void addPart(uint16_t leaf) {
        // The part record follows the leaf's two header bytes and two bytes per count in byte 1: a
        // count of 3 puts it at leaf + 8.
        const uint16_t rec = uint16_t(leaf + 2 + 2 * ds.b(uint16_t(leaf + 1)));
        parts.push_back({rec, ds.b(uint16_t(rec + 7)), ds.b(uint16_t(rec + 8))});
    }

    // The first child is searched by recursion (one level deeper), the second
    // by iteration on the same level; nothing at level 65 or deeper is searched.
    void search(uint16_t node, int level) {
        while (level < 65 && budget > 0) {
            // Every node spends one unit, leaves included, so the budget bounds the search even on
            // a tree that loops.
            --budget;
            const uint8_t flags = ds.b(node);
            if (flags & 1) {
                // A leaf ends its branch, and it is a part only when flag bit value 4 is also set.
                if (flags & 4) addPart(node);
                return;
            }
            search(ds.w(uint16_t(node + 3)), level + 1);
            node = ds.w(uint16_t(node + 5));
        }
    }
};

}  // namespace

bool findParts(const DsView& ds, uint16_t root, std::vector<PartRef>& parts, int& budget) {
    parts.clear();
    PartSearch s{ds, parts, budget};
    s.search(root, 1);
    // A search that spends exactly the last unit also reports false.
    return budget > 0;
}

bool findParts(const DsView& ds, uint16_t root, std::vector<PartRef>& parts) {
    int budget = kMaxPartSearchNodes;
    return findParts(ds, root, parts, budget);
}

void patchPrimitiveColours(const DsView& ds, uint16_t lod, std::span<const uint8_t> colours) {
    uint16_t p = uint16_t(lod + 14);
    for (size_t k = 0; k < colours.size(); ++k) {
        const uint8_t type = ds.b(p);
        int size = 8;
        if (!(type & 4)) {
            ds.setB(uint16_t(p + 3), colours[k]);
            switch (type & 7) {
                case 0: size = 7 + ds.b(uint16_t(p + 6)); break;
                case 1: size = 7; break;
                case 2: size = 6; break;
                default: size = 8; break;
            }
        }
        // Each primitive's size comes from its type. Type 0 is 7 plus byte 6, types 1 and 2 are
        // fixed, and a type with bit value 4 counts 8 and keeps its colour. A first primitive of
        // type 0 with byte 6 equal to 4 puts the next at p + 11.
        p = uint16_t(p + size);
    }
}

}  // namespace mt::render
