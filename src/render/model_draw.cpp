// Drawing one draw-list record: animation patch, projection cache, side
// caches, vertex transform and the BSP walk.
#include "render/model_draw.h"

#include "platform/base/log.h"
#include "render/bsp.h"
#include "render/fixed16.h"
#include "render/model.h"
#include "render/model_draw_anim.h"
#include "render/prim.h"
#include "render/project.h"
#include "render/r3dhires.h"
#include "render/xform.h"

namespace mt::render {

namespace {

BillboardCallback& billboardSlot() {
    static BillboardCallback cb = nullptr;
    return cb;
}

// Models this large, no farther than their own radius, are projected with 32-bit precision.
constexpr uint32_t kPreciseRadius = 0x7FFFF;

bool drawsPrecisely(const game::ModelDesc& m, const RenderRec& rec) {
    return m.boundRadius > kPreciseRadius && m.boundRadius >= rec.depthKey && !(rec.obj->flags & game::kObjPrecise);
}

// Damaged model data: said once, not every frame.
void warnEndlessTree(uint16_t lod) {
    static bool said = false;
    if (said) return;
    said = true;
    logWarn("renderer: the BSP tree of the LOD at DS 0x%04X does not end; its walk is cut short", lod);
}

}  // namespace

DrawState& drawState() {
    static DrawState s;
    return s;
}

void setBillboardCallback(BillboardCallback cb) { billboardSlot() = cb; }
BillboardCallback billboardCallback() { return billboardSlot(); }

bool drawModel(RenderRec& rec, const DrawFrame& frame) {
    game::Obj3D* o = rec.obj;
    const ModelInfo* info = o ? modelInfo(o->model) : nullptr;
    const LodModel* lod = lodModelAt(rec.lod);
    uint8_t* base = dsImage();
    if (!info || !lod || !base) return false;
    const DsView ds(base);

    // The record keeps its shift in a byte; the enhanced preset's far objects
    // have negative shifts there, which the transform and the discs must see as such.
    const int shift = frame.enhanced ? int(int8_t(rec.shift)) : int(rec.shift);
    primSwitches() = {rec.clipBits, frame.enhanced, frame.view.layer};
    projView().precise = drawsPrecisely(info->desc, rec);
    drawState() = {o, rec.x, rec.y, rec.z, shift, rec.clipBits};
    animatePatch(ds, lod->animType, *o, frame);

    XformState& xf = xform();
    xf.origin[0] = makeLong(rec.x, 0);
    xf.origin[1] = makeLong(rec.y, 0);
    xf.origin[2] = makeLong(rec.z, 0);
    xf.shift = shift;

    const CacheRequest req{rec.cache,    rec.clipBits,   o->flags, info->desc.boundRadius,
                           rec.depthKey, info->dsOffset, rec.lod};
    const CacheDecision d = cacheDecide(req, frame.view);
    rec.cache = d.cache;
    if (d.action == CacheAction::Replay) {
        cacheReplay(*d.cache, lod->vertCount, &drawPrim);
        return false;
    }

    bspClearSideCaches(ds, *lod);
    if (o->flags & game::kObjNoOrient)
        xfSetObjectAngles(0, 0, 0);
    else
        xfSetObjectAngles(o->heading, o->pitch, o->roll);
    if (lod->ready) {
        if (frame.view.layer)
            hiFrame().transform(*lod);
        else
            xfTransform(*lod);
    }
    xfClearProjections(lod->vertCount);

    const bool recording = d.action == CacheAction::Record;
    if (recording) cacheBeginRecord(d.cache);
    if (!drawBsp(ds, lod->bspRoot, &drawPrim)) warnEndlessTree(rec.lod);
    if (recording) cacheEndRecord(frame.view, info->dsOffset, rec.lod, lod->vertCount);
    return true;
}

}  // namespace mt::render
