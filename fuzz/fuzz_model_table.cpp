// Fuzz entry point for the model table: the first 768 bytes are the table at
// 0x514B:0000, the rest the data segment with the model headers, LOD
// headers, BSP trees and primitives. Every model gets the same valid ".pnt"
// file of 128 vertices in all three slots, so the load goes on into the LODs.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fixtures/render_models.h"
#include "render/model.h"

namespace {

const std::vector<uint8_t>& pnt() {
    static const std::vector<uint8_t> file = [] {
        fx::PntLodData lod;
        for (int i = 0; i < 128; ++i) {
            lod.coords.push_back({int16_t(i * 97 - 6000), int16_t(i * 13), int16_t(-i * 255)});
            lod.parents.push_back(uint8_t(i == 0 ? 255 : (i * 7) % 131));
            lod.colours.push_back(uint8_t(i));
        }
        lod.colours.resize(255, 9);
        fx::PntLodData precise = lod;
        precise.flags = 0x08;
        return fx::pntFile({lod, precise, lod});
    }();
    return file;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace r = mt::render;
    std::span<const uint8_t> in(data, size);
    auto table = in.first(std::min<size_t>(size, 768));
    auto ds = in.subspan(table.size());
    const bool ok = r::modelsLoadFrom(ds, table, [](const std::string&, std::vector<uint8_t>& out) {
        out = pnt();
        return true;
    });
    if (!ok) return 0;
    for (int i = -1; i <= r::modelCount(); ++i) {
        const mt::game::ModelDesc* d = r::modelByIndex(i);
        if (r::modelTable(i).model != d) __builtin_trap();
        if (!d) continue;
        if (r::modelIndex(r::modelByDs(r::modelDsOffset(d))) < 0) __builtin_trap();
        const r::ModelInfo* info = r::modelInfo(d);
        for (int j = 0; j < info->lodCount; ++j) {
            const r::LodModel& lod = info->lods[j];
            if (lod.vertCount > 128 || !r::lodModelAt(lod.offset)) __builtin_trap();
            for (const r::PartRef& p : lod.parts) r::farWord(0x56BF, p.record);
        }
        (void)r::modelName(d);
    }
    for (int hour = 0; hour < 24; ++hour) r::modelsSetTimeOfDay(hour);
    return 0;
}
