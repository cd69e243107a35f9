// Fuzz entry point for the model table loader, structure-aware: the input is
// patches over the model showcase (support/model_input.h: place 0 the model
// table, place 1 the data segment). A load that succeeds must answer every
// lookup consistently, and every LOD it built must hold what its header says.
#include <cstddef>
#include <cstdint>
#include <span>

#include "render/model.h"
#include "support/model_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace r = mt::render;
    if (!fz::loadModelInput(std::span(data, size))) return 0;
    for (int i = -1; i <= r::modelCount(); ++i) {
        const mt::game::ModelDesc* d = r::modelByIndex(i);
        if (r::modelTable(i).model != d) __builtin_trap();
        if (!d) continue;
        if (r::modelIndex(r::modelByDs(r::modelDsOffset(d))) < 0) __builtin_trap();
        const r::ModelInfo* info = r::modelInfo(d);
        for (int j = 0; j < info->lodCount; ++j) {
            const r::LodModel& lod = info->lods[j];
            if (lod.vertCount > r::kMaxLodVertices || !r::lodModelAt(lod.offset) || !lod.ready) __builtin_trap();
            if ((lod.flags & 2) && lod.verts.size() != size_t(lod.vertCount)) __builtin_trap();
            for (const r::PartRef& p : lod.parts) r::farWord(r::kDataSeg, p.record);
        }
        (void)r::modelName(d);
    }
    for (uint16_t off : {0x0000, 0xFFFE, 0xFFFF}) r::farWord(r::kDataSeg, off);
    for (int hour = 0; hour < 24; ++hour) r::modelsSetTimeOfDay(hour);
    return 0;
}
