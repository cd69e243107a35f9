// The animation patches of the model drawing.
#include "render/model_draw_anim.h"

#include <cstdlib>

#include "render/fixed16.h"
#include "render/model.h"
#include "render/model_draw.h"
#include "render/r3dmath.h"

namespace mt::render {

namespace {

// The switches are flag bytes of nodes and primitives in the model data: 1
// when the condition holds, else 3.
uint8_t onOff(bool on) { return on ? 1 : 3; }

void rotor(const DsView& ds, const DrawFrame& f) {
    const int32_t a = sar(s16(ds.w(0xCACF)), 3);
    const int32_t e = s16(f.elapsedTicks);
    const int32_t w = remTrunc(sar(e * 1200, 8) + a, 360) * 8;
    ds.setW(0xCACF, u16(w));
    ds.setW(0xCA7B, u16(w));
}

void turret(const DsView& ds, const game::Obj3D& o, const DrawFrame& f) {
    const int16_t s = o.pitch;
    ds.setB(0x91CE, onOff(s != 0));
    ds.setB(0x9214, onOff(s < 32));
    ds.setB(0x9223, onOff(s < 32));
    ds.setW(0x912A, u16(mathHeading(o.x, o.z, f.aimX, f.aimZ) & ~7));
    ds.setB(0x911A, 7);
}

void spin(const DsView& ds, const DrawFrame& f) {
    int32_t w = int32_t(ds.w(0x75A5) & ~7) + 480;
    // The original lets the angle run to 65535 and wrap; the enhanced preset keeps it a true angle.
    if (f.enhanced) w = angleWrap(w);
    ds.setW(0x75A5, u16(w));
    ds.setW(0x75C6, u16(w));
}

void light(const DsView& ds, const game::Obj3D& o, const DrawFrame& f) {
    // An hour outside 0..23 reads further into the data, as the original did;
    // the view wraps inside the DS image.
    const uint8_t c = ds.b(u16(kHourColours + std::abs(int64_t(f.hour) - 12) / 4));
    ds.setW(0xAEE7, u16((o.pitch ? c + 32 : c) | 0x5A00));
}

}  // namespace

void animatePatch(const DsView& ds, uint8_t type, const game::Obj3D& o, const DrawFrame& frame) {
    const int16_t s = o.pitch;
    switch (type) {
        case kAnimRotor: rotor(ds, frame); break;
        case kAnimTurret: turret(ds, o, frame); break;
        case kAnimDoors:
            ds.setB(0x8D9C, onOff(s != 0));
            ds.setB(0x8D8D, onOff(s < 32));
            ds.setB(0x8D7E, onOff(s < 32));
            break;
        case kAnimSwitch4:
            ds.setB(0xB189, onOff(s != 0));
            ds.setB(0xB197, onOff(s == 0));
            break;
        case kAnimSwitch5:
            ds.setB(0xB097, onOff(s != 0));
            ds.setB(0xB0A1, onOff(s != 0));
            ds.setB(0xB0B1, onOff(s == 0));
            break;
        case kAnimSwitch6:
            ds.setB(0xC581, onOff(s != 0));
            ds.setB(0xC585, onOff(s == 0));
            break;
        case kAnimSpin: spin(ds, frame); break;
        case kAnimLight: light(ds, o, frame); break;
        default: break;  // 0 and 9: nothing to patch
    }
}

}  // namespace mt::render
