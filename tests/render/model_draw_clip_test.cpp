// Primitives of objects crossing the view's edges: polygons and lines cut in
// 3D before they are projected, so that parts behind the camera never reach
// the page.
#include <gtest/gtest.h>

#include <vector>

#include "fixtures/render_draw.h"
#include "render/model.h"
#include "render/model_draw.h"

namespace r = mt::render;

namespace {

struct Probe {
    int x, y;
    uint8_t colour;
};

struct ClipCase {
    const char* what;
    std::vector<std::array<int16_t, 3>> coords;  // camera space: the object sits at the camera
    std::vector<uint8_t> prim;
    uint8_t clipBits;
    bool enhanced;
    std::vector<Probe> probes;
};

uint32_t drawAtCamera(const ClipCase& c) {
    fx::DrawScene scene;
    const fx::PlacedModel m = scene.add({.coords = c.coords, .prims = {c.prim}});
    EXPECT_TRUE(scene.load());
    scene.frame.enhanced = c.enhanced;
    mt::game::Obj3D o = scene.object(m);
    r::RenderRec rec = scene.record(o, m, 0, 0, 0, c.clipBits);
    r::drawModel(rec, scene.frame);
    for (const Probe& p : c.probes) EXPECT_EQ(scene.at(p.x, p.y), p.colour) << c.what << " at " << p.x << ", " << p.y;
    return scene.checksum();
}

// A floor 50 units below the eye from 100 behind to 400 ahead; its far edge is row 99 + 50 * 257 / 400 = 131.
const std::vector<std::array<int16_t, 3>> kFloor = {
    {-200, -50, -100}, {200, -50, -100}, {200, -50, 400}, {-200, -50, 400}};
// Walls 50 units left and right of the eye from 50 behind to 300 ahead.
const std::vector<std::array<int16_t, 3>> kLeftWall = {
    {-50, -20, -50}, {-50, -20, 300}, {-50, 20, 300}, {-50, 20, -50}};
const std::vector<std::array<int16_t, 3>> kRightWall = {{50, -20, -50}, {50, 20, -50}, {50, 20, 300}, {50, -20, 300}};

TEST(ModelDrawClip, PolygonsAndLinesCrossingTheView) {
    const ClipCase cases[] = {
        {"floor reaching behind the camera",
         kFloor,
         fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3}),
         3,
         false,
         {{159, 199, 5}, {0, 199, 5}, {159, 140, 5}, {159, 125, 0}, {159, 0, 0}}},
        {"floor with the bottom bit only",
         kFloor,
         fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3}),
         2,
         false,
         {{159, 199, 5}, {159, 125, 0}}},
        {"floor from its far edge",
         {kFloor[2], kFloor[3], kFloor[0], kFloor[1]},
         fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3}),
         15,
         false,
         {{159, 199, 5}, {159, 125, 0}}},
        {"left wall",
         kLeftWall,
         fx::polygon(0, 0, 0xFF06, {0, 1, 2, 3}),
         5,
         false,
         {{0, 99, 6}, {100, 99, 6}, {130, 99, 0}, {300, 99, 0}}},
        {"right wall, enhanced: cut at the right plane",
         kRightWall,
         fx::polygon(0, 0, 0xFF06, {0, 1, 2, 3}),
         9,
         true,
         {{319, 99, 6}, {220, 99, 6}, {190, 99, 0}, {20, 99, 0}}},
        {"line along the floor into the view",
         {{0, -50, -100}, {0, -50, 400}},
         fx::line(0, 0, 0xFF07, 0, 1),
         3,
         false,
         {{159, 199, 7}, {159, 140, 7}, {159, 125, 0}}},
        {"line behind the camera",
         {{-20, -20, -100}, {20, -20, -100}},
         fx::line(0, 0, 0xFF07, 0, 1),
         3,
         false,
         {{159, 51, 0}}},
        {"polygon wholly inside",
         {{-20, -20, 200}, {20, -20, 200}, {20, 20, 200}, {-20, 20, 200}},
         fx::polygon(0, 0, 0xFF05, {0, 1, 2, 3}),
         15,
         false,
         {{159, 99, 5}, {200, 99, 0}}},
    };
    for (const ClipCase& c : cases) drawAtCamera(c);
}

TEST(ModelDrawClip, LineBehindTheCameraIsDrawnWithoutClipBits) {
    // Without clip bits the ends are projected through the camera, mirrored:
    // the record's clip bits are what keeps such lines off the page.
    drawAtCamera({"line behind the camera, no clip bits",
                  {{-20, -20, -100}, {20, -20, -100}},
                  fx::line(0, 0, 0xFF07, 0, 1),
                  0,
                  false,
                  {{159, 51, 7}}});
}

TEST(ModelDrawClip, InsidePolygonLooksTheSameWithAndWithoutClipBits) {
    const std::vector<std::array<int16_t, 3>> tri = {{-30, -10, 150}, {35, -25, 180}, {5, 40, 120}};
    const uint32_t plain = drawAtCamera({"plain", tri, fx::polygon(0, 0, 0xFF05, {0, 1, 2}), 0, false, {}});
    const uint32_t clipped = drawAtCamera({"clipped", tri, fx::polygon(0, 0, 0xFF05, {0, 1, 2}), 15, false, {}});
    EXPECT_EQ(plain, clipped);
}

TEST(ModelDrawClip, RightEdgeOfTheOriginalPreset) {
    // The original clips the right edge against the left plane once more,
    // which keeps the part behind the camera; the enhanced preset cuts it off.
    const ClipCase original{"right wall, original", kRightWall, fx::polygon(0, 0, 0xFF06, {0, 1, 2, 3}), 9, false, {}};
    ClipCase enhanced = original;
    enhanced.enhanced = true;
    EXPECT_NE(drawAtCamera(original), drawAtCamera(enhanced));
}

TEST(ModelDrawClip, LargestPolygonClippedAgainstEveryPlane) {
    // 255 vertices (the most a record names) zigzagging across every edge of
    // the view and behind the camera: the clip buffers hold the growth.
    std::vector<std::array<int16_t, 3>> coords;
    for (int i = 0; i < 128; ++i)
        coords.push_back({int16_t((i % 2 ? 1 : -1) * (300 + i)), int16_t((i % 4 < 2 ? 1 : -1) * 250),
                          int16_t(i % 3 == 0 ? -50 : 100 + i)});
    std::vector<uint8_t> prim = {0x00, 0x00, 0x00, 0x05, 0xFF, 0x00, 255};
    for (int i = 0; i < 255; ++i) prim.push_back(uint8_t(i % 128));
    for (bool enhanced : {false, true}) drawAtCamera({"zigzag", coords, prim, 15, enhanced, {}});
}

}  // namespace
