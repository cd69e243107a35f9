// Look-ups into the loaded model table and the two patch functions that
// write into the DS image from outside the model drawing.
#include <cstdlib>

#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"
#include "render/data_segment.h"
#include "render/model.h"
#include "render/model_store.h"

namespace mt::render {

namespace {

// Maps a descriptor pointer back to its record by address arithmetic, in constant time. Pointers
// before the first record, not exactly at a record's desc, or past the last record give null.
const ModelInfo* infoOf(const game::ModelDesc* desc) {
    const auto& infos = modelStore().infos;
    if (!desc || infos.empty()) return nullptr;
    // A descriptor counts only when it is exactly the one inside a record.
    const auto addr = reinterpret_cast<uintptr_t>(desc);
    const auto first = reinterpret_cast<uintptr_t>(&infos.front().desc);
    if (addr < first) return nullptr;
    const uintptr_t delta = addr - first;
    if (delta % sizeof(ModelInfo) != 0) return nullptr;
    const size_t i = delta / sizeof(ModelInfo);
    return i < infos.size() ? &infos[i] : nullptr;
}

}  // namespace

// An index out of range gets a shared default entry instead of failing.
const game::ModelTableEntry& modelTable(int i) {
    static const game::ModelTableEntry empty;
    const auto& entries = modelStore().entries;
    return (i >= 0 && size_t(i) < entries.size()) ? entries[size_t(i)] : empty;
}

int modelCount() { return int(modelStore().entries.size()); }

const game::ModelDesc* modelByIndex(int i) {
    const auto& infos = modelStore().infos;
    return (i >= 0 && size_t(i) < infos.size()) ? &infos[size_t(i)].desc : nullptr;
}

// Only header offsets registered by a successful build are found; any other offset gives null.
const game::ModelDesc* modelByDs(uint16_t off) {
    const ModelStore& st = modelStore();
    auto it = st.byHeader.find(off);
    return it == st.byHeader.end() ? nullptr : &st.infos[size_t(it->second)].desc;
}

const ModelInfo* modelInfo(const game::ModelDesc* desc) { return infoOf(desc); }

const LodModel* lodModelAt(uint16_t off) {
    const ModelStore& st = modelStore();
    auto it = st.byLod.find(off);
    if (it == st.byLod.end()) return nullptr;
    return &st.infos[size_t(it->second.first)].lods[it->second.second];
}

uint16_t modelDsOffset(const game::ModelDesc* desc) {
    const ModelInfo* info = infoOf(desc);
    return info ? info->dsOffset : 0;
}

int modelIndex(const game::ModelDesc* desc) {
    const ModelInfo* info = infoOf(desc);
    return info ? info->index : -1;
}

// An unknown descriptor gives an empty name rather than null.
const char* modelName(const game::ModelDesc* desc) {
    const ModelInfo* info = infoOf(desc);
    return info ? info->desc.name : "";
}

// Turns seg:off into a linear index. Indices inside the 64K data group are read from the DS image,
// so patched words are seen; others are read from the executable image. The upper limit of dg +
// 0xFFFE keeps both bytes in the segment. An index outside the image, or whose two bytes do not
// fit, reads 0.
int farWord(uint16_t seg, uint16_t off) {
    const int64_t index = int64_t(seg) * 16 + off - 0x10000;
    const int64_t dg = ExeImage::kDataGroup;
    uint8_t* ds = dsImage();
    if (ds && index >= dg && index <= dg + 0xFFFE) return DsView(ds).w(uint16_t(index - dg));
    const auto& image = exe().image();
    if (index < 0 || !rangeInside(uint64_t(index), 2, image.size())) return 0;
    return loadLE16(&image[size_t(index)]);
}

void modelsSetTimeOfDay(int hour) {
    if (!modelsLoaded()) return;
    const DsView ds(dsImage());
    // The index is the distance from noon divided by 4: hour 12 gives 0, hour 3 gives 9 / 4 = 2
    // and hour 0 gives 3.
    const int i = int(std::llabs(int64_t(hour) - 12) / 4);
    ds.setW(0xC5DE, 0x7800);
    ds.setB(0xAEE7, ds.b(uint16_t(kHourColours + i)));
    ds.setB(0xAEE8, 0x5A);
    const uint8_t c = ds.b(uint16_t(kHourShades + i));
    // Each of the three places gets the shade byte, followed by 0xFF.
    for (uint16_t at : {0xC493, 0xC49A, 0xC4A1}) {
        ds.setB(at, c);
        ds.setB(uint16_t(at + 1), 0xFF);
    }
}

}  // namespace mt::render
