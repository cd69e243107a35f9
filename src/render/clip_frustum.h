#pragma once
// Power-of-two scaling of camera space so the view pyramid fits inside
// |x| <= z and |y| <= z: the clipper then needs no multiplication. The
// pyramid after scaling contains the true view; the 2D primitives clip
// exactly to the view rectangle afterwards.
#include "render/clip.h"

namespace mt::render {

struct FrustumScale {
    int shift = 0;
    bool scaleZ = false;  // the side flag: z is shifted (the view is narrower than 45 degrees)
};

struct FrustumScales {
    FrustumScale h, v;
    int width = -1, height = -1, zoom = -1;  // what they were made for
};

// For a half-extent of `half` pixels at zoom z, r = half / 2^z in 16.16: below
// 1.0 the largest s with r * 2^s <= 1 (16 for r = 0) and side z; else the
// smallest s with 2^s >= r.
FrustumScale pow2Ratio(int half, int zoom);
FrustumScales& frustumScales();
// Remakes both factors when the view size or the zoom changed.
void frustumUpdate(int width, int height, int zoom);

// Shifts x and y (side flag clear) or z right by the shift.
void clipScale(ClipV& v, const FrustumScale& f);
void clipScale(ClipPoly& poly, const FrustumScale& f);
// Shifts the scaled coordinates back left (0 for shifts of 32 or more).
void clipUnscale(ClipV& v, const FrustumScale& f);
// After the vertical pass: generated vertices shifted back, original ones
// reloaded from their slots.
void clipUnscaleVertical(ClipPoly& poly, const FrustumScale& f);
// After the horizontal pass: every vertex shifted back.
void clipUnscaleHorizontal(ClipPoly& poly, const FrustumScale& f);

}  // namespace mt::render
