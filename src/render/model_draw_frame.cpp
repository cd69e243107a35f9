// The model drawing's view of the running frame: renderView's entry for each record.
#include "platform/base/settings.h"
#include "render/model_draw.h"

namespace mt::render {

DrawFrame currentDrawFrame() {
    const RenderContext& ctx = renderContext();
    DrawFrame f;
    f.view = frameCacheView();
    f.enhanced = enhancedPreset();
    f.elapsedTicks = ctx.elapsedTicks;
    f.hour = ctx.hour;
    f.aimX = ctx.aimX;
    f.aimY = ctx.aimY;
    f.aimZ = ctx.aimZ;
    return f;
}

void drawRecord(RenderRec& rec) {
    if (drawModel(rec, currentDrawFrame())) ++renderStats().drawn;
}

}  // namespace mt::render
