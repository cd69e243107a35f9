#pragma once
// World files: the objects of a mission's world (18-byte records) and the
// companion file with the world's description, loaded into the render world,
// and the 126 hidden spare objects the vegetation scatter moves about.
//
// Names come from the executable's data segment: world i (0..32) is the
// string at the word at 0x1CD0 + 2i; the world-file suffix is the string at
// 0x33BA and the companion suffix the one at 0x33BD (companion file: name,
// world suffix, companion suffix).
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/krlib.h"
#include "render/world.h"
#include "render/world_types.h"

namespace mt::render {

constexpr int kWorldCount = 33;
constexpr int kWorldRecordSize = 18;
constexpr int kMaxWorldObjects = 524;  // the file-order list never grows beyond this
constexpr int kSpareCount = 126;
constexpr int kSpareModelIndex = 38;
constexpr int kWorldDescSize = 64;
constexpr uint16_t kWorldNameTable = 0x1CD0;
constexpr uint16_t kWorldSuffix = 0x33BA;
constexpr uint16_t kCompanionSuffix = 0x33BD;

// One record of a world file, as stored.
struct WorldRecord {
    uint8_t angle = 0;
    uint8_t byte1 = 0;
    int32_t x = 0;  // distance units
    int32_t z = 0;
    uint8_t model = 0;  // model-table index
    uint8_t byte11 = 0;
    uint16_t flags = 0;
    int16_t strength = 0;
    uint8_t cover = 0;
    uint8_t solidity = 0;
};

// The whole records of a world file, at most kMaxWorldObjects; a trailing
// part shorter than a record is ignored.
std::vector<WorldRecord> parseWorldRecords(std::span<const uint8_t> file, std::string_view name);
// What a cut inside a record left of a world file of `size` bytes: "27
// bytes, cut at byte 27 inside object 1 (bytes 18..35)"; "" when it holds
// whole records only. Objects are counted from 0, as a mission's target
// structures count them.
std::string worldFileCut(size_t size);
// A map is 2^24 world units across (256 line-of-sight blocks, one render
// grid cell). A position whose x or z lies a whole map or more from the
// origin, either way, is on no map: a sum of it and the game's offsets
// would leave 32 bits.
constexpr int32_t kMapSpan = int32_t(1) << kCellShift;
// What a world file's records hold that the game does not have, for the
// first record that holds it; "" when nothing: a model past the model table
// ("object 2's model 200 is past the model table's 97"; the original made
// it an object of no model, which may be the one an objective names), or a
// position on no map ("object 19 (x 1000, z 65536) lies on no map"; its
// world units, 256 times it, would leave 32 bits and wrap to another
// place). Objects are counted from 0, as above. The model table must be
// loaded.
std::string worldRecordFault(std::span<const WorldRecord> records);
// The nodes of the object block wldBuild adds for these records: their
// objects and the spares, as mt.exe's model table flags them.
BlockUse worldBlockUse(std::span<const WorldRecord> records);
// The body heading of a record's angle byte: (2a, plus 1 unless a multiple of 15) * 8.
int16_t worldHeading(uint8_t angle);
// The 64-byte description from a companion file's bytes (all zero for an empty file).
std::array<char, kWorldDescSize> worldDescFrom(std::span<const uint8_t> companion);

// The world's file name stem; empty for i outside 0..32.
std::string worldName(int i);

// World i's file as the archives give it: its name ("W01.w"), empty when i
// names no world, and how the read went (`bytes` holds what was read).
struct WorldFileRead {
    std::string file;
    EntryRead read;
};
WorldFileRead fetchWorldFile(int i, std::vector<uint8_t>& bytes);

// Loads world i's file and companion file into the open render world and
// creates the spares. False (with a logged error) when the world file cannot
// be read.
bool wldLoad(int i);
// Steps of wldLoad after the files are read: the file's objects, the
// description and the spares. The world must be open.
void wldBuild(std::span<const uint8_t> file, std::string_view name, std::span<const uint8_t> companion);
// Deletes the world-file objects; their bodies stay in the render world.
void wldFree();

int worldIndex();
const char* worldDesc();
const std::vector<game::WorldObject*>& worldObjects();
int worldFileObjectCount();
// Spare i (0..125), null beyond or before a load.
game::WorldObject* spareObject(int i);

}  // namespace mt::render
