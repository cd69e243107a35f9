// Fuzz entry point for the model drawing: the first 768 bytes are the model
// table at 0x514B:0000, the rest the data segment with the models, as for
// fuzz_model_table. Every LOD of every model is drawn in a few poses, whole
// and crossing every edge of the view, and animated, so damaged trees,
// primitives and offsets near the end of the segment are walked and drawn;
// then again on a high-resolution layer whose render scale and odd output
// width come from a hash of the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fixtures/render_models.h"
#include "fixtures/render_view.h"
#include "platform/base/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/hires_layer.h"
#include "platform/gfx/video_memory.h"
#include "render/clip_frustum.h"
#include "render/model.h"
#include "render/model_draw.h"
#include "render/project.h"
#include "render/r3dhires.h"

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

struct LayerOutput {
    int width = 321, height = 201;
};
LayerOutput& layerOutput() {
    static LayerOutput o;
    return o;
}

mt::HiResLayer* activateFuzzedLayer(int page, int scale, bool fill) {
    const LayerOutput& o = layerOutput();
    return mt::gfx().video().activateLayer(page, scale, fill, o.width, o.height, true);
}

// Every LOD on a layer of render scale 0..7 (stray ones included) or, when
// native, of an odd output width; whole, and crossing the view's edges with a
// far object's negative shift.
void drawOnLayer(std::span<const uint8_t> in) {
    namespace r = mt::render;
    uint32_t h = 2166136261u;
    for (uint8_t c : in) h = (h ^ c) * 16777619u;
    mt::settings().preset = mt::Preset::Enhanced;
    mt::settings().render_scale = int(h & 7);
    mt::settings().wide_view = (h & 8) != 0;
    const int b = int(h >> 4) & 255;
    layerOutput() = {321 + 6 * b, 201 + b};
    r::setLayerActivator(&activateFuzzedLayer);
    r::HiFrame& f = r::hiFrame();
    f.begin(0, 0, 320, 200, 159, 99, 8, 0, 0, 0, false);
    f.beginDraw();
    r::DrawFrame frame;
    frame.enhanced = true;
    frame.view.layer = true;
    for (int i = 0; i < r::modelCount(); ++i) {
        const mt::game::ModelDesc* d = r::modelByIndex(i);
        const r::ModelInfo* info = r::modelInfo(d);
        if (!info) continue;
        for (int j = 0; j < info->lodCount; ++j)
            for (uint8_t clip : {uint8_t(0), uint8_t(15)}) {
                mt::game::Obj3D o;
                o.model = d;
                o.flags = mt::game::kObjShown;
                o.x = clip ? -256 * 200 : 0;
                o.z = 256 * 3000;
                r::RenderRec rec;
                rec.lod = info->lods[j].offset;
                rec.clipBits = clip;
                rec.shift = uint8_t(clip ? -3 : 2);
                rec.x = int16_t(clip ? -200 : 0);
                rec.z = 3000;
                rec.depthKey = 3000u << 12;
                rec.obj = &o;
                r::drawModel(rec, frame);
                r::freeCache(rec.cache);
            }
    }
    f.end();
    mt::settings().preset = mt::Preset::Original;
    mt::gfx().video().dropLayers();
    mt::gfx().refreshCoverage();
    mt::gfx().setClip(0, 0, 320, 200);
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
    drawOnLayer(in);
    return 0;
}
