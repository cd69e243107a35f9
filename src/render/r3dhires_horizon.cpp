// The horizon fill on the layer: the same line as on the page (through the
// horizon point, tilted by the roll, stretched by the page's pixel aspect),
// crossed in doubles at every layer row instead of once per page row.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "render/r3dhires.h"

namespace mt::render {

namespace {

constexpr double kAspect = 23.0 / 20.0;  // the page's pixels are 1.15 times as tall as wide
constexpr double kFarCentre = 15001.0;   // a centre this far off is no line any more

void span(int x0, int x1, int y, uint8_t colour) { gfx().hline(x0, x1, y, uint16_t(0xFF00 | colour)); }

}  // namespace

void HiFrame::skyGround(const int32_t* point, uint8_t groundColour, uint8_t skyColour, int16_t roll,
                        int16_t pitch) const {
    const int x0 = layerX0, x1 = layerX1;
    if (x1 < x0 || layerY1 < layerY0) return;
    const uint16_t upPitch = uint16_t(pitch);
    const auto fillAll = [&](uint8_t c) {
        for (int r = layerY0; r <= layerY1; ++r) span(x0, x1, r, c);
    };
    const double z = point[2] / 65536.0;
    const double d = std::ldexp(1.0, zoom);
    const double m = z == 0 ? 0 : point[0] / 65536.0 * d / z + projCX;
    const double l = z == 0 ? 0 : projCY - point[1] / 65536.0 * d / z;
    if (z == 0 || std::fabs(m) >= kFarCentre || std::fabs(l) >= kFarCentre) {
        fillAll(upPitch < 1440 ? skyColour : groundColour);
        return;
    }

    const double half = std::max(pageH * kAspect, pageW / kAspect);
    const double theta = -roll * 2.0 * std::numbers::pi / 2880.0;
    const double c = std::cos(theta), s = std::sin(theta);
    uint8_t above = c >= 0 ? groundColour : skyColour, below = c >= 0 ? skyColour : groundColour;
    uint8_t left = s > 0 ? skyColour : groundColour, right = s > 0 ? groundColour : skyColour;
    if (upPitch < 721 || upPitch > 2159) {
        std::swap(above, below);
        std::swap(left, right);
    }
    const double v = std::fabs(s) * half;  // vertical half extent of the segment
    const double a = s >= 0 ? m + c * kAspect * half : m - c * kAspect * half;

    for (int r = layerY0; r <= layerY1; ++r) {
        const double g = (r - originY + 0.5) / scaleY - 0.5;  // the row in page space
        if (v < 0.5) {
            span(x0, x1, r, g < l - 0.5 ? above : g < l + 0.5 ? groundColour : below);
        } else if (g < l - v) {
            span(x0, x1, r, above);
        } else if (g > l + v) {
            span(x0, x1, r, below);
        } else {
            // The crossing column, held to the layer rectangle before it becomes an int.
            const double cross = std::floor(((g - l) * (a - m) / v + m + 0.5) * scaleX + originX - 0.5);
            const int x = int(std::clamp(cross, double(x0) - 1, double(x1)));
            if (x >= x0) span(x0, std::min(x1, x), r, left);
            if (x < x1) span(std::max(x + 1, x0), x1, r, right);
        }
    }
}

}  // namespace mt::render
