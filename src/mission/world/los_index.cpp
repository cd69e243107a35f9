// A grid over the dynamic object list, so that the movement step's probes
// test only the objects near their segment instead of the whole list.
//
// Each object is filed in the map blocks its extent covers, exactly the
// extent the test's quick reject compares: an object filed nowhere near a
// segment would have been rejected by it, and one without a model is never
// tested at all. A walk gathers the list positions filed in the segment's
// blocks and tests them in list order, so the first object met, the hit
// points written on the way and every call made are those of the walk over
// the whole list.
//
// Objects move by plain writes from everywhere, so the grid is trusted only
// inside a scope: opened with every object filed anew where it stands, and
// told of each object moved within it. In the same scope a tree leaf's
// objects are passed over by their blocks, taken at the leaf's first visit.
// Debug builds walk the whole list or leaf as well and stop at the first
// answer that differs, naming both answers and the object passed over.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "mission/world/los_internal.h"
#include "mission/world/world.h"
#include "mission/world/world_layer.h"
#include "platform/base/error.h"
#include "render/world.h"

namespace mt::game::mission::los {

namespace {

constexpr int kIdxBlocks = 256;      // the map's blocks across
constexpr int kIdxMaxCells = 16;     // an object covering more blocks of the map is gathered always
constexpr int kIdxMaxQueryAxis = 8;  // a segment covering more blocks on an axis walks the whole list
constexpr uint32_t kIdxNoPosition = ~uint32_t(0);

// The block of a coordinate as the quick reject takes it: every 16-bit value
// is a block, none is left over to mark anything else.
inline int16_t idxBlock(int64_t v) { return s16(s32(v) >> 16); }

// The blocks the quick reject takes an object to cover on the map's two
// axes; `model` false for an object without a model, which is never tested.
struct IdxExtent {
    bool model = false;
    int16_t x0 = 0, x1 = 0, z0 = 0, z1 = 0;  // low and high, inclusive
    bool operator==(const IdxExtent&) const = default;
};

// How an object is filed. Its blocks are cut to the map's; one that reaches
// beyond the map (the spares wait at (0, 0)) is also on the edge list, which
// only segments reaching beyond the map gather. One whose extent the 16-bit
// arithmetic turned inside out, or one too wide, is gathered always.
enum class Filing : uint8_t { None, Cells, Beyond, Always };

struct IdxEntry {
    IdxExtent extent;  // what it was filed by
    Filing filing = Filing::None;
    bool edge = false;
    uint8_t x0 = 0, x1 = 0, z0 = 0, z1 = 0;  // blocks of the map covered, inclusive (Cells)
    // What the extent was taken from: while these hold, so does the extent.
    const ModelDesc* model = nullptr;
    int32_t x = 0, z = 0;
};

struct IdxState {
    bool armed = false;
    bool usable = false;                 // false: an object outside the render world's block, or twice
    uint64_t generation = ~uint64_t(0);  // of the dynamic list the grid was built for
    const Obj3D* firstNode = nullptr;    // of the render world's block of nodes
    Obj3D* const* list = nullptr;        // the dynamic list it was built for
    const WorldLayer* layer = nullptr;
    std::vector<IdxEntry> entries;       // by list position
    std::vector<std::vector<ObjRef>> cells;  // kIdxBlocks * kIdxBlocks, in list order
    std::vector<ObjRef> always;              // in list order
    std::vector<ObjRef> edge;                // in list order
    std::vector<uint32_t> positions;         // list position by node, kIdxNoPosition for none
    std::vector<ObjRef> gathered;
};

IdxState& idx() {
    static IdxState s;
    return s;
}

inline IdxExtent idxExtent(const Obj3D& o) {
    if (!o.model) return {};
    const int64_t r = o.model->boundRadius;
    return {true, idxBlock(o.x - r), idxBlock(o.x + r), idxBlock(o.z - r), idxBlock(o.z + r)};
}

IdxEntry idxFiling(const IdxExtent& extent) {
    IdxEntry e;
    e.extent = extent;
    if (!extent.model) return e;
    const int x0 = extent.x0, x1 = extent.x1, z0 = extent.z0, z1 = extent.z1;
    e.filing = Filing::Always;
    if (x0 > x1 || z0 > z1) return e;
    const int cx0 = std::max(x0, 0), cx1 = std::min(x1, kIdxBlocks - 1);
    const int cz0 = std::max(z0, 0), cz1 = std::min(z1, kIdxBlocks - 1);
    if (cx0 > cx1 || cz0 > cz1) {
        e.filing = Filing::Beyond;
        return e;
    }
    if ((cx1 - cx0 + 1) * (cz1 - cz0 + 1) > kIdxMaxCells) return e;
    e.filing = Filing::Cells;
    e.edge = cx0 != x0 || cx1 != x1 || cz0 != z0 || cz1 != z1;
    e.x0 = uint8_t(cx0);
    e.x1 = uint8_t(cx1);
    e.z0 = uint8_t(cz0);
    e.z1 = uint8_t(cz1);
    return e;
}

std::vector<ObjRef>& idxCell(IdxState& s, int x, int z) { return s.cells[size_t(z) * kIdxBlocks + size_t(x)]; }

bool idxBefore(const ObjRef& a, const ObjRef& b) { return a.pos < b.pos; }

void idxInsertSorted(std::vector<ObjRef>& v, const ObjRef& r) {
    v.insert(std::lower_bound(v.begin(), v.end(), r, idxBefore), r);
}

void idxEraseSorted(std::vector<ObjRef>& v, uint32_t i) {
    const auto it = std::lower_bound(v.begin(), v.end(), ObjRef{i, nullptr}, idxBefore);
    if (it != v.end() && it->pos == i) v.erase(it);
}

template <class F>
void idxEachCell(IdxState& s, const IdxEntry& e, F&& f) {
    if (e.filing != Filing::Cells) return;
    for (int z = e.z0; z <= e.z1; ++z)
        for (int x = e.x0; x <= e.x1; ++x) f(idxCell(s, x, z));
}

void idxPut(IdxState& s, uint32_t i, Obj3D* o, const IdxEntry& e) {
    const ObjRef r{i, o};
    if (e.filing == Filing::Always) idxInsertSorted(s.always, r);
    if (e.filing == Filing::Beyond || e.edge) idxInsertSorted(s.edge, r);
    idxEachCell(s, e, [&r](std::vector<ObjRef>& c) { idxInsertSorted(c, r); });
    s.entries[i] = e;
}

void idxTake(IdxState& s, uint32_t i) {
    const IdxEntry& e = s.entries[i];
    if (e.filing == Filing::Always) idxEraseSorted(s.always, i);
    if (e.filing == Filing::Beyond || e.edge) idxEraseSorted(s.edge, i);
    idxEachCell(s, e, [i](std::vector<ObjRef>& c) { idxEraseSorted(c, i); });
    s.entries[i] = IdxEntry{};
}

inline void idxRefile(IdxState& s, uint32_t i, Obj3D& o) {
    IdxEntry& e = s.entries[i];
    if (o.x == e.x && o.z == e.z && o.model == e.model) return;
    const IdxExtent extent = idxExtent(o);
    if (extent != e.extent) {
        idxTake(s, i);
        idxPut(s, i, &o, idxFiling(extent));
    }
    s.entries[i].model = o.model;
    s.entries[i].x = o.x;
    s.entries[i].z = o.z;
}

// The object's slot in the render world's block of nodes, or -1.
int idxNode(const IdxState& s, const Obj3D* o) {
    if (!o || !s.firstNode) return -1;
    const auto addr = reinterpret_cast<uintptr_t>(o), first = reinterpret_cast<uintptr_t>(s.firstNode);
    if (addr < first || (addr - first) % sizeof(Obj3D) != 0) return -1;
    const uintptr_t n = (addr - first) / sizeof(Obj3D);
    return n < uintptr_t(render::kArenaNodes) ? int(n) : -1;
}

void idxRebuild(IdxState& s, const std::vector<Obj3D*>& list) {
    for (const IdxEntry& e : s.entries) idxEachCell(s, e, [](std::vector<ObjRef>& c) { c.clear(); });
    s.entries.assign(list.size(), IdxEntry{});
    s.always.clear();
    s.edge.clear();
    s.positions.assign(size_t(render::kArenaNodes), kIdxNoPosition);
    if (s.cells.empty()) s.cells.resize(size_t(kIdxBlocks) * kIdxBlocks);
    s.firstNode = render::objByIndex(0);
    s.usable = true;
    for (uint32_t i = 0; i < list.size(); ++i) {
        const int n = idxNode(s, list[i]);
        if (n < 0 || s.positions[size_t(n)] != kIdxNoPosition) {
            s.usable = false;
            continue;
        }
        s.positions[size_t(n)] = i;
        idxPut(s, i, list[i], idxFiling(idxExtent(*list[i])));
        s.entries[i].model = list[i]->model;
        s.entries[i].x = list[i]->x;
        s.entries[i].z = list[i]->z;
    }
    s.generation = wl().dynamicGeneration;
    s.list = list.data();
    s.layer = &wl();
}

// Every object filed where it stands now.
void idxBringUpToDate(IdxState& s, const std::vector<Obj3D*>& list) {
    if (s.generation != wl().dynamicGeneration || s.entries.size() != list.size() || !s.usable) {
        idxRebuild(s, list);
        return;
    }
    for (uint32_t i = 0; i < list.size(); ++i) idxRefile(s, i, *list[i]);
}

// The list positions that may pass the quick reject, in list order, or null
// when the segment's blocks are not a small range of the map.
const std::vector<ObjRef>* idxGather(IdxState& s, const Query& q) {
    int lo[2] = {q.loMin[0], q.loMin[2]}, hi[2] = {q.hiMax[0], q.hiMax[2]};
    bool beyond = false;
    for (int k = 0; k < 2; ++k) {
        if (lo[k] > hi[k]) return nullptr;  // a range turned inside out: the whole list
        beyond = beyond || lo[k] < 0 || hi[k] >= kIdxBlocks;
        lo[k] = std::max(lo[k], 0);
        hi[k] = std::min(hi[k], kIdxBlocks - 1);
        if (hi[k] - lo[k] >= kIdxMaxQueryAxis) return nullptr;
    }
    // Mostly one block and nothing else: its own list serves.
    const std::vector<ObjRef>* only = nullptr;
    int sources = 0;
    const auto note = [&](const std::vector<ObjRef>& v) {
        if (!v.empty()) only = &v, ++sources;
    };
    note(s.always);
    if (beyond) note(s.edge);
    for (int z = lo[1]; z <= hi[1]; ++z)
        for (int x = lo[0]; x <= hi[0]; ++x) note(idxCell(s, x, z));
    static const std::vector<ObjRef> none;
    if (sources == 0) return &none;
    if (sources == 1) return only;
    std::vector<ObjRef>& g = s.gathered;
    g.assign(s.always.begin(), s.always.end());
    if (beyond) g.insert(g.end(), s.edge.begin(), s.edge.end());
    for (int z = lo[1]; z <= hi[1]; ++z)
        for (int x = lo[0]; x <= hi[0]; ++x) {
            const std::vector<ObjRef>& c = idxCell(s, x, z);
            g.insert(g.end(), c.begin(), c.end());
        }
    std::sort(g.begin(), g.end(), idxBefore);
    g.erase(std::unique(g.begin(), g.end(), [](const ObjRef& a, const ObjRef& b) { return a.pos == b.pos; }),
            g.end());
    return &g;
}

// How a check names the quick way and the whole walk it answers for.
struct IdxWords {
    const char* quick;       // "the dynamic object grid"
    const char* whole;       // "the list"
    const char* quickShort;  // "the grid"
};
constexpr IdxWords kGridWords = {"the dynamic object grid", "the list", "the grid"};
constexpr IdxWords kLeafWords = {"a leaf's filing", "its whole run", "the filing"};

// An object of a walk for the check's words: its place in the walk and where it stands.
std::string idxNamed(std::span<Obj3D* const> list, const Obj3D* o) {
    if (!o) return "nothing";
    const size_t at = size_t(std::find(list.begin(), list.end(), o) - list.begin());
    char s[128];
    std::snprintf(s, sizeof s, "object %zu of %zu at (%d, %d, %d)", at, list.size(), int(o->x), int(o->y), int(o->z));
    return s;
}

#ifndef NDEBUG
std::string idxAnswer(const char* who, std::span<Obj3D* const> list, const Obj3D* met, const Vec3* hit) {
    std::string s = std::string(who) + " met " + idxNamed(list, met);
    if (hit) {
        char h[96];
        std::snprintf(h, sizeof h, " and left the hit point at (%d, %d, %d)", int(hit->x), int(hit->y), int(hit->z));
        s += h;
    }
    return s;
}
#endif

// Debug builds walk the whole list first, then the quick way from the same
// output point: both must answer alike. Where they do not, `passedOver`
// names the first object the whole walk tested that the quick way did not.
template <class F, class W>
Obj3D* idxChecked(const IdxWords& words, std::span<Obj3D* const> list, F&& quick, W&& passedOver) {
#ifdef NDEBUG
    (void)words;
    (void)list;
    (void)passedOver;
    return quick();
#else
    Vec3* out = query().out;
    const Vec3 before = out ? *out : Vec3{};
    Obj3D* whole = testList(list);
    const Vec3 wholeOut = out ? *out : Vec3{};
    if (out) *out = before;
    Obj3D* fast = quick();
    if (fast != whole || (out && (out->x != wholeOut.x || out->y != wholeOut.y || out->z != wholeOut.z))) {
        const std::string why = passedOver();
        fatal("los: %s answered unlike %s: %s; %s%s", words.quick, words.whole,
              idxAnswer(words.quickShort, list, fast, out).c_str(),
              idxAnswer(words.whole, list, whole, out ? &wholeOut : nullptr).c_str(), why.c_str());
    }
    return fast;
#endif
}

// The first object of the list the whole walk tests that the grid did not
// gather, where it was filed, and whether it was moved since unannounced.
std::string idxPassedOver(const IdxState& s, std::span<Obj3D* const> list, const std::vector<ObjRef>* at) {
    for (uint32_t i = 0; at && i < list.size(); ++i) {
        const Obj3D& o = *list[i];
        if (!pastQuickReject(&o) || std::binary_search(at->begin(), at->end(), ObjRef{i, nullptr}, idxBefore)) continue;
        const IdxEntry& e = s.entries[i];
        char w[96] = ", filed where it stands";
        if (e.x != o.x || e.z != o.z || e.model != o.model)
            std::snprintf(w, sizeof w, ", filed at x %d, z %d and moved since unannounced", int(e.x), int(e.z));
        return "; the grid passed over " + idxNamed(list, &o) + w;
    }
    return {};
}

void idxItemBlocks(ItemBlocks& b, const Obj3D& o) {
    b.model = o.model ? 1 : 0;
    if (!o.model) return;
    const int64_t r = o.model->boundRadius;
    const int32_t pos[3] = {o.x, o.y, o.z};
    for (int k = 0; k < 3; ++k) {
        b.lo[k] = idxBlock(pos[k] - r);
        b.hi[k] = idxBlock(pos[k] + r);
    }
}

// The quick reject of an item from its blocks.
bool idxBeyond(const ItemBlocks& b, const Query& q) {
    return !b.model || b.lo[0] > q.hiMax[0] || b.hi[0] < q.loMin[0] || b.lo[1] > q.hiMax[1] ||
           b.hi[1] < q.loMin[1] || b.lo[2] > q.hiMax[2] || b.hi[2] < q.loMin[2];
}

constexpr int kLeafSide = 16;     // a leaf's window of blocks across
constexpr int kLeafMaxCells = 16;  // an item covering more of them is gathered always
constexpr int kLeafMaxQuery = 4;   // a segment covering more blocks on an axis walks the whole leaf

// Files a leaf's items (by their index in the leaf) in the blocks of a window
// starting at its items' lowest blocks.
void leafFile(Tree::LeafCells& c, const ItemBlocks* blocks, uint32_t count) {
    for (std::vector<uint32_t>& v : c.cells) v.clear();
    c.always.clear();
    if (c.cells.empty()) c.cells.resize(size_t(kLeafSide) * kLeafSide);
    c.filed = true;
    int x0 = INT16_MAX, z0 = INT16_MAX;
    for (uint32_t i = 0; i < count; ++i)
        if (blocks[i].model) {
            x0 = std::min<int>(x0, blocks[i].lo[0]);
            z0 = std::min<int>(z0, blocks[i].lo[2]);
        }
    c.x0 = x0;
    c.z0 = z0;
    for (uint32_t i = 0; i < count; ++i) {
        const ItemBlocks& b = blocks[i];
        if (!b.model) continue;  // never tested
        const int cx0 = b.lo[0] - x0, cx1 = b.hi[0] - x0, cz0 = b.lo[2] - z0, cz1 = b.hi[2] - z0;
        if (cx0 > cx1 || cz0 > cz1 || cx1 >= kLeafSide || cz1 >= kLeafSide ||
            (cx1 - cx0 + 1) * (cz1 - cz0 + 1) > kLeafMaxCells) {
            c.always.push_back(i);
            continue;
        }
        for (int z = cz0; z <= cz1; ++z)
            for (int x = cx0; x <= cx1; ++x) c.cells[size_t(z) * kLeafSide + size_t(x)].push_back(i);
    }
}

// The leaf's items that may pass the quick reject, in leaf order, or null
// when the segment's blocks are not a small range of the window.
const std::vector<uint32_t>* leafGather(Tree& t, const Tree::LeafCells& c, const Query& q) {
    int lo[2] = {q.loMin[0] - c.x0, q.loMin[2] - c.z0}, hi[2] = {q.hiMax[0] - c.x0, q.hiMax[2] - c.z0};
    bool inside = true;
    for (int k = 0; k < 2; ++k) {
        if (lo[k] > hi[k]) return nullptr;
        lo[k] = std::max(lo[k], 0);
        hi[k] = std::min(hi[k], kLeafSide - 1);
        if (lo[k] > hi[k]) inside = false;
        else if (hi[k] - lo[k] >= kLeafMaxQuery) return nullptr;
    }
    const std::vector<uint32_t>* only = nullptr;
    int sources = 0;
    const auto note = [&](const std::vector<uint32_t>& v) {
        if (!v.empty()) only = &v, ++sources;
    };
    note(c.always);
    if (inside)
        for (int z = lo[1]; z <= hi[1]; ++z)
            for (int x = lo[0]; x <= hi[0]; ++x) note(c.cells[size_t(z) * kLeafSide + size_t(x)]);
    static const std::vector<uint32_t> none;
    if (sources == 0) return &none;
    if (sources == 1) return only;
    std::vector<uint32_t>& g = t.gathered;
    g.assign(c.always.begin(), c.always.end());
    for (int z = lo[1]; z <= hi[1]; ++z)
        for (int x = lo[0]; x <= hi[0]; ++x) {
            const std::vector<uint32_t>& v = c.cells[size_t(z) * kLeafSide + size_t(x)];
            g.insert(g.end(), v.begin(), v.end());
        }
    std::sort(g.begin(), g.end());
    g.erase(std::unique(g.begin(), g.end()), g.end());
    return &g;
}

// The first item of the leaf its whole run tests that its filing passed
// over, the blocks it was filed by, and whether it has left them since.
std::string leafPassedOver(std::span<Obj3D* const> items, const ItemBlocks* blocks, const std::vector<uint32_t>* at,
                           const Query& q) {
    for (uint32_t i = 0; i < items.size(); ++i) {
        const Obj3D& o = *items[i];
        if (!pastQuickReject(&o) ||
            ((!at || std::binary_search(at->begin(), at->end(), i)) && !idxBeyond(blocks[i], q)))
            continue;
        ItemBlocks now;
        idxItemBlocks(now, o);
        const ItemBlocks& b = blocks[i];
        char w[128];
        std::snprintf(w, sizeof w, ", filed by %s blocks x %d..%d, y %d..%d, z %d..%d%s", now == b ? "its" : "the",
                      b.lo[0], b.hi[0], b.lo[1], b.hi[1], b.lo[2], b.hi[2],
                      now == b ? "" : ", which it left within the scope");
        return "; the filing passed over " + idxNamed(items, &o) + w;
    }
    return {};
}

uint32_t g_scopeSerial = 0;  // counts the scopes; a leaf's blocks are taken once in each

}  // namespace

void indexBegin() {
    IdxState& s = idx();
    if (++g_scopeSerial == 0) g_scopeSerial = 1;  // 0 is never a leaf's
    idxBringUpToDate(s, dynamicObjects());
    s.armed = true;
}

void indexEnd() { idx().armed = false; }

void indexMoved(const Obj3D* o) {
    IdxState& s = idx();
    if (!s.armed || !s.usable || s.generation != s.layer->dynamicGeneration) return;
    const int n = idxNode(s, o);
    if (n < 0 || s.positions[size_t(n)] == kIdxNoPosition) return;
    const uint32_t i = s.positions[size_t(n)];
    idxRefile(s, i, *s.list[i]);
}

Obj3D* testDynamic(const std::vector<Obj3D*>& list) {
    IdxState& s = idx();
    if (!s.armed) return testList(list);
    // Objects added meanwhile renumber the list: file them all again.
    if (s.generation != wl().dynamicGeneration || s.entries.size() != list.size()) idxRebuild(s, list);
    if (!s.usable) return testList(list);
    const std::vector<ObjRef>* at = idxGather(s, query());
    return idxChecked(
        kGridWords, list, [&] { return at ? testRefs(*at) : testList(list); },
        [&] { return idxPassedOver(s, list, at); });
}

Obj3D* testLeaf(Tree& t, uint32_t node) {
    const Node& n = t.nodes[node];
    const std::span<Obj3D* const> items = std::span<Obj3D* const>(t.items).subspan(n.first, n.count);
    if (!idx().armed) return testList(items);
    if (t.blocks.size() != t.items.size() || t.blocksScope.size() != t.nodes.size()) {
        t.blocks.assign(t.items.size(), ItemBlocks{});
        t.blocksScope.assign(t.nodes.size(), 0);
        t.leafCells.assign(t.nodes.size(), Tree::LeafCells{});
    }
    const ItemBlocks* blocks = t.blocks.data() + n.first;
    if (t.blocksScope[node] != g_scopeSerial) {
        // Nothing in a scope moves a tree's objects: their blocks hold for it.
        // The leaf's filing is kept while its items' blocks stay as they were.
        Tree::LeafCells& cells = t.leafCells[node];
        bool same = cells.filed && cells.first == n.first && cells.count == n.count;
        for (uint32_t i = 0; i < n.count; ++i) {
            ItemBlocks b;
            idxItemBlocks(b, *items[i]);
            same = same && b == t.blocks[n.first + i];
            t.blocks[n.first + i] = b;
        }
        if (!same) {
            leafFile(cells, blocks, n.count);
            cells.first = n.first;
            cells.count = n.count;
        }
        t.blocksScope[node] = g_scopeSerial;
    }
    const Query& q = query();
    const std::vector<uint32_t>* at = leafGather(t, t.leafCells[node], q);
    return idxChecked(
        kLeafWords, items,
        [&]() -> Obj3D* {
            if (at) {
                for (const uint32_t i : *at)
                    if (!idxBeyond(blocks[i], q) && testOne(items[i])) return items[i];
                return nullptr;
            }
            for (uint32_t i = 0; i < n.count; ++i)
                if (!idxBeyond(blocks[i], q) && testOne(items[i])) return items[i];
            return nullptr;
        },
        [&] { return leafPassedOver(items, blocks, at, q); });
}

}  // namespace mt::game::mission::los

namespace mt::game::mission {

void losGridMoved(const Obj3D* o) { los::indexMoved(o); }
LosGridScope::LosGridScope() { los::indexBegin(); }
LosGridScope::~LosGridScope() { los::indexEnd(); }

}  // namespace mt::game::mission
