#pragma once
// Camera space to page pixels. The page projection reproduces the original
// 16-bit routine (integer parts, saturation to 0x7F00); the precise
// projection keeps 32-bit values for very large models near the camera. On an
// active high-resolution layer the layer projects instead.
#include <cstdint>

namespace mt::render {

// Any projected coordinate that does not fit in a signed 16-bit value.
constexpr int16_t kProjSaturated = 0x7F00;
// The zoom shift the 32-bit arithmetic holds: 2^15 times a 16-bit coordinate
// still fits, so a larger request is clamped.
constexpr int kMaxZoom = 15;

// What the view set-up hands the projection each frame.
struct ProjView {
    int16_t cx = 159, cy = 99;             // view centre on the page
    int zoom = 8;                          // 0..kMaxZoom
    int32_t camX = 0, camY = 0, camZ = 0;  // camera position, world units (24.8)
    bool precise = false;                  // the drawing switch for the model being drawn
};

ProjView& projView();
// Stores the centre and the zoom; the zoom is clamped into 0..kMaxZoom.
void projSetView(int cx, int cy, int zoom);

// The original page projection of the 16.16 point p[0..2].
void projectPage(const int32_t* p, int16_t& x, int16_t& y);
// The 32-bit projection of the precise switch.
void projectPrecise(const int32_t* p, int16_t& x, int16_t& y);
// a / b times 2^zoom by normalised 16-bit division; 0x7F00 when the quotient
// outgrows its doublings. Values beyond 16 bits are left for the caller to saturate.
int64_t divPrecise(int32_t a, int32_t b);
// The dispatch: the high-resolution frame when it is active (hiFrame(),
// r3dhires.h), else precise or page.
void project(const int32_t* p, int16_t& x, int16_t& y);
void projectVert(int32_t x, int32_t y, int32_t z, int16_t& sx, int16_t& sy);
// Vertex slot i's projection, computed and stored on first use.
void projectSlot(int i, int16_t& x, int16_t& y);

// Floating-point projection of a world point (24.8) through the camera
// matrix; false when the point is not in front.
bool projectWorld(int32_t wx, int32_t wy, int32_t wz, double& x, double& y, double* depth);

// Layer pixels per page pixel of the active frame (1 on the page).
double frameScaleX();
double frameScaleY();
// The larger layer scale rounded up, at least 1 (1 on the page).
int frameScale();
// The projection centre x the model drawing subtracts: the frame's rounded
// centre on the layer, the view centre on the page.
int projectionCentreX();
int frameZoom();

}  // namespace mt::render
