#pragma once
// The animation patches: before an animated model is drawn, bytes of the
// shared model data in the DS image are rewritten from the object's state, so
// the next object of the same model draws its own rotor angle, turret heading,
// door or light. The last patch of a frame stays until the next.
#include <cstdint>

#include "render/data_segment.h"
#include "render/world_types.h"

namespace mt::render {

struct DrawFrame;

// Animation types of a LOD (from the far address of its animation routine).
enum AnimType : uint8_t {
    kAnimNone = 0,
    kAnimRotor = 1,    // rotor angle from the elapsed time
    kAnimTurret = 2,   // switches from the state, turret towards the aim point
    kAnimDoors = 3,    // three switches from the state
    kAnimSwitch4 = 4,  // a pair of opposite switches
    kAnimSwitch5 = 5,
    kAnimSwitch6 = 6,
    kAnimSpin = 7,   // a spin of 480 units a frame
    kAnimLight = 8,  // a colour by the hour, brighter when the state is set
    kAnimUnknown = 9,
};

// The state s of an animated object is its pitch field.
void animatePatch(const DsView& ds, uint8_t type, const game::Obj3D& o, const DrawFrame& frame);

}  // namespace mt::render
