// The mission's model accessors over the renderer's model table, and the
// heightmap cache.
#include <algorithm>
#include <cstring>

#include "mission/world/world.h"
#include "mission/world/world_layer.h"
#include "platform/base/error.h"
#include "platform/base/log.h"
#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"
#include "render/model.h"

namespace mt::game::mission {

namespace {

constexpr size_t kHeightmapRecordSize = 16;

// Image index of a pointer into the executable's image, or false when the
// pointer lies outside it. Compared as addresses: a pointer the model table
// took from an image that has since been replaced is never dereferenced.
bool imageIndexOf(const uint8_t* p, size_t& index) {
    const auto& image = exe().image();
    if (!p || image.empty()) return false;
    const auto addr = reinterpret_cast<uintptr_t>(p);
    const auto first = reinterpret_cast<uintptr_t>(image.data());
    if (addr < first || addr - first >= image.size()) return false;
    index = size_t(addr - first);
    return true;
}

// The record and its samples as they lie in the image, or false when either
// does not lie whole inside it or a size is not positive.
bool readHeightmap(const uint8_t* record, Heightmap& out) {
    size_t at = 0;
    if (!imageIndexOf(record, at) || !rangeInside(at, kHeightmapRecordSize, exe().image().size())) return false;
    ByteReader in(std::span<const uint8_t>(record, kHeightmapRecordSize), "heightmap record");
    const uint16_t offset = in.u16();
    const uint16_t segment = in.u16();
    out.width = in.i16();
    out.depth = in.i16();
    out.xOffset = in.u16();
    out.zOffset = in.u16();
    out.cellShift = in.i16();
    out.heightShift = in.i16();
    if (out.width <= 0 || out.depth <= 0) return false;
    // The segment counts from the start of the image.
    out.data = exe().at(uint16_t(segment + 0x1000), offset);
    size_t samples = 0;
    return imageIndexOf(out.data, samples) &&
           rangeInside(samples, size_t(out.width) * size_t(out.depth), exe().image().size());
}

}  // namespace

void ensureModels() {
    if (!render::modelsLoad()) fatal("mission: models could not be loaded");
}

const ModelDesc* model(uint16_t dsOffset) {
    if (dsOffset == 0) return nullptr;
    ensureModels();
    const ModelDesc* d = render::modelByDs(dsOffset);
    if (!d) fatal("mission: no model descriptor at DS:%04X", unsigned(dsOffset));
    return d;
}

const ModelTableEntry& modelEntry(int i) {
    ensureModels();
    return render::modelTable(i >= 0 && i <= kLastModelEntry ? i : kLastModelEntry);
}

uint16_t modelOffset(const ModelDesc* desc) { return desc ? render::modelDsOffset(desc) : 0; }

const char* modelName(const ModelDesc* desc) { return desc ? render::modelName(desc) : ""; }

const Heightmap* modelHeightmap(const ModelDesc* desc) {
    if (!desc || !desc->heightMap) return nullptr;
    WorldLayer& w = wl();
    const auto& image = exe().image();
    const auto it = w.heightmaps.find(desc->heightMap);
    if (it != w.heightmaps.end()) {
        // Entries point into the image: one read from an image since
        // replaced (tests install many) is read again.
        const HeightmapEntry& e = it->second;
        size_t at = 0;
        if (e.imageBase == image.data() && e.imageSize == image.size() && imageIndexOf(desc->heightMap, at) &&
            rangeInside(at, kHeightmapRecordSize, image.size()) &&
            std::memcmp(e.record.data(), desc->heightMap, kHeightmapRecordSize) == 0)
            return &e.map;
        w.heightmaps.erase(it);
    }
    Heightmap map;
    if (!readHeightmap(desc->heightMap, map)) {
        // The original read whatever the record said; a damaged record
        // gives the model no terrain instead.
        if (w.badHeightmaps.insert(desc->heightMap).second)
            logWarn("mission: heightmap of model %s lies outside mt.exe; the model has no terrain", modelName(desc));
        return nullptr;
    }
    HeightmapEntry& e = w.heightmaps[desc->heightMap];
    e.map = map;
    e.imageBase = image.data();
    e.imageSize = image.size();
    std::memcpy(e.record.data(), desc->heightMap, kHeightmapRecordSize);
    return &e.map;
}

}  // namespace mt::game::mission
