// Testing one object against the query's segment: a quick reject in
// blocks, the object's local frame in 16-bit distance units, clipping
// against its box widened by the half-width, and its terrain heightmap.
//
// Every step keeps the original's 16-bit arithmetic. Where its divides
// trapped on a quotient too wide for 16 bits, the quotient is cut to 16 bits.
#include <cstdint>

#include "mission/world/geo.h"
#include "mission/world/geo_internal.h"
#include "mission/world/los_internal.h"
#include "mission/world/world.h"
#include "render/model.h"

namespace mt::game::mission::los {

namespace {

constexpr int kQuarterTurn = 720;
constexpr int kMaxClips = 14;
constexpr uint16_t kSineSegment = 0x5327;  // the quarter-wave sine table's segment

struct P {
    int16_t x = 0, y = 0, z = 0;
};

struct Box {
    int16_t minX, minY, minZ, maxX, maxY, maxZ;
};

uint8_t outcode(const P& p, const Box& b) {
    uint8_t c = 0;
    if (p.y > b.maxY) c |= 0x01;
    if (p.y < b.minY) c |= 0x02;
    if (p.x < b.minX) c |= 0x04;
    if (p.x > b.maxX) c |= 0x08;
    if (p.z < b.minZ) c |= 0x10;
    if (p.z > b.maxZ) c |= 0x20;
    return c;
}

// v += d * t / along, the product of 16-bit operands in 32 bits.
void slide(int16_t& v, int16_t d, int16_t t, int16_t along) {
    if (along != 0) v = s16(v + s16((int32_t(d) * t) / along));
}

// Moves p onto the first plane its code names, in the original's order.
void clip(P& p, uint8_t code, const P& s, const P& e, const Box& b) {
    const int16_t dx = s16(e.x - s.x), dy = s16(e.y - s.y), dz = s16(e.z - s.z);
    if (code & 0x0C) {
        const int16_t plane = (code & 0x04) ? b.minX : b.maxX;
        const int16_t t = s16(plane - p.x);
        slide(p.y, dy, t, dx);
        slide(p.z, dz, t, dx);
        p.x = plane;
    } else if (code & 0x03) {
        const int16_t plane = (code & 0x01) ? b.maxY : b.minY;
        const int16_t t = s16(plane - p.y);
        slide(p.x, dx, t, dy);
        slide(p.z, dz, t, dy);
        p.y = plane;
    } else {
        const int16_t plane = (code & 0x10) ? b.minZ : b.maxZ;
        const int16_t t = s16(plane - p.z);
        slide(p.x, dx, t, dz);
        slide(p.y, dy, t, dz);
        p.z = plane;
    }
}

// A 16-bit shift as the original's: the count taken & 0x1F, so counts of
// 16..31 leave nothing (or the sign) of a 16-bit value.
int16_t sampleStep(int16_t v, int16_t shift) {
    const int n = shift & 0x1F;
    return n >= 16 ? int16_t(v < 0 ? -1 : 0) : int16_t(v >> n);
}

int16_t sampleHeight(uint8_t sample, int16_t shift) {
    const int n = shift & 0x1F;
    return n >= 16 ? int16_t(0) : s16(int32_t(sample) << n);
}

// The terrain under p; on a hit (p at or below it) out becomes p on the terrain.
bool sample(const Heightmap& h, const P& p, P& out) {
    const uint16_t col = uint16_t(h.xOffset + sampleStep(p.x, h.cellShift));
    const uint16_t row = uint16_t(h.zOffset + sampleStep(p.z, h.cellShift));
    if (col >= uint16_t(h.width) || row >= uint16_t(h.depth)) return false;
    const int16_t height = sampleHeight(h.data[size_t(row) * size_t(h.width) + col], h.heightShift);
    if (p.y > height) return false;
    out = {p.x, height, p.z};
    return true;
}

void rotate(P& p, int a) { mathRotate2d(p.x, p.z, 0, 0, a); }

// Turns of 720, 1440 and 2160 (or their negatives) done exactly.
void quarterTurn(P& p, int a) {
    const int16_t x = p.x, z = p.z;
    switch ((a % 2880 + 2880) % 2880) {
        case 720: p = {s16(-z), p.y, x}; break;
        case 1440: p = {s16(-x), p.y, s16(-z)}; break;
        case 2160: p = {z, p.y, s16(-x)}; break;
        default: break;
    }
}

int16_t farSine(int offset) { return s16(render::farWord(kSineSegment, uint16_t(offset))); }

// Headings beyond -2880..5759: the original's table look-up ran past the
// sine table, and the rotation uses whatever words it reached.
void rotateFar(P& p, int e) {
    int sn, cs;
    if (e < 0) {
        sn = farSine(2 * e + 5770);
        cs = farSine(2 * e + 7210);
    } else {
        sn = -farSine(11530 - 2 * e);
        if (e <= 6479)
            cs = farSine(12970 - 2 * e);
        else if (e <= 7199)
            cs = -farSine(2 * e - 12950);
        else
            cs = -farSine(15850 - 2 * e);
    }
    const int16_t x = p.x, z = p.z;
    p.x = s16(geo::roundQ14(int64_t(x) * cs) - geo::roundQ14(int64_t(z) * sn));
    p.z = s16(geo::roundQ14(int64_t(x) * sn) + geo::roundQ14(int64_t(z) * cs));
}

void rotateBack(P& p, int e) {
    if (e >= -4 * kQuarterTurn && e < 8 * kQuarterTurn)
        rotate(p, e);
    else
        rotateFar(p, e);
}

Box expandedBox(const ModelDesc& m, int32_t hw) {
    // The box is stored unsigned and read signed.
    const auto lo = [&](int k) { return s16(s32(int64_t(int32_t(m.bbox[k])) - hw) >> 8); };
    const auto hi = [&](int k) { return s16(s32(int64_t(int32_t(m.bbox[k])) + hw) >> 8); };
    return {lo(0), lo(2), lo(4), hi(1), hi(3), hi(5)};
}

// Both ends beyond the same face of the box on one axis: the clipping's
// first step would reject the segment.
bool beyond(int32_t s, int32_t e, int16_t lo, int16_t hi) { return (s < lo && e < lo) || (s > hi && e > hi); }

// Without kObjAnyHeading only the quarter turns are honoured.
int headingOf(const Obj3D& o) { return (o.flags & kObjNoOrient) ? 0 : o.heading; }
bool isQuarter(int heading) {
    return heading == kQuarterTurn || heading == 2 * kQuarterTurn || heading == 3 * kQuarterTurn;
}

// The clipping's first rejection, taken before the frame is built: turns are
// about the y axis, so heights are compared for every object, x and z for
// objects tested unturned. Most objects near a segment end here.
bool besideBox(const Obj3D& o, const Query& q) {
    const ModelDesc& m = *o.model;
    const int32_t hw = q.halfWidth;
    const auto lo = [&](int k) { return s16(s32(int64_t(int32_t(m.bbox[k])) - hw) >> 8); };
    const auto hi = [&](int k) { return s16(s32(int64_t(int32_t(m.bbox[k])) + hw) >> 8); };
    const int32_t py = o.y >> 8;
    if (beyond(q.s[1] - py, q.e[1] - py, lo(2), hi(3))) return true;
    const int heading = headingOf(o);
    if (heading != 0 && (isQuarter(heading) || (o.flags & kObjAnyHeading))) return false;
    const int32_t px = o.x >> 8, pz = o.z >> 8;
    return beyond(q.s[0] - px, q.e[0] - px, lo(0), hi(1)) || beyond(q.s[2] - pz, q.e[2] - pz, lo(4), hi(5));
}

// Not met when the object's extent in blocks lies wholly beyond both ends
// (16-bit signed comparisons).
bool quickReject(const Obj3D& o, const Query& q) {
    const int64_t r = o.model->boundRadius;
    const int32_t pos[3] = {o.x, o.y, o.z};
    for (int k = 0; k < 3; ++k) {
        if (s16(s32(pos[k] - r) >> 16) > q.hiMax[k]) return true;
        if (s16(s32(pos[k] + r) >> 16) < q.loMin[k]) return true;
    }
    return false;
}

// The test in the object's local frame after besideBox: clipping against the
// box, the heightmap, and the hit point turned back.
bool metInFrame(const Obj3D* obj) {
    const Query& q = query();
    const Box b = expandedBox(*obj->model, q.halfWidth);
    const int32_t pos[3] = {obj->x >> 8, obj->y >> 8, obj->z >> 8};
    int64_t local[6];
    for (int k = 0; k < 3; ++k) {
        local[k] = int64_t(q.s[k]) - pos[k];
        local[k + 3] = int64_t(q.e[k]) - pos[k];
    }
    const int heading = headingOf(*obj);
    const bool quarter = isQuarter(heading);
    const bool turned = heading != 0 && !quarter && (obj->flags & kObjAnyHeading);
    for (int64_t v : local)
        if (v < INT16_MIN || v > INT16_MAX) return false;
    P s{int16_t(local[0]), int16_t(local[1]), int16_t(local[2])};
    P e{int16_t(local[3]), int16_t(local[4]), int16_t(local[5])};
    if (quarter) {
        quarterTurn(s, -heading);
        quarterTurn(e, -heading);
    } else if (turned) {
        rotate(s, -heading);
        rotate(e, -heading);
    }

    uint8_t cs = outcode(s, b), ce = outcode(e, b);
    for (int n = 0; n < kMaxClips && (cs | ce); ++n) {
        if (cs & ce) return false;
        if (cs) {
            clip(s, cs, s, e, b);
            cs = outcode(s, b);
        } else {
            clip(e, ce, s, e, b);
            ce = outcode(e, b);
        }
    }

    if (const Heightmap* h = modelHeightmap(obj->model)) {
        const P mid{int16_t(s16(s.x + e.x) >> 1), int16_t(s16(s.y + e.y) >> 1), int16_t(s16(s.z + e.z) >> 1)};
        if (!sample(*h, s, s) && !sample(*h, mid, s) && !sample(*h, e, s)) return false;
    }

    if (quarter)
        quarterTurn(s, heading);
    else if (turned)
        rotateBack(s, heading);
    if (q.out)
        *q.out = {s32((int64_t(s.x) + pos[0]) * 256), s32((int64_t(s.y) + pos[1]) * 256),
                  s32((int64_t(s.z) + pos[2]) * 256)};
    return true;
}

}  // namespace

// True when the object is tested, met and not transparent.
bool testOne(Obj3D* o) {
    const Query& q = query();
    if ((o->flags & q.mask) != q.mask || o == q.ignore) return false;
    if (!o->model || quickReject(*o, q) || besideBox(*o, q) || !metInFrame(o)) return false;
    // A transparent object met has written its hit point; the walk goes on.
    return !(o->flags & kObjLosTransparent);
}

bool pastQuickReject(const Obj3D* o) {
    const Query& q = query();
    return (o->flags & q.mask) == q.mask && o != q.ignore && o->model && !quickReject(*o, q);
}

Obj3D* testRefs(std::span<const ObjRef> refs) {
    for (const ObjRef& r : refs)
        if (testOne(r.obj)) return r.obj;
    return nullptr;
}

Obj3D* testList(std::span<Obj3D* const> objects) {
    const Query& q = query();
    const uint16_t mask = q.mask;
    const Obj3D* ignore = q.ignore;
    for (Obj3D* o : objects) {
        if ((o->flags & mask) != mask || o == ignore) continue;
        if (!o->model || quickReject(*o, q) || besideBox(*o, q) || !metInFrame(o)) continue;
        if (!(o->flags & kObjLosTransparent)) return o;
    }
    return nullptr;
}

}  // namespace mt::game::mission::los
