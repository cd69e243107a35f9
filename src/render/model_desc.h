#pragma once
// The parsed header of one model of the original model table, shared by the
// renderer and the mission world. Models are named elsewhere by the
// data-segment offset of their header.
#include <cstdint>

namespace mt::game {

struct ModelDesc {
    uint8_t drawClass = 0;  // first key of the draw order
    uint8_t byte1 = 0;
    int16_t radius = 0;  // model units
    int16_t radius2 = 0;
    int16_t vRadius = 0;       // radius * 0.8696 (the vertical aspect)
    uint32_t boundRadius = 0;  // world units: distance units with 8 fraction bits
    int8_t scaleExp = 0;       // one model unit is 2^scaleExp world units
    uint8_t byte13 = 0;
    uint16_t lodNear = 0;  // LOD and cull distances in units of 256 world units
    uint16_t lodMid = 0;
    uint16_t cullDist = 0;
    uint16_t lod[3] = {};  // DS offsets of the LOD slots; slot 0 is drawn farthest
    int16_t farClass = 0;  // 19 or less: the coarse view-bounds test
    uint8_t zero1[8] = {};
    uint16_t word32 = 0;
    const char* name = "";  // zero-terminated, owned by the model table
    uint8_t zero2[8] = {};
    uint16_t word40 = 0;
    uint16_t word42 = 0;
    uint16_t baseHeight = 0;  // starting height of a world object
    uint16_t word46 = 0;
    uint32_t bbox[6] = {};  // (min, max) of x, y, z in world units, for line of sight
    // The height-map record in the executable image (0x56BF:offset), null for none.
    const uint8_t* heightMap = nullptr;
};

struct ModelTableEntry {
    const ModelDesc* model = nullptr;
    uint16_t type = 0;
    uint16_t flags = 0;  // object flags handed to worldAddObject
};

}  // namespace mt::game
