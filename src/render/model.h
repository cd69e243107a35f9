#pragma once
// The original model data: the renderer's private copy of the executable's
// data segment (the DS image, patched while drawing), the parsed model table
// and each model's LODs with vertex records built from its ".pnt" file.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "render/data_file.h"
#include "render/model_desc.h"

namespace mt::render {

constexpr size_t kDsSize = 65536;
constexpr int kMaxLodVertices = 128;
constexpr int kMaxModels = 128;
constexpr uint16_t kModelTableSeg = 0x514B;
constexpr uint16_t kDataSeg = 0x56BF;
// The two time-of-day colour tables of the data segment, four entries each,
// one for every four hours away from noon: the lamps' colour and the colour
// of the primitives that darken with the day.
constexpr uint16_t kHourColours = 0x07B6;
constexpr uint16_t kHourShades = 0x07BA;

// One vertex as signed power-of-two digits of its offset from its parent, so
// the transform needs only additions.
struct VertexRecord {
    uint8_t parent = 255;       // 255: the model origin
    int8_t digits[3][15] = {};  // x, y, z digits for bit positions 0..14
    int16_t offset[3] = {};     // the offsets themselves
};
static_assert(sizeof(VertexRecord) == 52);

// An articulated part: a BSP leaf with bits 0 and 2, its record at leaf + 2 + 2 * leaf[1].
struct PartRef {
    uint16_t record = 0;  // words 0, 2, 4: heading, pitch, roll
    uint8_t first = 0;    // record byte 7
    uint8_t last = 0;     // record byte 8
};

struct LodModel {
    uint16_t offset = 0;   // DS offset of the LOD header
    int primCount = 0;     // header byte 0
    int vertCount = 0;     // header byte 1, at most 128
    uint8_t animType = 0;  // 0..9, from the far address at header bytes 2..5
    uint16_t bspRoot = 0;  // header word 10
    int polyCount = 0;     // header byte 12
    uint8_t flags = 0;     // header byte 13: bit 0 no parts, bit 1 vertices from the ".pnt" file
    bool ready = false;
    bool precise = false;  // 32-bit accumulation in the vertex transform
    int exponent = -1;     // -1..14
    std::vector<VertexRecord> verts;
    std::vector<PartRef> parts;
    int lastStatic = -1;  // vertices 0..lastStatic turn with the model itself
};

struct ModelInfo {
    uint16_t dsOffset = 0;
    int index = 0;
    game::ModelDesc desc;
    LodModel lods[3];
    int lodCount = 0;
};

// Loads everything once from mt::exe() and mt::resources(); true at once
// when loaded. A failed load logs one error line, "models: " and the
// fault's account ("models: FX27926.pnt in LIB03.LIB is damaged: ..."); with
// `fault` the line is not logged but handed back there, for a caller that
// tells it itself.
bool modelsLoad(DataFileFault* fault = nullptr);
bool modelsLoaded();
// Reads ".pnt" files by name for the loader, answering as
// mt::resources().fetch does; a reader of its own (tests) answers a file it
// holds as read with no archive.
using PntReader = std::function<EntryRead(const std::string& name, std::vector<uint8_t>& out)>;
// The load on a data segment and a model table already in memory (the
// trigonometry tables must be ready); modelsLoad runs this.
bool modelsLoadFrom(std::span<const uint8_t> dataSegment, std::span<const uint8_t> table, const PntReader& readPnt,
                    DataFileFault* fault = nullptr);

// The models a model table holds: its records up to the first whose
// header offset is 0. The second form reads mt.exe's table, without
// loading the models (a mission's world is checked before any is drawn).
size_t modelTableLength(std::span<const uint8_t> table);
size_t modelTableLength();
// The object flags of entry i of mt.exe's model table, as modelTable(i)
// gives them once loaded (0 past the table), read without loading the
// models: they decide the bytes of the object block a world's object takes.
uint16_t modelTableFlags(int i);

// The DS image (65536 bytes), null before the first load.
uint8_t* dsImage();
// The word at seg:off of the executable, read from the DS image where it covers the address.
int farWord(uint16_t seg, uint16_t off);
// Patches the time-of-day colours (hour 0..23); nothing before the first load.
void modelsSetTimeOfDay(int hour);

const game::ModelTableEntry& modelTable(int i);
int modelCount();
const game::ModelDesc* modelByIndex(int i);
const game::ModelDesc* modelByDs(uint16_t off);
const ModelInfo* modelInfo(const game::ModelDesc* desc);
const LodModel* lodModelAt(uint16_t off);
uint16_t modelDsOffset(const game::ModelDesc* desc);
int modelIndex(const game::ModelDesc* desc);
const char* modelName(const game::ModelDesc* desc);

}  // namespace mt::render
