// The two line-of-sight trees: quadtrees over the map's 256 x 256 blocks of
// 256 distance units, built from the static objects when a world is ended.
//
// The original built them in a block of 5000 bytes: 13 bytes an inner node,
// 3 a leaf and 2 an object reference. The count is kept and reported; the
// trees here are always complete.
#include "mission/world/los_internal.h"
#include "mission/world/world.h"
#include "platform/base/log.h"

namespace mt::game::mission {
namespace los {

namespace {

constexpr int kMapBlocks = 256;
constexpr int kSplitObjects = 10;     // a region wide and deep enough splits at its tenth object
constexpr int kMinSplitBlocks = 8;    // both sides must exceed this many blocks
constexpr int32_t kTreeMargin = 200;  // world units added to an object's radius

class Builder {
   public:
    Builder(Tree& tree, const std::vector<Obj3D*>& objects) : t_(tree), objects_(objects) {}

    // The node over blocks x in [a, c), z in [b, d); returns its index.
    uint32_t build(int a, int b, int c, int d) {
        const uint32_t e = t_.memory;
        if (e > kBudget - 14) t_.overBudget = true;
        const uint32_t self = uint32_t(t_.nodes.size());
        t_.nodes.emplace_back();
        const bool splittable = s16(c - a + 1) > kMinSplitBlocks && s16(d - b + 1) > kMinSplitBlocks;
        uint16_t budget = splittable ? uint16_t(kSplitObjects) : uint16_t(0xFFFF);
        const size_t firstItem = t_.items.size();
        uint32_t i = e + 1;
        for (Obj3D* o : objects_) {
            if (!(o->flags & t_.mask) || !o->model || !overlaps(*o, a, b, c, d)) continue;
            if (i > kBudget - 1) t_.overBudget = true;
            t_.items.push_back(o);
            if (--budget == 0) {
                t_.items.resize(firstItem);
                t_.memory = e + 13;
                const int xs = uint16_t(a + (uint16_t(c - a + 1) >> 1));
                const int zs = uint16_t(b + (uint16_t(d - b + 1) >> 1));
                const uint32_t children[4] = {build(a, b, xs, zs), build(xs, b, c, zs), build(a, zs, xs, d),
                                              build(xs, zs, c, d)};
                Node& n = t_.nodes[self];
                n.xSplit = uint16_t(xs);
                n.zSplit = uint16_t(zs);
                for (int k = 0; k < 4; ++k) n.child[k] = children[k];
                return self;
            }
            i += 2;
        }
        if (i > kBudget - 2) t_.overBudget = true;
        t_.memory = i + 2;
        Node& n = t_.nodes[self];
        n.leaf = 1;
        n.first = uint32_t(firstItem);
        n.count = uint32_t(t_.items.size() - firstItem);
        return self;
    }

   private:
    // The object's extent in blocks, widened by its radius and the margin,
    // against the region; 16-bit signed comparisons of the shifted values.
    static bool overlaps(const Obj3D& o, int a, int b, int c, int d) {
        const int64_t r = int64_t(o.model->boundRadius) + kTreeMargin;
        const auto block = [](int64_t v) { return s16(s32(v) >> 16); };
        return block(o.x + r) >= a && block(o.x - r) < c && block(o.z + r) >= b && block(o.z - r) < d;
    }

    Tree& t_;
    const std::vector<Obj3D*>& objects_;
};

}  // namespace

Tree& sightTree() {
    static Tree t;
    return t;
}

Tree& probeTree() {
    static Tree t;
    return t;
}

void buildTree(Tree& tree, uint16_t mask, const std::vector<Obj3D*>& objects) {
    tree.nodes.clear();
    tree.items.clear();
    tree.memoValid = false;
    tree.mask = mask;
    tree.memory = 0;
    tree.overBudget = false;
    Builder(tree, objects).build(0, 0, kMapBlocks, kMapBlocks);
    if (tree.overBudget)
        logWarn("LOS tree %04X needs %u bytes; the original stops with \"Not enough memory.\" above %u", unsigned(mask),
                unsigned(tree.memory), unsigned(kBudget));
}

}  // namespace los

void losInit() {
    los::buildTree(los::sightTree(), kLosSightMask, staticObjects());
    los::buildTree(los::probeTree(), kLosProbeMask, staticObjects());
}

void losFreeTrees() {
    for (los::Tree* t : {&los::sightTree(), &los::probeTree()}) {
        t->nodes.clear();
        t->items.clear();
        t->memoValid = false;
        t->memory = 0;
        t->overBudget = false;
    }
}

}  // namespace mt::game::mission
