// Drawing the backdrop: rows of the page painted outwards from the view's
// centre line and mirrored onto the high-resolution layer, and the level
// advance of the dawn hours.
#include <algorithm>
#include <array>

#include "platform/gfx/gfx.h"
#include "platform/gfx/hires_layer.h"
#include "platform/ticker.h"
#include "render/frame.h"
#include "render/r3dhires.h"
#include "render/sky.h"
#include "render/world.h"

namespace mt::render {

namespace {


constexpr int32_t kAdvanceTicks = 3839;  // the levels move once per 15 s of mission clock

struct Row {
    int y = 0;
    uint8_t colour = 0;
};
// At most two rows a step, 200 steps.
struct Rows {
    std::array<Row, 2 * kPageH> r{};
    int n = 0;
    void add(int y, uint8_t colour) { r[size_t(n++)] = {y, colour}; }
};

uint16_t solid(uint8_t colour) { return uint16_t(0xFF00 | colour); }

// The page rows on the layer. Outside full-height mode only rows inside the
// clip; in it every row, the first and last reaching the layer's edges, with
// the clip opened to the page's full height meanwhile.
void mirror(HiResLayer& layer, const Rows& rows, bool fullHeight) {
    Gfx& g = gfx();
    const int cx0 = g.clipX0, cx1 = g.clipX1, cy0 = g.clipY0, cy1 = g.clipY1, cw = g.clipW, ch = g.clipH;
    if (fullHeight) g.setClip(cx0, 0, cw, kPageH);
    Bitmap target;
    if (layerTargetBegin(layer, target)) {
        for (int i = 0; i < rows.n; ++i) {
            const Row& row = rows.r[size_t(i)];
            if (!fullHeight && (row.y < cy0 || row.y > cy1)) continue;
            int lx0, ly0, lx1, ly1;
            layer.rectOf(cx0, row.y, cx1, row.y, true, lx0, ly0, lx1, ly1);
            if (fullHeight) {
                if (row.y == 0) ly0 = 0;
                if (row.y == kPageH - 1) ly1 = layer.height - 1;
            }
            for (int y = ly0; y <= ly1; ++y) g.hline(lx0, lx1, y, solid(row.colour));
        }
        layerTargetEnd();
    }
    if (fullHeight) g.setClip(cx0, cy0, cw, ch);
}

void advanceLevels(int32_t clock, int hour) {
    SkyState& s = skyState();
    // The difference in 64 bits: a clock that wrapped past the reference is no jump forward.
    if (int64_t(clock) - s.clockRef <= kAdvanceTicks) return;
    s.clockRef = clock;
    if (hour < 5 || hour > 7 || clock == 0) return;
    // The sky stops at the end of its gradient; the ground wraps to night again.
    if (s.skyLevel <= 254) ++s.skyLevel;
    s.groundLevel = s.groundLevel >= 255 ? 0 : s.groundLevel + 1;
}

}  // namespace

void todDrawSkyGround(const game::Camera& cam, int detail, int32_t clock, int hour) {
    RenderWorld& w = world();
    w.groundColour = w.skyColour = 255;
    const int centre = int16_t(cam.viewY + (cam.viewH >> 1));
    engine::ticker().frameLimitWait();
    const SkyState& s = skyState();
    if (detail <= 1) {
        // renderView's horizon fill paints the view in these two.
        if (centre >= 1) w.skyColour = skyColourAt(s.skyLevel, 0);
        if (centre <= kPageH - 1) w.groundColour = groundColourAt(s.groundLevel, 0);
        advanceLevels(clock, hour);
        return;
    }
    HiResLayer* layer = hiResLayerForDrawPage();
    const bool fullHeight = layer && fullHeightWanted(renderContext().hudOverScene);
    const int n = fullHeight ? kPageH : kPageH / 2;
    Rows rows;
    for (int k = 0; k < n; ++k) {
        const int step = detail == 2 ? 0 : k;  // detail 2: two flat colours
        if (centre - 1 - k >= 0) rows.add(centre - 1 - k, skyColourAt(s.skyLevel, step));
        if (centre + k <= kPageH - 1) rows.add(centre + k, groundColourAt(s.groundLevel, step));
    }
    Gfx& g = gfx();
    for (int i = 0; i < rows.n; ++i) g.hline(0, kPageW - 1, rows.r[size_t(i)].y, solid(rows.r[size_t(i)].colour));
    if (layer) mirror(*layer, rows, fullHeight);
    advanceLevels(clock, hour);
}

void viewClearMapGround(const game::Camera& cam) {
    engine::ticker().frameLimitWait();
    const uint16_t colour = solid(mapGroundColour());
    Gfx& g = gfx();
    g.fillRect(cam.viewX, cam.viewY, cam.viewW, cam.viewH, colour);
    HiResLayer* layer = hiResLayerForDrawPage();
    if (!layer) return;
    Bitmap target;
    if (!layerTargetBegin(*layer, target)) return;
    int lx0, ly0, lx1, ly1;
    layer->rectOf(cam.viewX, cam.viewY, int(cam.viewX) + cam.viewW - 1, int(cam.viewY) + cam.viewH - 1, true, lx0, ly0,
                  lx1, ly1);
    g.fillRect(lx0, ly0, lx1 - lx0 + 1, ly1 - ly0 + 1, colour);
    layerTargetEnd();
}

}  // namespace mt::render
