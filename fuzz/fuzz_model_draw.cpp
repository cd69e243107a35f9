// Fuzz entry point for the model drawing: the first 768 bytes are the model
// table at 0x514B:0000, the rest the data segment with the models, as for
// fuzz_model_table. Every LOD of every model is drawn in a few poses, whole
// and crossing every edge of the view, and animated, so damaged trees,
// primitives and offsets near the end of the segment are walked and drawn.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fixtures/render_models.h"
#include "fixtures/render_view.h"
#include "platform/gfx/gfx.h"
#include "render/clip_frustum.h"
#include "render/model.h"
#include "render/model_draw.h"
#include "render/project.h"

namespace {

const std::vector<uint8_t>& pnt() {
    static const std::vector<uint8_t> file = [] {
        fx::PntLodData lod;
        for (int i = 0; i < 128; ++i) {
            lod.coords.push_back({int16_t(i * 37 - 2000), int16_t(i * 13 - 800), int16_t(-i * 55 + 3000)});
            lod.parents.push_back(uint8_t(i == 0 ? 255 : (i * 7) % 131));
        }
        fx::PntLodData precise = lod;
        precise.flags = 0x08;
        return fx::pntFile({lod, precise, lod});
    }();
    return file;
}

void setUp() {
    static fx::RenderView view;  // trigonometry tables for the whole run
    mt::gfx().init();
    mt::gfx().setClip(0, 0, 320, 200);
    mt::render::projSetView(159, 99, 8);
    mt::render::frustumUpdate(320, 200, 8);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace r = mt::render;
    static const bool ready = (setUp(), true);
    (void)ready;
    std::span<const uint8_t> in(data, size);
    auto table = in.first(std::min<size_t>(size, 768));
    auto ds = in.subspan(table.size());
    const bool ok = r::modelsLoadFrom(ds, table, [](const std::string&, std::vector<uint8_t>& out) {
        out = pnt();
        return true;
    });
    if (!ok) return 0;
    r::DrawFrame frame;
    struct Pose {
        int16_t x, y, z, heading, state;
        uint8_t clip, shift;
    };
    const Pose poses[] = {{0, 0, 3000, 0, 0, 0, 0}, {-200, 100, 400, 1500, 40, 15, 3}, {0, -20, 10, 700, 1, 15, 9}};
    for (int i = 0; i < r::modelCount(); ++i) {
        const mt::game::ModelDesc* d = r::modelByIndex(i);
        const r::ModelInfo* info = r::modelInfo(d);
        if (!info) continue;
        for (int j = 0; j < info->lodCount; ++j)
            for (const Pose& p : poses) {
                mt::game::Obj3D o;
                o.model = d;
                o.flags = mt::game::kObjShown | mt::game::kObjProjCache;
                o.heading = p.heading;
                o.pitch = p.state;
                r::RenderRec rec;
                rec.lod = info->lods[j].offset;
                rec.clipBits = p.clip;
                rec.shift = p.shift;
                rec.x = p.x;
                rec.y = p.y;
                rec.z = p.z;
                rec.depthKey = uint32_t(p.z) << 12;
                rec.obj = &o;
                for (bool enhanced : {false, true}) {
                    frame.enhanced = enhanced;
                    r::drawModel(rec, frame);
                    r::drawModel(rec, frame);  // a replay when the first recorded
                }
                r::freeCache(rec.cache);
            }
    }
    return 0;
}
