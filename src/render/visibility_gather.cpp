// Sampling the world's lists under the original's work-area budget: which
// objects a frame tests, and the view list that the next frame re-tests.
#include <algorithm>

#include "platform/base/error.h"
#include "render/visibility.h"
#include "render/world.h"

namespace mt::render {

namespace {

void advance(game::Obj3D*& obj, int stride) {
    for (int i = 0; i < stride && obj; ++i) obj = obj->next;
}

// Advances past objects already in the view list; false when the list ended.
bool skipInView(game::Obj3D*& obj, int stride) {
    while (obj && (obj->flags & game::kObjInView)) advance(obj, stride);
    return obj != nullptr;
}

void commitFresh(RenderRec* rec) {
    rec->obj->flags |= game::kObjInView;
    rec->cache = nullptr;
    commitRec(rec, true);
}

}  // namespace

RenderRec* testObject(game::Obj3D* obj) {
    ViewState& v = viewState();
    ++renderStats().tested;
    if (v.used >= int(v.pool.size())) fatal("renderer: record pool exhausted (%d)", v.used);
    RenderRec* rec = &v.pool[size_t(v.used)];
    *rec = RenderRec{};
    rec->obj = obj;
    return objVisible(obj, *rec) ? rec : nullptr;
}

void commitRec(RenderRec* rec, bool fresh) {
    ViewState& v = viewState();
    const int l = v.listOffset, r = v.recOffset;
    v.batch.push_back(rec);
    ++v.used;
    v.listOffset += kListBytes;
    v.recOffset -= kRecordBytes;
    // Each commit takes a record from the top of the work area and a list
    // entry from the bottom; a fresh one needs room for one more of each.
    if (fresh ? l + 26 >= r - 22 : l + 4 >= r - 44) v.status = kRenderWorkAreaFull;
}

void gatherList(game::Obj3D* head, int phase, int stride) {
    ViewState& v = viewState();
    game::Obj3D* obj = head;
    for (int i = 0; i < phase && obj; ++i) obj = obj->next;
    if (!skipInView(obj, stride)) return;
    for (;;) {
        if (RenderRec* rec = testObject(obj)) {
            commitFresh(rec);
            if (v.status) return;
        }
        advance(obj, stride);
        if (!skipInView(obj, stride)) return;
    }
}

void gatherFrame() {
    ViewState& v = viewState();
    const int s = std::max(v.stride, 1);
    const int phase = int((uint32_t(s) - 1) & v.frame);

    if (GridCell* cell = worldCellAt(v.camX, v.camZ)) {
        gatherList(cell->head, phase, s);
        for (size_t i = size_t(phase);; i += size_t(s)) {
            flushBatch(true);
            if (i >= cell->neighbours.size() || v.status) break;
            for (game::Obj3D* obj = cell->neighbours[i]->head; obj && !v.status; obj = obj->next) {
                if (obj->flags & game::kObjInView) continue;
                if (RenderRec* rec = testObject(obj)) commitFresh(rec);
            }
        }
    }
    if (!v.status) {
        gatherList(world().everyFrame, phase, s);
        flushBatch(true);
    }

    v.retesting = true;
    for (ViewEntry& e : v.viewList) {
        RenderRec* rec = v.status ? nullptr : testObject(e.obj);
        if (rec) {
            rec->cache = e.cache;
            commitRec(rec, false);
        } else {
            e.obj->flags &= uint16_t(~game::kObjInView);
            freeCache(e.cache);
        }
        e.cache = nullptr;
    }
    v.viewList.clear();
    v.retesting = false;
    flushBatch(v.frame & 1);
}

}  // namespace mt::render
