#pragma once
// One view of the 3D world: where the eye is, where it looks and which part
// of the page it fills. The mission loop and the front-end scenes fill it;
// the renderer only reads it.
#include <cstdint>

namespace mt::game {

struct Camera {
    int32_t x = 0;  // world units: distance units with 8 fraction bits (y is the height)
    int32_t y = 0;
    int32_t z = 0;
    int16_t heading = 0;  // 2880 units to a turn
    int16_t pitch = 0;
    int16_t roll = 0;
    int16_t viewX = 0;  // view rectangle on the page
    int16_t viewY = 0;
    int16_t viewW = 320;
    int16_t viewH = 200;
    int16_t zoom = 8;  // projection shift: a point lands 2^zoom * d / z pixels from the centre
};

}  // namespace mt::game
