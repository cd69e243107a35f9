// The high-resolution frame, inactive: the page rectangle is the view
// rectangle and nothing is drawn on a layer.
#include "render/r3dhires.h"

namespace mt::render {

HiFrame& hiFrame() {
    static HiFrame f;
    return f;
}

void HiFrame::begin(int x, int y, int w, int h, int cx, int cy, int zoomShift, int32_t cameraX, int32_t cameraY,
                    int32_t cameraZ, bool) {
    active = false;
    fullHeight = false;
    viewX = pageX = x;
    viewY = pageY = y;
    viewW = pageW = w;
    viewH = pageH = h;
    projCX = cx;
    projCY = cy;
    zoom = zoomShift;
    camX = cameraX;
    camY = cameraY;
    camZ = cameraZ;
}

void HiFrame::beginDraw() {}
void HiFrame::end() {}
void HiFrame::project(int32_t, int32_t, int32_t, int16_t& sx, int16_t& sy) const {
    sx = int16_t(projCX);
    sy = int16_t(projCY);
}
void HiFrame::line(int, int, int, int, uint16_t) const {}
void HiFrame::point(int, int, uint16_t) const {}
void HiFrame::transform(const LodModel&) const {}
void HiFrame::skyGround(const int32_t*, uint8_t, uint8_t, int16_t, int16_t) const {}

}  // namespace mt::render
