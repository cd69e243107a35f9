// renderView: one frame of the 3D world, from the camera to the view list
// that the next frame re-tests.
#include "render/view.h"

#include <algorithm>

#include "platform/gfx/gfx.h"
#include "render/fixed16.h"
#include "render/horizon.h"
#include "render/model.h"
#include "render/project.h"
#include "render/r3dhires.h"
#include "render/visibility.h"
#include "render/world.h"

namespace mt::render {

namespace {

void (*&postDrawSlot())() {
    static void (*hook)() = nullptr;
    return hook;
}

}  // namespace

// The pool holds every record a frame can commit; it grows only when the
// preset's limits grow, so frames allocate nothing.
void viewPreparePool() {
    ViewState& v = viewState();
    const size_t need = size_t(v.workArea / 26 + v.viewListLimit + 64);
    if (v.pool.size() < need) {
        v.pool.resize(need);
        v.batch.reserve(need);
        v.viewList.reserve(size_t(v.viewListLimit));
    }
    v.batch.clear();
    v.drawList = nullptr;
    v.used = 0;
    v.listOffset = 0;
    v.recOffset = v.workArea - kRecordBytes;
}

namespace {

// Step 14: the page position of the selected target when it was drawn.
void placeTarget(const ViewState& v) {
    RenderContext& ctx = renderContext();
    if (!ctx.target) return;
    for (const RenderRec* r = v.drawList; r; r = r->next) {
        if (r->obj != ctx.target) continue;
        const int32_t p[3] = {shl(r->x, 16), shl(r->y, 16), shl(r->z, 16)};
        projView().precise = false;
        int16_t sx = 0, sy = 0;
        project(p, sx, sy);
        // The HUD marks the target on the page: a layer position is turned back.
        const HiFrame& hf = hiFrame();
        const int px = hf.active ? hf.toPageX(sx) : sx, py = hf.active ? hf.toPageY(sy) : sy;
        ctx.targetX = int16_t(std::clamp<int>(px, -32000, 32000));
        ctx.targetY = int16_t(std::clamp<int>(py, -32000, 32000));
        return;
    }
}

// Step 16: the first view-list-limit records of the draw list stay for the
// next frame's re-test; the rest lose their place and are tested afresh later.
void rebuildViewList(ViewState& v) {
    v.viewList.clear();
    for (RenderRec* r = v.drawList; r; r = r->next) {
        if (int(v.viewList.size()) < v.viewListLimit) {
            v.viewList.push_back({r->obj, r->cache});
            continue;
        }
        if (v.viewListLimit > 0) v.status = kRenderViewListFull;
        r->obj->flags &= uint16_t(~game::kObjInView);
        freeCache(r->cache);
        r->cache = nullptr;
    }
}

}  // namespace

ViewState& viewState() {
    static ViewState v;
    return v;
}

RenderContext& renderContext() {
    static RenderContext c;
    return c;
}

RenderStats& renderStats() {
    static RenderStats s;
    return s;
}

void setPostDrawHook(void (*hook)()) { postDrawSlot() = hook; }

uint32_t frameCounter() { return viewState().frame; }

CacheView frameCacheView() {
    const ViewState& v = viewState();
    return {v.frame, v.heading, v.pitch, v.roll, int16_t(v.zoom), v.layer};
}

void viewFree() {
    ViewState& v = viewState();
    for (ViewEntry& e : v.viewList) {
        if (e.obj) e.obj->flags &= uint16_t(~game::kObjInView);
        freeCache(e.cache);
    }
    v.viewList.clear();
    cacheFreeAll();
}

void viewInit() {
    viewFree();
    ViewState& v = viewState();
    v.frame = 0;
    v.stride = 2;
    v.viewListLimit = kViewListOriginal;
    v.matKey = {kNoKeyValue, kNoKeyValue, kNoKeyValue};
    v.cornerKey = {-1, -1, -1};
    v.normKey = {-1, -1, -1};
    v.boundsKey = {-1, -1, -1};
    v.horizonZoom = v.horizonHeight = kNoKeyValue;
    v.halfW = v.halfH = -1;
    v.boundsAge = 20;
    cacheReset();  // tolerances 25 frames and 16 units, caching on
    v.initialised = true;
}

int renderView(int32_t x, int32_t y, int32_t z, int heading, int pitch, int roll, int viewX, int viewY, int viewW,
               int viewH, int zoom, bool wait) {
    if (!world().built || !modelsLoaded()) return kRenderOk;
    ViewState& v = viewState();
    if (!v.initialised) viewInit();
    v.wait = wait;
    v.status = kRenderOk;
    renderStats() = {};
    viewSetUp(x, y, z, heading, pitch, roll, viewX, viewY, viewW, viewH, zoom);
    viewPreparePool();

    gatherFrame();

    HiFrame& hf = hiFrame();
    if (hf.active) hf.beginDraw();
    horizonFill();
    for (RenderRec* r = v.drawList; r; r = r->next) drawRecord(*r);
    placeTarget(v);
    if (hf.active && postDrawSlot()) postDrawSlot()();
    rebuildViewList(v);

    ++v.frame;
    renderStats().viewList = int32_t(v.viewList.size());
    if (hf.active) hf.end();
    gfx().setClip(viewX, viewY, viewW, viewH);
    return v.status;
}

int renderView(const game::Camera& cam, bool wait) {
    return renderView(cam.x, cam.y, cam.z, cam.heading, cam.pitch, cam.roll, cam.viewX, cam.viewY, cam.viewW, cam.viewH,
                      cam.zoom, wait);
}

}  // namespace mt::render
