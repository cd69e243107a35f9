// The billboard drawer: scale, textures and flashes without a unit, the
// soldier's heading, tint, size and animation state.
#include "render/billboard.h"

#include <algorithm>

#include "platform/gfx/gfx.h"
#include "render/billboard_parts.h"
#include "render/frame.h"
#include "render/model.h"
#include "render/model_draw.h"
#include "render/project.h"
#include "render/r3dmath.h"
#include "render/sky.h"
#include "render/sprites.h"

namespace mt::render {

namespace {

// Ticks after a shot during which a soldier faces where he fired.
constexpr int32_t kFiringFaceTicks = 128;
// Remap table of flashes and splashes.
constexpr int kFlashRemap = 2;

// The width of 96 model units at the drawn record's depth, in target pixels.
int billboardScale(const DrawState& d, int frameScaleInt) {
    // A shift beyond 31 would be no shift count at all; none of the
    // original's records came near it.
    const int k = std::clamp(d.shift, -31, 31);
    int32_t p[3] = {96 * 65536, 0, int32_t(int64_t(d.z) * 65536)};
    if (k < 0)
        p[0] >>= -k;
    else
        p[2] >>= k;
    int16_t sx = 0, sy = 0;
    project(p, sx, sy);
    const int s = int16_t(sx - projectionCentreX());
    return std::min(s, 1600 * frameScaleInt);
}

// Jungle and bush textures, the mission's own effects and the muzzle flash.
void drawWithoutUnit(game::Obj3D& obj, int x, int y, int s) {
    BillboardState& st = billboardState();
    int r = billboardRotation(obj.heading, obj.x, obj.z);
    st.lastRotation = r;
    const uint16_t model = modelDsOffset(obj.model);
    if (model == kJungleModel) {
        sprDrawClippedBottom(x, y, s, spriteTexture(SpriteTexture::Jungle));
        return;
    }
    if (model == kBushModel) {
        sprDrawBottomCentered(x, y, s, spriteTexture(SpriteTexture::Bush));
        return;
    }
    if (st.effectPainter && st.effectPainter(&obj, x, y, s, r)) return;
    if (model != kMuzzleFlashModel) return;
    // The flash points away from the barrel.
    r = (r + 4) % kSpriteRotations;
    st.lastRotation = r;
    const SpriteImage& flash = muzzleFlashImage(r);
    if (flash.empty()) return;
    gfx().remap = remapTable(kFlashRemap);
    sprDrawCentered(x, y, 2 * s, flash.frame());
    gfx().remap = nullptr;
}

// The colour table of a unit class: none for the squad's classes 0..2.
const uint8_t* classTint(int c) {
    if (c >= 3 && c <= 6) return remapTable(c - 3);
    if (c == 7) return gradSkyTable();
    if (c >= 8 && c <= 11) return remapTable(11 - c);
    return nullptr;
}

}  // namespace

BillboardState& billboardState() {
    static BillboardState s;
    return s;
}

void setUnitLookup(UnitLookup fn) { billboardState().unitLookup = fn; }
void setEffectPainter(EffectPainter fn) { billboardState().effectPainter = fn; }
void setAnimUpdate(AnimUpdate fn) { billboardState().animUpdate = fn; }
void setUnitMark(UnitMark fn) { billboardState().unitMark = fn; }
void setFriendlyMarker(FriendlyMarker fn) { billboardState().friendly = fn; }
void setPointMan(const game::Unit* unit) { billboardState().pointMan = unit; }
int spriteRotation() { return billboardState().lastRotation; }
void billboardReset() { billboardState() = BillboardState{}; }

int billboardRotation(int heading, int32_t x, int32_t z) {
    const RenderContext& ctx = renderContext();
    const int b = (x == ctx.camX && z == ctx.camZ) ? 0 : mathHeading(ctx.camX, ctx.camZ, x, z) >> 3;
    // Wrapped first, so every heading gives one of the eight rotations.
    const int d = angleWrap(heading) >> 3;
    int l = (d <= 180 ? 180 - d : 540 - d) + b;
    if (l > 359) l -= 360;
    int m = l + 22;
    if (m > 359) m -= 360;
    return m / 45;
}

void billboardDraw(uint16_t, int x, int y) {
    const RenderContext& ctx = renderContext();
    if (ctx.viewMode == 1 || ctx.viewMode == 12) return;
    const DrawState& ds = drawState();
    if (!ds.object) return;
    game::Obj3D& obj = *ds.object;
    const int f = frameScale();
    int s = billboardScale(ds, f);
    const int64_t reach = 1600LL * f;
    if (x < -reach || x > 1920LL * f || y < -reach || y > 1800LL * f || s <= f) return;

    BillboardState& st = billboardState();
    game::Unit* unit = st.unitLookup ? st.unitLookup(&obj) : nullptr;
    if (!unit) {
        drawWithoutUnit(obj, x, y, s);
        return;
    }
    const game::Anim* anim = unit->anim;
    if (!anim) return;

    const game::Obj3D& body = unit->body ? *unit->body : obj;
    const game::Mover* mover = unit->mover;
    // The clock is compared as the original did, 32-bit wrapping.
    const bool firing = mover && ctx.clock < int32_t(uint32_t(mover->firedUntil) - uint32_t(kFiringFaceTicks));
    const int heading = firing ? int16_t(mover->firingHeading * 8) : body.heading;
    const int r = billboardRotation(heading, body.x, body.z);
    st.lastRotation = r;

    const int c = anim->unitClass;
    if (c > 2 && s <= 2 * f) return;
    if (const uint8_t* tint = c > 2 ? classTint(c) : nullptr) gfx().remap = tint;

    if (unit->status) s += (s >> 4) * (unit->status->personnel[game::Status::kStrengthA] / 20 - 3);

    // The callback advances the transition, so the offset is taken after it.
    const bool advanced = st.animUpdate && st.animUpdate(unit) != 0;
    const int32_t offset = int32_t(uint32_t(anim->clock) - uint32_t(anim->stepStart));
    const bool transition =
        st.animUpdate ? advanced : anim->sequence != anim->targetSequence && offset < anim->stepLength;
    const bool friendly = unit->mind && st.friendly && st.friendly(unit);
    billboardSoldier(x, y, s, billboardChoice(*unit, transition, offset, friendly), r, *unit);
    gfx().remap = nullptr;
}

}  // namespace mt::render
