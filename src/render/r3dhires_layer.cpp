// Choosing and activating the draw page's layer and making it the target of
// the 2D primitives.
#include <algorithm>
#include <cstdlib>

#include "platform/base/settings.h"
#include "platform/gfx/hires_layer.h"
#include "platform/gfx/video_memory.h"
#include "render/r3dhires.h"

namespace mt::render {

namespace {

// The output a native layer is sized for when no video front end says otherwise.
constexpr int kDefaultOutputW = 960, kDefaultOutputH = 720;
constexpr int kRenderScales[] = {1, 2, 3, 4, 6};

HiResLayer* defaultActivator(int page, int scale, bool fill) {
    return gfx().video().activateLayer(page, scale, fill, kDefaultOutputW, kDefaultOutputH, true);
}

LayerActivator& activatorSlot() {
    static LayerActivator a = nullptr;
    return a;
}

struct SavedClip {
    int x = 0, y = 0, w = 320, h = 200;
};
SavedClip& savedClip() {
    static SavedClip c;
    return c;
}

}  // namespace

int layerRenderScale() {
    const int v = settings().render_scale;
    if (v == 0) return 0;
    // A stray value would have the layer allocate v x 320 by v x 200 unchecked.
    const int64_t want = std::max(v, 1);
    int best = kRenderScales[0];
    for (int s : kRenderScales)
        if (std::llabs(want - s) < std::llabs(want - best)) best = s;
    return best;
}

bool fullHeightWanted(bool hudOverScene) {
    const Settings& s = settings();
    return hudOverScene && s.preset == mt::Preset::Enhanced && layerRenderScale() == 0 && s.full_screen_3d;
}

void setLayerActivator(LayerActivator activate) { activatorSlot() = activate; }

HiResLayer* hiResLayerForDrawPage() {
    if (!enhancedPreset()) return nullptr;
    const int scale = layerRenderScale();
    const LayerActivator activate = activatorSlot() ? activatorSlot() : &defaultActivator;
    HiResLayer* layer = activate(gfx().drawPage, scale, scale == 0 && settings().wide_view);
    gfx().refreshCoverage();
    return layer;
}

void layerTarget(HiResLayer& layer, Bitmap& bitmap) {
    bitmap.page = false;
    bitmap.width = layer.width;
    bitmap.height = layer.height;
    // The stride in 4-byte units stays for readers of it; rows are addressed
    // by the layer's own length, which need not be a multiple of 4 (1366 x 768).
    bitmap.stride = layer.width / 4;
    bitmap.rowBytes = layer.stride;
    bitmap.pixels = layer.pixels.data();
}

bool layerTargetBegin(HiResLayer& layer, Bitmap& bitmap) {
    Gfx& g = gfx();
    if (g.target) return false;
    layerTarget(layer, bitmap);
    savedClip() = {g.clipX0, g.clipY0, g.clipW, g.clipH};
    int x0, y0, x1, y1;
    layer.rectOf(g.clipX0, g.clipY0, g.clipX1, g.clipY1, true, x0, y0, x1, y1);
    g.target = &bitmap;
    g.setClip(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
    return true;
}

void layerTargetEnd() {
    Gfx& g = gfx();
    g.target = nullptr;
    const SavedClip& c = savedClip();
    g.setClip(c.x, c.y, c.w, c.h);
}

void layerShowPage(HiResLayer& layer) {
    std::fill(layer.coverage.begin(), layer.coverage.end(), uint8_t(1));
    layer.rowShown.fill(1);
    layer.fillX0 = 0;
    layer.fillY0 = 0;
    layer.fillX1 = layer.width - 1;
    layer.fillY1 = layer.height - 1;
    gfx().refreshCoverage();
    gfx().video().dirty = true;
}

}  // namespace mt::render
