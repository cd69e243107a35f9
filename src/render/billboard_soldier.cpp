// One soldier frame: headgear and head turn, the body sunk into the ground
// or water, the red head mark and the splash at the feet.
//
// KEPT: the original placed everything with 16-bit products of the scale;
// they are worked out wide here and cut to 16 bits as its registers cut
// them, so a layer's large scales overflow nothing.
#include <algorithm>

#include "platform/files/byte_reader.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_prims.h"
#include "platform/gfx/palette_fade.h"
#include "platform/rng.h"
#include "render/billboard_parts.h"
#include "render/project.h"
#include "render/sky.h"
#include "render/sprites.h"

namespace mt::render {

namespace {

// Headgear sets by kind 1..7.
constexpr const char* kHeadgearSets[] = {"band", "bere", "bush", "flop", "hbnd", "coni", "pith"};
constexpr int kBeret = 2, kBushHat = 3, kConical = 6, kPith = 7;
constexpr int kSplashRemap = 2;

int headgearKind(const game::Unit& u) {
    if (&u == billboardState().pointMan) return kBeret;
    if (!u.team) return 0;
    switch (u.team->kind) {
        case game::TeamType::VC:
        case game::TeamType::Civilian: return kConical;
        case game::TeamType::NVA: return kPith;
        case game::TeamType::Squad: {
            // The record's byte 98 picks the squad's hat; 0 and 1 (and no
            // record at all) give the bush hat.
            const int v = u.record ? u.record->tableIndex % 6 : 0;
            return v <= 1 ? kBushHat : v;
        }
        default: return 0;
    }
}

// The clip rectangle as it was, put back when the drawing is done.
class ClipKeeper {
   public:
    ClipKeeper() : x0_(gfx().clipX0), y0_(gfx().clipY0), x1_(gfx().clipX1), y1_(gfx().clipY1) {}
    ~ClipKeeper() { gfx().setClip(x0_, y0_, x1_ - x0_ + 1, y1_ - y0_ + 1); }
    ClipKeeper(const ClipKeeper&) = delete;
    ClipKeeper& operator=(const ClipKeeper&) = delete;

   private:
    int x0_, y0_, x1_, y1_;
};

struct Placement {
    int s = 0;
    int16_t ws = 0, hs = 0, base = 0;
    int x0 = 0, y0 = 0;
    int16_t hy = 0;  // the head's y below the body's top, rounded up to even at small scales

