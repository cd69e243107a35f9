// Drawing one draw-list record.
#include "render/model_draw.h"

namespace mt::render {

namespace {
BillboardCallback& billboardSlot() {
    static BillboardCallback cb = nullptr;
    return cb;
}
}  // namespace

DrawState& drawState() {
    static DrawState s;
    return s;
}

void setBillboardCallback(BillboardCallback cb) { billboardSlot() = cb; }
BillboardCallback billboardCallback() { return billboardSlot(); }

DrawResult drawRecord(const DrawRecord& rec, const DrawFrame&) { return {rec.cache, false}; }

}  // namespace mt::render
