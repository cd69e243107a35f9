#pragma once
// The nodes of the render world and the objects of a world file, shared by
// the renderer and the mission world. Nodes are created only by the render
// world (render/world.h) and never freed one by one, so pointers to them stay
// valid until the world is freed.
#include <cstdint>

#include "render/model_desc.h"

namespace mt::game {

// Obj3D flag bits.
constexpr uint16_t kObjShown = 0x0001;           // drawn and tested by line of sight
constexpr uint16_t kObjNoOrient = 0x0002;        // drawn unrotated; 18 bytes of the emulated block instead of 24
constexpr uint16_t kObjSkyHidden = 0x0004;       // skipped while the whole view lies above the horizon
constexpr uint16_t kObjInView = 0x0008;          // in the renderer's persistent view list
constexpr uint16_t kObjProjCache = 0x0010;       // may record a projection cache
constexpr uint16_t kObjLosTransparent = 0x0020;  // tested by line of sight, never returned as met
constexpr uint16_t kObjSkipOnce = 0x0040;        // the next visibility test skips it
constexpr uint16_t kObjCrossedEdge = 0x0080;     // crossed a view edge at its last test
constexpr uint16_t kObjProbe = 0x0100;           // found by the mission's probes
constexpr uint16_t kObjPrecise = 0x0200;         // read by the model drawing's precision choice
constexpr uint16_t kObjBlocksSight = 0x1000;
constexpr uint16_t kObjAnyHeading = 0x2000;  // turned by any heading in line of sight; vegetation marker
constexpr uint16_t kObjGrid = 0x4000;        // placed into a grid cell when the world ends

struct Obj3D {
    const ModelDesc* model = nullptr;  // null: nothing is drawn
    uint16_t flags = 0;
    Obj3D* next = nullptr;  // every-frame list, grid list while building, or a cell's list
    int32_t x = 0;          // world units: distance units with 8 fraction bits
    int32_t y = 0;          // height
    int32_t z = 0;
    int16_t heading = 0;  // 2880 units to a turn
    int16_t pitch = 0;    // the animation state of animated models
    int16_t roll = 0;
};

// One object of a world file, or one of the hidden spares.
struct WorldObject {
    const ModelDesc* model = nullptr;
    Obj3D* body = nullptr;
    uint16_t type = 0;     // the model type of the model-table entry
    uint16_t flags = 0;    // bit 0: the mission's objective bit
    int16_t strength = 0;  // 0 or less: destroyed
    uint8_t cover = 0;     // how much it hides what is behind it
    uint8_t solidity = 0;  // above 126 blocks movement
};

}  // namespace mt::game
