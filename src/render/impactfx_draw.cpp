// Drawing the impact puffs and particles onto the layer after the scene.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_prims.h"
#include "render/impactfx_state.h"
#include "render/model.h"
#include "render/project.h"
#include "render/sprites.h"

namespace mt::render {

namespace {

constexpr double kFarOff = 32000.0;

bool offTarget(double sx, double sy) { return std::abs(sx) > kFarOff || std::abs(sy) > kFarOff; }

// 2^e of the impact model's scale exponent; 1 without the model.
double impactModelScale() {
    const game::ModelDesc* m = modelByDs(kImpactModel);
    return m ? std::ldexp(1.0, m->scaleExp) : 1.0;
}

int32_t toWorld(double distanceUnits) {
    const double v = distanceUnits * 256.0;
    constexpr double lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    return int32_t(std::lround(std::clamp(v, lo, hi)));
}

// A puff grows from its start until it reaches three quarters of its limit
// (the impact model's size at its depth); then, or when its frame is
// missing or it leaves the front of the view, its slot is freed.
void drawPuff(ImpactPuff& p, int32_t now) {
    const SpriteImage* image = spriteFrame("impc", 0, p.rotation);
    double sx = 0, sy = 0, depth = 0;
    if (!image || !projectWorld(p.position.x, p.position.y, p.position.z, sx, sy, &depth)) {
        p.serial = 0;
        return;
    }
    const double size = impactModelScale() * (std::ldexp(1.0, frameZoom()) * frameScaleX() * 96.0) / depth;
    const int64_t limit = (int64_t(std::min(size, frameScale() * 1600.0)) >> 2) * 3;
    const int64_t grow = (int64_t(now) - p.start) * (impactSurfaceIndex(p.surface) == 7 ? 12 : 4);
    const int64_t g = std::max<int64_t>(grow, 64);
    if (g >= limit || grow > 32767) {
        p.serial = 0;
        return;
    }
    if (offTarget(sx, sy)) return;
    const int w = spriteScaledSize(image->width(), int(g)), h = spriteScaledSize(image->height(), int(g));
    if (w <= 0 || h <= 0) return;
    Gfx& gx = gfx();
    gx.remap = impactRemap(p.surface);
    spriteScaled(gx, int(std::lround(sx)) - (w >> 1), int(std::lround(sy)) - (h >> 1), w, h, image->frame());
    gx.remap = nullptr;
}

}  // namespace

void impactFxDraw() {
    ImpactState& st = impactState();
    for (ImpactPuff& p : st.puffs)
        if (p.serial != 0) drawPuff(p, st.now);

    const int d = std::max(1, int(std::lround(frameScaleX() * 0.5)));
    for (const ImpactParticle& p : st.particles) {
        if (p.life <= 0) continue;
        double sx = 0, sy = 0;
        if (!projectWorld(toWorld(p.x), toWorld(p.y), toWorld(p.z), sx, sy, nullptr) || offTarget(sx, sy)) continue;
        gfx().fillRect(int(std::lround(sx)) - d / 2, int(std::lround(sy)) - d / 2, d, d, uint16_t(0xFF00 | p.colour));
    }
}

}  // namespace mt::render
