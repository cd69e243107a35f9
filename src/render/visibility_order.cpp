// The painter's order of the draw list: batches sorted with the original's
// quicksort and merged into the list.
#include "render/visibility.h"

#include <utility>

namespace mt::render {

bool drawsBefore(const RenderRec& a, const RenderRec& b) {
    const uint8_t ca = a.obj->model->drawClass, cb = b.obj->model->drawClass;
    if (ca != cb) return ca < cb;
    return ca >= 128 && int32_t(a.depthKey) > int32_t(b.depthKey);
}

void sortRecords(std::span<RenderRec*> recs, int lo, int hi) {
    // Recursing only into the smaller side keeps the depth logarithmic.
    while (lo < hi) {
        const RenderRec* pivot = recs[size_t(lo)];
        int p = lo, q = hi + 1;
        for (;;) {
            ++p;
            // The record at hi is never compared here; the downward scan settles it.
            while (p < hi && !drawsBefore(*pivot, *recs[size_t(p)])) ++p;
            --q;
            while (q > lo && !drawsBefore(*recs[size_t(q)], *pivot)) --q;
            if (p >= q) break;
            std::swap(recs[size_t(p)], recs[size_t(q)]);
        }
        std::swap(recs[size_t(lo)], recs[size_t(q)]);
        if (q - lo < hi - q) {
            sortRecords(recs, lo, q - 1);
            lo = q + 1;
        } else {
            sortRecords(recs, q + 1, hi);
            hi = q - 1;
        }
    }
}

void flushBatch(bool sort) {
    ViewState& v = viewState();
    if (v.batch.empty()) return;
    const int n = int(v.batch.size());
    if (sort && n >= 2) {
        for (int i = 1; i < n; ++i) {
            if (drawsBefore(*v.batch[size_t(i)], *v.batch[size_t(i - 1)])) {
                sortRecords(v.batch, 0, n - 1);
                break;
            }
        }
    }
    // One pass: each batch record goes before the first list record it does
    // not follow, so ties keep batch records ahead of older ones and in batch order.
    RenderRec** link = &v.drawList;
    for (RenderRec* b : v.batch) {
        while (*link && drawsBefore(**link, *b)) link = &(*link)->next;
        b->next = *link;
        *link = b;
        link = &b->next;
    }
    v.batch.clear();
    v.listOffset = 0;
}

}  // namespace mt::render
