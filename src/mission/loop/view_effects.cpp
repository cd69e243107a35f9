// The effect painter: the renderer asks it first for every object drawn as
// a billboard without a unit. Objects of a projectile (muzzle flash, burst,
// smoke, impact) are painted here as sprites; everything else is left to
// the renderer.
#include <algorithm>
#include <cstdlib>

#include "mission/behaviour/ordnance.h"
#include "mission/loop/view.h"
#include "mission/world/state.h"
#include "platform/base/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_prims.h"
#include "platform/rng.h"
#include "render/impactfx.h"
#include "render/sky.h"
#include "render/sprites.h"

namespace mt::game::mission::loop {

namespace {

constexpr int kLargeExplosiveClass = 12;
constexpr int kLargeSmokeTicks = 46080;
constexpr int16_t kAgeNegative = 32767;

bool impactEffectsOn() { return mt::enhancedPreset() && mt::settings().impact_fx; }

// Draws `image` scaled into (x - w, y - h, w, h); a missing or sizeless
// image draws nothing (the object still counts as drawn).
void paintScaled(const mt::render::SpriteImage* image, int64_t scale, int x, int y, const uint8_t* remap) {
    if (!image || image->empty()) return;
    const int64_t w = (scale * image->width()) >> 8, h = (scale * image->height()) >> 8;
    mt::Gfx& gx = mt::gfx();
    gx.remap = remap;
    // Scales come from clock differences and billboard sizes: clamped to the page's reach.
    const int cw = int(std::clamp<int64_t>(w, 0, 4096)), ch = int(std::clamp<int64_t>(h, 0, 4096));
    mt::spriteScaled(gx, x - cw, y - ch, cw, ch, image->frame());
    gx.remap = nullptr;
}

void paintExplosion(const Projectile& p, int x, int y, int s, bool impact) {
    if (impact && impactEffectsOn() && p.particleKind == uint8_t(ImpactSurface::Blood)) return;
    const int32_t clock = ms()->clock;
    int a = int16_t(int16_t(clock - p.burstTime) * 4);
    if (uint16_t(a) < 4) a = 4;
    const mt::render::SpriteImage* image =
        impact ? mt::render::spriteFrame("impc", 0, p.impactPuff & 7)
               : mt::render::spriteFrame(p.weaponClass == kLargeExplosiveClass ? "exlg" : "exsm", 0,
                                         (std::abs(a) >> 8) & 3);
    int64_t scale = a;
    if (p.impactTime == p.burstTime) {
        scale = std::max(a, 64);
        if (int64_t(3) * s <= scale) return;
    } else if (int64_t(8) * s <= a) {
        return;
    }
    if (!image || image->empty()) return;
    const int64_t w = (scale * image->width()) >> 8, h = (scale * image->height()) >> 8;
    const int cw = int(std::clamp<int64_t>(w, 0, 4096)), ch = int(std::clamp<int64_t>(h, 0, 4096));
    mt::Gfx& gx = mt::gfx();
    const int left = x - (cw >> 1);
    if (impact) {
        gx.remap = impactEffectsOn() ? mt::render::impactRemap(ImpactSurface(p.particleKind)) : nullptr;
        mt::spriteScaled(gx, left, y - ch / 2, cw, ch, image->frame());
    } else {
        mt::spriteScaled(gx, left, y - ch, cw, ch, image->frame());
    }
    gx.remap = nullptr;
}

void paintSmoke(const Projectile& p, int x, int y, int s) {
    if (p.smokeFlags & Projectile::kNoSmoke) return;
    const int32_t clock = ms()->clock;
    const uint8_t* remap =
        p.weaponClass == 16 ? mt::render::remapTable(3) : p.weaponClass == 17 ? mt::render::remapTable(2) : nullptr;
    const bool large = p.smokeFlags & Projectile::kLargeSmoke;
    const mt::render::SpriteImage* image = nullptr;
    if (large && clock < p.launchTime + kLargeSmokeTicks) {
        image = mt::render::spriteFrame("exsm", 0, 4 + mt::engine::rng().range(4));
    } else {
        // A triangle wave over 1024 ticks.
        const int32_t phase = ((clock - p.burstTime) % 1024) >> 6;
        image = mt::render::spriteFrame("fxsm", 0, std::min(std::abs(phase - 7), 7));
    }
    int16_t a = int16_t(clock - p.burstTime);
    if (a < 0) a = kAgeNegative;
    else if (a <= 3) a = 4;
    int64_t t = std::min<int64_t>(int64_t(2) * s, a);
    if (large) t += t / 2;
    paintScaled(image, t, x, y, remap);
}

}  // namespace

bool viewPaintEffect(Obj3D* object, int x, int y, int s, int rotation) {
    const Projectile* p = prjFindByEffect(object);
    if (!p) return false;
    if (object == p->muzzleFlash) {
        // The point man never sees his own flash.
        if (ms()->viewMode == 0 && p->shooter && p->shooter == viewPointMan()) return true;
        const mt::render::SpriteImage* image = mt::render::spriteFrame("fxmu", 0, rotation);
        const int t = p->weaponType;
        mt::gfx().remap = (t == 15 || t == 16 || t == 20) ? mt::render::remapTable(3) : nullptr;
        if (image && !image->empty())
            mt::render::sprDrawCentered(x, y, int(std::clamp<int64_t>(int64_t(2) * s, INT32_MIN, INT32_MAX)),
                                        image->frame());
        mt::gfx().remap = nullptr;
        return true;
    }
    if (object == p->burst) {
        paintExplosion(*p, x, y, s, false);
        return true;
    }
    if (object == p->burst2) {
        paintSmoke(*p, x, y, s);
        return true;
    }
    if (object == p->impact) {
        paintExplosion(*p, x, y, s >> 2, true);
        return true;
    }
    return false;
}

}  // namespace mt::game::mission::loop
