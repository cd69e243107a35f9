// Points, lines, discs and sprite calls of a model.
#include "render/prim.h"

#include "platform/gfx/gfx.h"
#include "render/clip.h"
#include "render/clip_frustum.h"
#include "render/fixed16.h"
#include "render/model.h"
#include "render/model_draw.h"
#include "render/proj_cache.h"
#include "render/project.h"
#include "render/r3dhires.h"
#include "render/xform.h"

namespace mt::render {

namespace {

// Slot bytes are masked to the table size, which picks a valid slot only while kVertexSlots is a
// power of two.
const VertexSlot& slotAt(const DsView& ds, uint16_t at) { return vertexSlots()[ds.b(at) & (kVertexSlots - 1)]; }
int slotIndex(const DsView& ds, uint16_t at) { return ds.b(at) & (kVertexSlots - 1); }

void drawPoint(const DsView& ds, uint16_t off, uint16_t colour) {
    const int32_t z = slotAt(ds, u16(off + 5)).z;
    // Depths from 0.5 up to 1.0 are skipped with the negative ones (the
    // original tested the sign of the word pair); depth 0 is drawn.
    if (hiWord(z) < 0 || (hiWord(z) == 0 && (z & 0x8000))) return;
    int16_t x, y;
    projectSlot(slotIndex(ds, u16(off + 5)), x, y);
    if (primSwitches().layer)
        hiFrame().point(x, y, colour);
    else
        gfx().pixel(x, y, colour);
}

void lineTo(int x0, int y0, int x1, int y1, uint16_t colour) {
    if (primSwitches().layer)
        hiFrame().line(x0, y0, x1, y1, colour);
    else
        gfx().line(x0, y0, x1, y1, colour);
}

void drawDisc(const DsView& ds, uint16_t off, uint16_t colour) {
    const uint16_t at = u16(off + 7);
    const int32_t z = slotAt(ds, at).z;
    if (z <= 0) return;
    const int shift = xform().shift;
    // The stored radius is scaled by the transform's shift, left for a positive shift and
    // arithmetic right for a negative one.
    const int32_t r = shift >= 0 ? shl(ds.w(u16(off + 5)), shift) : sar(ds.w(u16(off + 5)), -shift);
    int16_t rx, ry, x, y;
    // The radius is a 16-bit register value in the original: its low word becomes the integer part.
    projectVert(shl(r, 16), 0, z, rx, ry);
    projectSlot(slotIndex(ds, at), x, y);
    // The screen radius is how far the projected radius point lies from the projection centre.
    gfx().fillCircle(x, y, rx - projectionCentreX(), colour);
}

void drawSpriteCall(const DsView& ds, uint16_t off) {
    const uint16_t at = u16(off + 7);
    if (slotAt(ds, at).z <= 0) return;
    // Only a primitive carrying the sprite routine's address, with a callback registered, reaches
    // the callback; it gets the primitive offset and its screen point.
    if (ds.d(u16(off + 3)) != kSpriteRoutine) return;
    const BillboardCallback cb = billboardCallback();
    if (!cb) return;
    int16_t x, y;
    projectSlot(slotIndex(ds, at), x, y);
    cb(off, x, y);
}

ClipV clipVertex(const DsView& ds, uint16_t at) {
    const VertexSlot& s = slotAt(ds, at);
    // A slot vertex is never generated; only clipping makes generated ends, which are projected
    // from their own coordinates.
    return {s.x, s.y, s.z, slotIndex(ds, at), 0};
}

void projectEnd(const ClipV& v, int16_t& x, int16_t& y) {
    if (v.generated)
        projectVert(v.x, v.y, v.z, x, y);
    else
        projectSlot(v.slot, x, y);
}

void drawLine(const DsView& ds, uint16_t off, uint16_t colour) {
    int16_t x0, y0, x1, y1;
    // With no clip bits set, both slots are projected and joined without clipping.
    if (primSwitches().clipBits == 0) {
        projectSlot(slotIndex(ds, u16(off + 5)), x0, y0);
        projectSlot(slotIndex(ds, u16(off + 6)), x1, y1);
        lineTo(x0, y0, x1, y1, colour);
        return;
    }
    const FrustumScale& v = frustumScales().v;
    ClipV a = clipVertex(ds, u16(off + 5)), b = clipVertex(ds, u16(off + 6));
    // Ends are scaled to the frustum for clipping, and only generated ones are unscaled
    // afterwards, since kept ends project from their slot.
    clipScale(a, v);
    clipScale(b, v);
    if (!clipLine(a, b, projView().precise)) return;
    for (ClipV* e : {&a, &b})
        if (e->generated) clipUnscale(*e, v);
    projectEnd(a, x0, y0);
    projectEnd(b, x1, y1);
    lineTo(x0, y0, x1, y1, colour);
}

}  // namespace

PrimSwitches& primSwitches() {
    static PrimSwitches s;
    return s;
}

// The primitive is noted even when no DS image exists. The type is the low three bits of byte 0,
// and the colour is the word at byte 3.
void drawPrim(uint16_t off) {
    cacheNotePrim(off);
    uint8_t* base = dsImage();
    if (!base) return;
    const DsView ds(base);
    const uint16_t colour = ds.w(u16(off + 3));
    switch (ds.b(off) & 7) {
        case kPrimPolygon: drawPolygon(ds, off, colour); break;
        case kPrimLine: drawLine(ds, off, colour); break;
        case kPrimPoint: drawPoint(ds, off, colour); break;
        case kPrimDisc: drawDisc(ds, off, colour); break;
        case kPrimSprite: drawSpriteCall(ds, off); break;
        default: break;  // 5, 6, 7 draw nothing
    }
}

}  // namespace mt::render