    int16_t p(int v) const { return spriteScaledSize(v, s); }
};

Placement place(int x, int y, int s, int e, const SpriteImage& b) {
    Placement q;
    q.s = s;
    const int w = b.width(), h = b.height();
    q.ws = q.p(w);
    q.hs = q.p(h);
    q.base = q.p(5);
    const int lift = int16_t(int64_t(8 - e) * q.hs) >> 3;
    q.x0 = x - (q.ws >> 1) + q.p((w >> 1) - b.meta.anchorX);
    q.y0 = y + q.p(h - b.meta.anchorY) - lift + q.base;
    const int16_t hy = q.p(b.meta.headY);
    q.hy = int16_t(s <= 255 ? hy + (hy & 1) : hy);
    return q;
}

void drawBody(const Placement& q, const SpriteImage& b) { spriteScaled(gfx(), q.x0, q.y0, q.ws, q.hs, b.frame()); }

void drawHeadgear(const Placement& q, const SpriteImage& b, const SpriteImage* g) {
    if (!g) return;
    const int16_t wg = q.p(g->width()), hg = q.p(g->height());
    spriteScaled(gfx(), q.x0 + q.p(b.meta.headX) - (wg >> 1), q.y0 + q.base + q.hy - hg, wg, hg, g->frame());
}

// The body redrawn in red inside a small box at the head.
void drawMark(const Placement& q, const SpriteImage& b, const SpriteImage* g) {
    int mx, my;
    if (g) {
        mx = q.x0 + q.p(b.meta.headX);
        my = q.y0 + q.hy + q.p(7);
    } else {
        mx = q.x0 + q.ws / 2;
        my = q.y0 + q.p(uint16_t(b.height()) / 5);
    }
    const int f = frameScale();
    const int half = std::max(q.s >> 7, f), tall = std::max(q.s >> 8, f);
    Gfx& gx = gfx();
    const int bx0 = std::max(mx - half, gx.clipX0), bx1 = std::min(mx + half - 1, gx.clipX1);
    const int by0 = std::max(my, gx.clipY0), by1 = std::min(my + tall - 1, gx.clipY1);
    if (bx0 > bx1 || by0 > by1) return;
    const ClipKeeper keep;
    const uint8_t* tint = gx.remap;
    gx.setClip(bx0, by0, bx1 - bx0 + 1, by1 - by0 + 1);
    gx.remap = markRemap().data();
    drawBody(q, b);
    gx.remap = tint;
}

// Water thrown up by a running soldier; hostile teams splash only when disabled.
void drawSplash(int x, int y, const Placement& q, int e, const game::Unit& u) {
    const game::Mover* m = u.mover;
    if (!m || m->moveMode != 2) return;
    if (e <= 0 && !(m->flags & game::kMoverWet)) return;
    const bool hostile = u.team && (u.team->kind == game::TeamType::VC || u.team->kind == game::TeamType::NVA);
    if (hostile && !(m->flags & game::kMoverDisabled)) return;
    const std::span<const uint8_t> grass = spriteTexture(SpriteTexture::Grass);
    if (grass.empty()) return;
    // A size of 0 takes no draw from the game's generator.
    const int w = q.ws ? q.ws - engine::rng().range(2) : 0;
    const int16_t hg = q.p(int16_t(loadLE16(grass.data() + 2)));
    const int h = hg ? hg - engine::rng().range(4) : 0;
    gfx().remap = remapTable(kSplashRemap);
    spriteScaled(gfx(), x - (q.ws >> 1), y + q.base - (h >> 1), w, h, grass);
    gfx().remap = nullptr;
}

}  // namespace

const Remap256& markRemap() {
    BillboardState& st = billboardState();
    const Palette768& base = engine::paletteFade().base;
    if (!st.markValid || st.markPalette != base) {
        st.markPalette = base;
        st.markValid = true;
        paletteToneRemap(base, &bloodTone, st.markRemap);
    }
    return st.markRemap;
}

void billboardSoldier(int x, int y, int s, const SpriteChoice& choice, int r, game::Unit& u) {
    const int kind = headgearKind(u);
    int o = r;
    if (u.mover && u.body) {
        const int t = billboardRotation(int16_t(u.mover->firingHeading * 8), u.body->x, u.body->z);
        o = r < t ? (r + 1) % kSpriteRotations : r > t ? (r - 1) % kSpriteRotations : r;
    }
    const SpriteImage* b = choice.set ? spriteFrame(choice.set, choice.frame, r) : nullptr;
    if (!b) return;
    const int e = u.mover && u.mover->height < 0 ? -int(u.mover->height) / 3 : 0;
    const Placement q = place(x, y, s, e, *b);
    const SpriteImage* g = kind ? spriteFrame(kHeadgearSets[kind - 1], b->meta.headgearFrame, o) : nullptr;
    {
        // A sunk body is cut at the ground.
        const ClipKeeper keep;
        Gfx& gx = gfx();
        if (y + q.base < gx.clipY1) gx.setClip(gx.clipX0, gx.clipY0, gx.clipW, y + q.base - gx.clipY0 + 1);
        if (b->meta.headgearOrder > 128) drawHeadgear(q, *b, g);
        drawBody(q, *b);
        if (b->meta.headgearOrder <= 128) drawHeadgear(q, *b, g);
    }
    const BillboardState& st = billboardState();
    if (st.unitMark && st.unitMark(&u)) drawMark(q, *b, g);
    gfx().remap = nullptr;
    drawSplash(x, y, q, e, u);
}

}  // namespace mt::render
