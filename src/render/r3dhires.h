#pragma once
// The renderer's side of the high-resolution layer: the per-frame state that
// renderView fills at its start. Only the inactive path exists so far: begin
// leaves the page rectangle equal to the view rectangle and the frame is
// never active, so every caller takes its page path.
#include <cstdint>

#include "render/model.h"

namespace mt::render {

struct HiFrame {
    bool active = false;
    bool fullHeight = false;
    int viewX = 0, viewY = 0, viewW = 0, viewH = 0;  // page pixels
    int pageX = 0, pageY = 0, pageW = 0, pageH = 0;  // page rectangle the layer rectangle covers
    double scaleX = 1.0, scaleY = 1.0;
    double originX = 0.0, originY = 0.0;  // area origin on the layer
    int projCX = 0, projCY = 0;           // projection centre, page pixels
    int zoom = 8;
    int32_t camX = 0, camY = 0, camZ = 0;

    void begin(int x, int y, int w, int h, int cx, int cy, int zoomShift, int32_t cameraX, int32_t cameraY,
               int32_t cameraZ, bool wantFull);
    void beginDraw();
    void end();
    void project(int32_t x, int32_t y, int32_t z, int16_t& sx, int16_t& sy) const;
    void line(int x0, int y0, int x1, int y1, uint16_t colour) const;
    void point(int x, int y, uint16_t colour) const;
    void transform(const LodModel& lod) const;
    void skyGround(const int32_t* point, uint8_t groundColour, uint8_t skyColour, int16_t roll, int16_t pitch) const;
};

// The frame of the running renderView.
HiFrame& hiFrame();

}  // namespace mt::render
