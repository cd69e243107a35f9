#pragma once
// The renderer's side of the high-resolution layer (mt::HiResLayer): in the
// enhanced preset the 3D view is drawn into the layer of the draw page
// instead of the page, at the layer's resolution, and a reduced copy of the
// finished picture is written back into the page for 2D code that reads it.
//
// HiFrame is the per-frame state renderView fills at its start: where the
// view lies on the layer, the floating-point projection, vertex transform and
// horizon fill that replace the page's 16-bit routines there, and the copy
// back. All drawing on the layer goes through the 2D primitives with the
// layer as their target, so layer pixels are palette indices. In the original
// preset nothing here is active. Main thread only.
#include <cstdint>

#include "platform/gfx/gfx.h"
#include "render/model.h"

namespace mt {
struct HiResLayer;
}

namespace mt::render {

// The page the layer stands in for.
constexpr int kPageW = 320, kPageH = 200;

struct HiFrame {
    bool active = false;      // the enhanced preset: this frame is drawn on the layer
    bool fullHeight = false;  // the view covers all 200 page rows (the HUD is drawn over the scene)
    int viewX = 0, viewY = 0, viewW = 0, viewH = 0;            // page pixels
    int layerX0 = 0, layerY0 = 0, layerX1 = -1, layerY1 = -1;  // the view on the layer, inclusive
    // The page-space rectangle the layer rectangle covers; with margins (wide
    // view) it reaches beyond the page's columns and rows.
    int pageX = 0, pageY = 0, pageW = 0, pageH = 0;
    double scaleX = 1.0, scaleY = 1.0;    // layer pixels per page pixel
    double originX = 0.0, originY = 0.0;  // the page area's corner on the layer
    int centreX = 0, centreY = 0;         // projection centre on the layer, rounded
    double exactCentreX = 0.0, exactCentreY = 0.0;
    int projCX = 0, projCY = 0;  // projection centre, page pixels
    int lineWidth = 1;
    int zoom = 8;
    int32_t camX = 0, camY = 0, camZ = 0;  // world units
    int page = 0;
    HiResLayer* layer = nullptr;
    Bitmap target;  // over the layer's pixels

    // Prepares the frame; `zoom` is the shift the rest of the frame uses.
    void begin(int x, int y, int w, int h, int cx, int cy, int zoomShift, int32_t cameraX, int32_t cameraY,
               int32_t cameraZ, bool wantFull);
    // Makes the layer the target of the model drawing, clipped to the view.
    void beginDraw();
    // Removes the target and copies the centre pixel of each page pixel's
    // layer block into the page; the frame is inactive afterwards.
    void end();
    // A camera-space point (any one unit for all three) to layer pixels,
    // clamped to -32000..32000.
    void project(int32_t x, int32_t y, int32_t z, int16_t& sx, int16_t& sy) const;
    // Lines and dots as wide as the layer's scale.
    void line(int x0, int y0, int x1, int y1, uint16_t colour) const;
    void point(int x, int y, uint16_t colour) const;
    // The vertex transform of the model being drawn, in doubles, into the vertex slots.
    void transform(const LodModel& lod) const;
    // Sky and ground over the layer rectangle for the camera-space horizon
    // point (16.16) the horizon fill computed.
    void skyGround(const int32_t* point, uint8_t groundColour, uint8_t skyColour, int16_t roll, int16_t pitch) const;
    // A layer position back in page coordinates, rounded.
    int toPageX(int layerX) const;
    int toPageY(int layerY) const;
};

// The frame of the running renderView.
HiFrame& hiFrame();

// The render scale of the settings as the layers take it: 0 (native) or the
// allowed factor nearest to a stray value, as the settings file reads it.
int layerRenderScale();
// Full-height mode: enhanced preset, native render scale, full_screen_3d set
// and the HUD drawn over the scene.
bool fullHeightWanted(bool hudOverScene);

// How a layer is activated for (page, scale, fill). The program installs the
// video front end's activation, which sizes native layers to the window's
// output; without one they are sized for a 960 x 720 output in 4:3.
using LayerActivator = HiResLayer* (*)(int page, int scale, bool fill);
void setLayerActivator(LayerActivator activate);

// The draw page's layer, activated for the current settings; null in the original preset.
HiResLayer* hiResLayerForDrawPage();
// Fills `bitmap` over the layer's pixels.
void layerTarget(HiResLayer& layer, Bitmap& bitmap);
// Makes the layer the 2D target with the clip mapped onto it; false (and
// nothing changed) when a target is already set.
bool layerTargetBegin(HiResLayer& layer, Bitmap& bitmap);
// Removes the target and restores the clip layerTargetBegin saved.
void layerTargetEnd();
// Makes the whole layer show.
void layerShowPage(HiResLayer& layer);

// Darkens the layer behind a HUD rectangle (page pixels) and lets the layer
// show through it; a nonzero level darkens at most once between two frames.
void hudBackingRect(int x, int y, int w, int h, uint8_t level);
// Forgets the darkening table (tests).
void hudBackingReset();

}  // namespace mt::render
