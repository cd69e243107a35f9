// Loading the original model table out of the data segment and the vertex
// records out of each model's ".pnt" file.
#include <algorithm>

#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"
#include "platform/files/krlib.h"
#include "platform/base/log.h"
#include "render/data_segment.h"
#include "render/model.h"
#include "render/model_lod.h"
#include "render/model_store.h"
#include "render/pnt_file.h"
#include "render/r3dmath.h"
#include "render/vertex_digits.h"
#include "render/xform.h"

namespace mt::render {

namespace {

// Names are C strings in the data segment; a name runs to its NUL, the end
// of the segment or this many characters, whichever comes first (archive
// entry names are far shorter).
constexpr size_t kMaxNameLength = 64;

// Reads the name one byte at a time through the view. The index is 32-bit, so a name that starts
// near the top of the segment stops at kDsSize instead of wrapping back to offset 0. A name with
// no NUL in reach is cut at kMaxNameLength characters, and a first byte of 0 gives an empty
// string.
std::string readName(const DsView& ds, uint16_t off) {
    std::string name;
    for (uint32_t i = off; i < kDsSize && name.size() < kMaxNameLength; ++i) {
        const uint8_t c = ds.b(uint16_t(i));
        if (c == 0) break;
        name.push_back(char(c));
    }
    return name;
}

// Fills a descriptor from the header at DS offset h, with every field offset wrapped to 16 bits by
// the lambda. radius2 starts equal to radius. vRadius is the radius taken unsigned, times 56987,
// shifted right 16: radius 1000 gives 56987000 >> 16 = 869. A height-map word of 0 leaves
// heightMap null; any other value becomes the executable image's address for that data-segment
// offset.
void parseHeader(const DsView& ds, uint16_t h, game::ModelDesc& d) {
    auto at = [h](int k) { return uint16_t(h + k); };
    d.drawClass = ds.b(h);
    d.byte1 = ds.b(at(1));
    d.radius = int16_t(ds.w(at(2)));
    d.radius2 = d.radius;
    d.vRadius = int16_t((uint32_t(uint16_t(d.radius)) * 56987u) >> 16);
    d.boundRadius = ds.d(at(8));
    d.scaleExp = int8_t(ds.b(at(12)));
    d.byte13 = ds.b(at(13));
    d.lodNear = ds.w(at(14));
    d.lodMid = ds.w(at(16));
    d.cullDist = ds.w(at(18));
    for (int j = 0; j < 3; ++j) d.lod[j] = ds.w(at(20 + 2 * j));
    d.farClass = int16_t(ds.w(at(26)));
    d.word32 = ds.w(at(32));
    d.word40 = ds.w(at(40));
    d.word42 = ds.w(at(42));
    d.baseHeight = ds.w(at(44));
    d.word46 = ds.w(at(46));
    for (int k = 0; k < 6; ++k) d.bbox[k] = ds.d(at(48 + 4 * k));
    const uint16_t hm = ds.w(at(72));
    d.heightMap = hm ? exe().at(kDataSeg, hm) : nullptr;
}

// What is wrong with the executable's own model data.
DataFileFault exeFault(std::string what) {
    // Marks the read as done, so `what` alone carries the message.
    DataFileFault f{"mt.exe", {}, std::move(what)};
    f.read.read = true;
    return f;
}

// Loads LOD slot `slot` of a model. The header comes from the DS image. Vertex records come from
// the .pnt file only when flags bit value 2 is set. Parts come from the BSP tree unless flags bit
// value 1 is set. It returns false with `fault` set when there are too many vertices or the vertex
// data is missing. On success it registers the LOD offset in byLod and sets lodCount to slot + 1,
// which relies on slots arriving in order.
bool loadLod(ModelStore& st, const DsView& ds, ModelInfo& info, int slot, const PntFile& pnt, const EntryRead& from,
             int& partBudget, DataFileFault& fault) {
    const char* name = st.names[size_t(info.index)].c_str();
    LodModel& lod = info.lods[slot];
    // The reset clears any vertices or parts left from an earlier load before the header is read.
    lod = LodModel{};
    readLodHeader(ds, info.desc.lod[slot], lod);
    if (lod.vertCount > kMaxLodVertices) {
        fault = exeFault("model " + std::string(name) + " has " + std::to_string(lod.vertCount) + " vertices");
        return false;
    }
    if (lod.flags & 2) {
        std::string what;
        auto verts = pntLodVertices(pnt, slot, lod.vertCount, &what);
        if (!verts) {
            fault = {pnt.name, from, what};
            return false;
        }
        lod.precise = (pnt.flags[size_t(slot)] & kPntPrecise) != 0;
        lod.verts = buildVertexRecords(*verts, lod.exponent);
    }
    if (!(lod.flags & 1)) {
        // The LOD's share of the load's budget; once that is spent, later LODs find no parts.
        const int share = std::min(partBudget, kMaxLodPartSearchNodes);
        int left = share;
        // A share of 0 means the load's budget was already spent before this LOD, and that is not
        // warned about again for each LOD.
        if (!findParts(ds, lod.bspRoot, lod.parts, left) && share > 0)
            logWarn("models: %s LOD %d: parts search stopped after %d nodes", name, slot, share);
        // Only the nodes actually visited come out of the shared budget, so a small tree leaves
        // the rest for later LODs.
        partBudget -= share - left;
        // Vertices before the first part's `first` index are static: a first part at 10 gives
        // lastStatic 9. With no parts, every vertex is static.
        lod.lastStatic = lod.parts.empty() ? lod.vertCount - 1 : lod.parts.front().first - 1;
    } else {
        lod.lastStatic = lod.vertCount - 1;
    }
    lod.ready = true;
    // pntColours returns an empty span when the file lacks any of the colours, and then nothing is
    // written.
    if (lod.primCount > 0) patchPrimitiveColours(ds, lod.offset, pntColours(pnt, slot, lod.primCount));
    st.byLod.emplace(lod.offset, std::make_pair(info.index, slot));
    info.lodCount = slot + 1;
    return true;
}

// Builds the store in three passes: names, then descriptors, then each model's .pnt file and LODs.
// Each table record is 6 bytes: the header offset, then two words kept in the entry. The first
// unreadable or bad .pnt file stops the build, with `fault` naming it.
bool buildModels(ModelStore& st, std::span<const uint8_t> table, const PntReader& readPnt, DataFileFault& fault) {
    DsView ds(st.ds.data());
    const size_t n = modelTableLength(table);

    // Sized once: descriptors and names are pointed at from now on.
    st.infos.resize(n);
    st.entries.resize(n);
    st.names.resize(n);
    // Names come from the data as the executable holds it, before any header is rewritten.
    for (size_t i = 0; i < n; ++i) st.names[i] = readName(ds, ds.w(uint16_t(loadLE16(&table[6 * i]) + 34)));
    for (size_t i = 0; i < n; ++i) {
        ModelInfo& info = st.infos[i];
        info.dsOffset = loadLE16(&table[6 * i]);
        info.index = int(i);
        parseHeader(ds, info.dsOffset, info.desc);
        // Writes radius and the derived vRadius back into header words 4 and 6 in the DS image.
        ds.setW(uint16_t(info.dsOffset + 4), uint16_t(info.desc.radius));
        ds.setW(uint16_t(info.dsOffset + 6), uint16_t(info.desc.vRadius));
        st.byHeader.emplace(info.dsOffset, int(i));
        // The entry points at the descriptor inside infos, which is why infos must not be resized
        // after this.
        st.entries[i] = {&info.desc, loadLE16(&table[6 * i + 2]), loadLE16(&table[6 * i + 4])};
    }
    // Names are attached only once every string is in place. names is not resized again, so these
    // pointers hold until the next load clears it.
    for (size_t i = 0; i < n; ++i) st.infos[i].desc.name = st.names[i].c_str();

    int partBudget = kMaxPartSearchNodes;  // one for the whole table
    for (ModelInfo& info : st.infos) {
        const std::string& name = st.names[size_t(info.index)];
        const std::string file = name + ".pnt";
        std::vector<uint8_t> bytes;
        const EntryRead from = readPnt(file, bytes);
        if (!from.read) {
            fault = {file, from, {}};
            return false;
        }
        std::string what;
        auto pnt = parsePnt(name, std::move(bytes), &what);
        if (!pnt) {
            fault = {file, from, what};
            return false;
        }
        // Slots are read in order and stop at the first zero LOD offset: lod = {a, 0, c} loads one
        // LOD.
        for (int slot = 0; slot < 3 && info.desc.lod[slot] != 0; ++slot)
            if (!loadLod(st, ds, info, slot, *pnt, from, partBudget, fault)) return false;
    }
    return true;
}

// Hands the fault to a caller that tells it, else logs it.
void tellFault(DataFileFault wrong, DataFileFault* fault) {
    if (fault)
        *fault = std::move(wrong);
    else
        logError("models: %s", wrong.account().c_str());
}

}  // namespace

ModelStore& modelStore() {
    static ModelStore s;
    return s;
}

// Rebuilds the store from scratch. The DS image gets kDsSize bytes, zero-filled past the given
// segment, and every table and map is cleared. On failure loaded stays false, names may remain,
// and the fault goes to the caller or the log. On success the transform tables are invalidated and
// the hour-12 colours are written into the image.
bool modelsLoadFrom(std::span<const uint8_t> dataSegment, std::span<const uint8_t> table, const PntReader& readPnt,
                    DataFileFault* fault) {
    ModelStore& st = modelStore();
    st.loaded = false;
    st.ds.assign(kDsSize, 0);
    // A shorter segment leaves the rest zero; a longer one is cut at kDsSize.
    std::copy_n(dataSegment.begin(), std::min(dataSegment.size(), kDsSize), st.ds.begin());
    st.infos.clear();
    st.entries.clear();
    st.names.clear();
    st.byHeader.clear();
    st.byLod.clear();
    DataFileFault wrong;
    if (!buildModels(st, table, readPnt, wrong)) {
        // Lookups answer "none" after a failed load rather than half a table.
        st.infos.clear();
        st.entries.clear();
        st.byHeader.clear();
        st.byLod.clear();
        tellFault(std::move(wrong), fault);
        return false;
    }
    xfInvalidate();  // tables built for the old models
    st.loaded = true;
    modelsSetTimeOfDay(12);
    logInfo("models: %d models loaded", int(st.entries.size()));
    return true;
}

// Counts 6-byte records up to the first whose header word is 0. It counts at most kMaxModels and
// only whole records, so a 20-byte table gives at most 3.
size_t modelTableLength(std::span<const uint8_t> table) {
    const size_t records = std::min<size_t>(table.size() / 6, kMaxModels);
    size_t n = 0;
    while (n < records && loadLE16(&table[6 * n]) != 0) ++n;
    return n;
}

size_t modelTableLength() { return modelTableLength(exe().table(kModelTableSeg, 0, 6 * kMaxModels)); }

// An index outside the table gives 0, which a real record can also hold.
uint16_t modelTableFlags(int i) {
    const auto table = exe().table(kModelTableSeg, 0, 6 * kMaxModels);
    if (i < 0 || size_t(i) >= modelTableLength(table)) return 0;
    return loadLE16(&table[6 * size_t(i) + 4]);
}

// Once a load has succeeded, later calls return true without touching the store.
bool modelsLoad(DataFileFault* fault) {
    if (modelStore().loaded) return true;
    if (!mathInit()) {
        // The tables' own line has told it.
        if (fault) *fault = exeFault("its trigonometry tables are missing");
        return false;
    }
    auto dataSegment = exe().dgTable(0, kDsSize);
    if (dataSegment.empty()) {
        tellFault({"mt.exe", {}, {}}, fault);
        return false;
    }
    auto table = exe().table(kModelTableSeg, 0, 6 * kMaxModels);
    return modelsLoadFrom(
        dataSegment, table,
        [](const std::string& name, std::vector<uint8_t>& out) { return resources().fetch(name, out); }, fault);
}

bool modelsLoaded() { return modelStore().loaded; }

// Null only before the first load. A failed load keeps its copied image, so patches and farWord
// still see it.
uint8_t* dsImage() {
    ModelStore& st = modelStore();
    return st.ds.empty() ? nullptr : st.ds.data();
}

}  // namespace mt::render
