// World files and their companion files, and the hidden spare objects.
#include "render/world_file.h"

#include <algorithm>
#include <memory>
#include <string>

#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"
#include "platform/files/krlib.h"
#include "platform/base/log.h"
#include "render/model.h"
#include "render/world.h"

namespace mt::render {

namespace {

struct WorldFileState {
    int index = -1;
    std::array<char, kWorldDescSize> desc{};
    std::vector<std::unique_ptr<game::WorldObject>> owned;  // file objects, then the spares
    std::vector<game::WorldObject*> fileOrder;
    int fileCount = 0;
    std::array<game::WorldObject*, kSpareCount> spares{};
};

WorldFileState& worldFileState() {
    static WorldFileState s;
    return s;
}

game::WorldObject* newObject(const game::ModelDesc* model) {
    auto& owned = worldFileState().owned;
    owned.push_back(std::make_unique<game::WorldObject>());
    owned.back()->model = model;
    return owned.back().get();
}

// Values the original forced by model type and by model-table index after
// reading a record, whatever the file said.
void applyOverrides(game::WorldObject& o, int modelIndex) {
    switch (o.type) {
        case 4:
        case 5:
        case 7:
        case 8:
        case 9:
        case 11:
        case 18:
            o.cover = 0;
            o.solidity = 31;
            break;
        case 16: o.strength = 50; break;
        case 3: o.strength = 25; break;
        case 6: o.solidity = 127; break;
        default: break;
    }
    if (modelIndex == 40 || modelIndex == 43) o.cover = 99;
    if (modelIndex == 32) o.cover = 100;
}

// The spares wait hidden until the vegetation scatter places them.
uint16_t spareFlags(uint16_t entryFlags) { return uint16_t(entryFlags & ~game::kObjShown); }

void createSpares() {
    WorldFileState& st = worldFileState();
    const game::ModelTableEntry& entry = modelTable(kSpareModelIndex);
    for (int k = 0; k < kSpareCount; ++k) {
        game::WorldObject* o = newObject(entry.model);
        o->body = worldAddObject(entry.model, 0, 0, spareFlags(entry.flags));
        o->type = entry.type;
        o->flags = 0;
        switch (entry.type) {
            case 3:
                o->strength = 25;
                o->cover = 25;
                o->solidity = 63;
                break;
            case 6:
                o->strength = 50;
                o->cover = 100;
                o->solidity = 127;
                break;
            default:
                o->strength = 0;
                o->cover = 100;
                o->solidity = 127;
                break;
        }
        st.spares[size_t(k)] = o;
        if (st.fileOrder.size() < size_t(kMaxWorldObjects)) st.fileOrder.push_back(o);
    }
}

// What keeps world i's file from loading, naming the world and its file;
// "" when it was read. An entry a cut left short is read as what remains:
// the archive has told of the cut.
std::string worldFileFault(int i, const WorldFileRead& r) {
    const std::string world = "world " + std::to_string(i);
    if (r.file.empty()) return world + " names no world";
    if (!r.read.found()) return world + "'s file " + r.file + " is missing";
    if (!r.read.read) return world + "'s file " + r.read.damaged(r.file);
    return {};
}

}  // namespace

std::vector<WorldRecord> parseWorldRecords(std::span<const uint8_t> file, std::string_view name) {
    const size_t count = std::min(file.size() / kWorldRecordSize, size_t(kMaxWorldObjects));
    std::vector<WorldRecord> out;
    out.reserve(count);
    ByteReader in(file.first(count * kWorldRecordSize), name);
    for (size_t i = 0; i < count; ++i) {
        WorldRecord r;
        r.angle = in.u8();
        r.byte1 = in.u8();
        r.x = in.i32();
        r.z = in.i32();
        r.model = in.u8();
        r.byte11 = in.u8();
        r.flags = in.u16();
        r.strength = in.i16();
        r.cover = in.u8();
        r.solidity = in.u8();
        out.push_back(r);
    }
    return out;
}

std::string worldFileCut(size_t size) {
    const size_t part = size % kWorldRecordSize;
    if (part == 0) return {};
    const size_t object = size / kWorldRecordSize, start = object * kWorldRecordSize;
    return std::to_string(size) + " bytes, cut at byte " + std::to_string(size) + " inside object " +
           std::to_string(object) + " (bytes " + std::to_string(start) + ".." +
           std::to_string(start + kWorldRecordSize - 1) + ")";
}

std::string worldRecordFault(std::span<const WorldRecord> records) {
    constexpr int32_t spanDu = kMapSpan >> 8;  // records place their objects in distance units
    const size_t models = modelTableLength();
    for (size_t i = 0; i < records.size(); ++i) {
        const WorldRecord& r = records[i];
        const std::string object = "object " + std::to_string(i);
        if (r.model >= models)
            return object + "'s model " + std::to_string(r.model) + " is past the model table's " +
                   std::to_string(models);
        if (r.x <= -spanDu || r.x >= spanDu || r.z <= -spanDu || r.z >= spanDu)
            return object + " (x " + std::to_string(r.x) + ", z " + std::to_string(r.z) + ") lies on no map";
    }
    return {};
}

BlockUse worldBlockUse(std::span<const WorldRecord> records) {
    BlockUse use;
    for (const WorldRecord& r : records) use.add(modelTableFlags(r.model));
    use.add(spareFlags(modelTableFlags(kSpareModelIndex)), kSpareCount);
    return use;
}

int16_t worldHeading(uint8_t angle) {
    const int twice = 2 * angle;
    return int16_t((twice + (twice % 15 != 0 ? 1 : 0)) * 8);
}

std::array<char, kWorldDescSize> worldDescFrom(std::span<const uint8_t> companion) {
    std::array<char, kWorldDescSize> desc{};
    if (companion.empty()) return desc;
    desc[0] = char(companion[0]);
    // The name is copied as it stands (NULs included); byte 63 always ends it.
    const size_t n = std::min(companion.size() - 1, size_t(kWorldDescSize - 2));
    std::copy_n(companion.begin() + 1, n, desc.begin() + 1);
    return desc;
}

std::string worldName(int i) {
    if (i < 0 || i >= kWorldCount) return {};
    const auto entry = exe().dgTable(uint16_t(kWorldNameTable + 2 * i), 2);
    if (entry.empty()) return {};
    return exe().dgString(loadLE16(entry.data()));
}

WorldFileRead fetchWorldFile(int i, std::vector<uint8_t>& bytes) {
    bytes.clear();
    WorldFileRead r;
    const std::string name = worldName(i);
    if (name.empty()) return r;
    r.file = name + exe().dgString(kWorldSuffix);
    r.read = resources().fetch(r.file, bytes);
    return r;
}

void wldBuild(std::span<const uint8_t> file, std::string_view name, std::span<const uint8_t> companion) {
    wldFree();
    WorldFileState& st = worldFileState();
    for (const WorldRecord& r : parseWorldRecords(file, name)) {
        const game::ModelTableEntry& entry = modelTable(r.model);
        game::WorldObject* o = newObject(entry.model);
        o->body = worldAddObject(entry.model, r.x, r.z, entry.flags);
        o->type = entry.type;
        o->body->heading = worldHeading(r.angle);
        o->flags = r.flags;
        o->strength = r.strength;
        o->cover = r.cover;
        o->solidity = r.solidity;
        applyOverrides(*o, r.model);
        st.fileOrder.push_back(o);
    }
    st.fileCount = int(st.fileOrder.size());
    st.desc = worldDescFrom(companion);
    createSpares();
}

bool wldLoad(int i) {
    wldFree();
    worldFileState().index = i;
    std::vector<uint8_t> file;
    const WorldFileRead r = fetchWorldFile(i, file);
    if (const std::string fault = worldFileFault(i, r); !fault.empty()) {
        logError("wld_load: %s", fault.c_str());
        return false;
    }
    // The objects before the cut are loaded, as the original loaded the
    // whole records; a mission whose objective names an object the cut left
    // out is refused before it gets here. A cut the archive's end made, the
    // archive has told.
    if (const std::string cut = worldFileCut(file.size()); !cut.empty() && !r.read.cut)
        logWarn("wld_load: %s; the part of object %zu is left out", r.read.damaged(r.file, cut).c_str(),
                file.size() / kWorldRecordSize);
    // A mission refuses such a world before it gets here; the viewers and
    // the camp scenes show it as the original did, and say so.
    if (const std::string fault = worldRecordFault(parseWorldRecords(file, r.file)); !fault.empty())
        logWarn("wld_load: %s", r.read.damaged(r.file, fault).c_str());
    std::vector<uint8_t> companion;
    if (!resources().read(r.file + exe().dgString(kCompanionSuffix), companion, Lookup::Optional)) companion.clear();
    wldBuild(file, r.file, companion);
    return true;
}

void wldFree() {
    WorldFileState& st = worldFileState();
    st.fileOrder.clear();
    st.owned.clear();
    st.fileCount = 0;
    st.spares.fill(nullptr);
}

int worldIndex() { return worldFileState().index; }
const char* worldDesc() { return worldFileState().desc.data(); }
const std::vector<game::WorldObject*>& worldObjects() { return worldFileState().fileOrder; }
int worldFileObjectCount() { return worldFileState().fileCount; }

game::WorldObject* spareObject(int i) { return (i >= 0 && i < kSpareCount) ? worldFileState().spares[size_t(i)] : nullptr; }

}  // namespace mt::render
