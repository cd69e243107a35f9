// The world layer's building steps, object lists and body maps.
#include "mission/world/world.h"

#include "mission/world/los.h"
#include "mission/world/state.h"
#include "mission/world/world_layer.h"
#include "render/world.h"
#include "render/world_file.h"

namespace mt::game::mission {

namespace {

void clearContents(WorldLayer& w) {
    w.dynamicObjs.clear();
    ++w.dynamicGeneration;
    w.staticObjs.clear();
    w.worldObjectByBody.clear();
    w.unitByBody.clear();
    w.pools = FxPools{};
    w.dynamicStale = true;
}

// The render world's lists are linked through the nodes; a walk never takes
// more steps than there are nodes, whatever the links say.
template <class F>
void walkList(Obj3D* head, F&& f) {
    int steps = render::objCount();
    for (Obj3D* o = head; o && steps-- > 0; o = o->next) f(o);
}

void copyEveryFrameList(WorldLayer& w) {
    w.dynamicObjs.clear();
    walkList(render::world().everyFrame, [&](Obj3D* o) { w.dynamicObjs.push_back(o); });
    ++w.dynamicGeneration;
    w.dynamicStale = false;
}

void mapBody(WorldLayer& w, WorldObject* o) {
    if (o && o->body) w.worldObjectByBody[o->body] = o;
}

// Run by the renderer as the last step of its worldEnd.
void onWorldEnd() {
    WorldLayer& w = wl();
    w.staticObjs.clear();
    for (const render::GridCell& cell : render::world().cells)
        walkList(cell.head, [&](Obj3D* o) { w.staticObjs.push_back(o); });
    copyEveryFrameList(w);
    losInit();
}

// Run by the renderer as the first step of its worldFree.
void onWorldFree() { losFreeTrees(); }

}  // namespace

WorldLayer& wl() {
    static WorldLayer w;
    return w;
}

void worldBegin() {
    ensureModels();
    render::setWorldHooks(onWorldEnd, onWorldFree);
    render::worldBegin();
    // Trees of a world that was ended but never freed name nodes the new
    // world is about to reuse.
    losFreeTrees();
    clearContents(wl());
    wl().badHeightmaps.clear();  // one warning a damaged heightmap a world
}

bool wldLoad(int world) {
    ms()->loadedWorld = world;
    WorldLayer& w = wl();
    w.dynamicStale = true;
    if (!render::wldLoad(world)) return false;
    for (WorldObject* o : render::worldObjects()) mapBody(w, o);
    for (int i = 0; i < render::kSpareCount; ++i) mapBody(w, render::spareObject(i));
    ms()->worldName = render::worldDesc() + 1;  // the description ends in a NUL at byte 63
    return true;
}

Obj3D* worldAddObject(const ModelDesc* desc, int x, int z, uint16_t flags) {
    wl().dynamicStale = true;
    return render::worldAddObject(desc, x, z, flags);
}

void worldEnd() { render::worldEnd(); }

void worldFree() {
    if (render::world().open) {
        render::wldFree();
        render::worldFree();
    }
    losFreeTrees();  // also when the renderer's hooks were replaced meanwhile
    clearContents(wl());
}

void registerUnitBody(Unit* unit) {
    if (unit && unit->body) wl().unitByBody[unit->body] = unit;
}

Unit* unitOfBody(const Obj3D* body) {
    const auto& m = wl().unitByBody;
    const auto it = m.find(body);
    return it == m.end() ? nullptr : it->second;
}

WorldObject* worldObjectOfBody(const Obj3D* body) {
    const auto& m = wl().worldObjectByBody;
    const auto it = m.find(body);
    return it == m.end() ? nullptr : it->second;
}

const std::vector<Obj3D*>& staticObjects() { return wl().staticObjs; }

const std::vector<Obj3D*>& dynamicObjects() {
    WorldLayer& w = wl();
    if (w.dynamicStale) copyEveryFrameList(w);
    return w.dynamicObjs;
}

const std::vector<WorldObject*>& worldObjects() { return render::worldObjects(); }

WorldObject* spareObject(int i) { return render::spareObject(i); }

int objIndex(const Obj3D* obj) {
    const uint16_t offset = render::objOffset(obj);
    if (offset < render::kArenaFirstOffset) return -1;
    // KEPT: objects of 18 bytes (no orientation) before an object shift its
    // quotient; the original used it as the index all the same.
    return int(unsigned(offset - render::kArenaFirstOffset) / unsigned(render::kNodeCost));
}

Obj3D* objByIndex(int i) {
    if (i < 0) return nullptr;
    const int64_t offset = int64_t(i) * render::kNodeCost + render::kArenaFirstOffset;
    return offset > 0xFFFF ? nullptr : render::objAtOffset(uint16_t(offset));
}

int objCount() { return render::objCount(); }

FxPools& fxPools() { return wl().pools; }

}  // namespace mt::game::mission
