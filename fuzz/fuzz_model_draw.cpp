// Fuzz entry point for the model drawing, structure-aware: the input is
// patches over the model showcase (support/model_input.h: place 0 the model
// table, place 1 the data segment). Every LOD of the table (up to 32) is
// drawn once in each of a few poses, whole and crossing every edge of the
// view, animated, in both presets, so damaged trees, primitives and offsets
// near the end of the segment are walked and drawn. A far pose that records
// a projection cache is drawn once more from the cache, which walks no tree.
// (Each walk of a damaged tree draws up to 16,384 primitives, so a damaged
// LOD is the costliest input there is: three walks, never more.) Then the
// same LODs once more on a high-resolution layer whose render scale and odd
// output width come from a hash of the input.
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>

#include "fixtures/render_view.h"
#include "platform/base/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/hires_layer.h"
#include "platform/gfx/video_memory.h"
#include "render/clip_frustum.h"
#include "render/model.h"
#include "render/model_draw.h"
#include "render/proj_cache.h"
#include "render/project.h"
#include "render/r3dhires.h"
#include "support/model_input.h"

namespace {

void setUp() {
    static fx::RenderView view;  // trigonometry tables and a fresh transform for the whole run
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
    // Each distinct LOD once, at most 32, as on the page: a damaged tree's
    // walk is the costliest thing an input can ask for.
    std::set<uint16_t> drawn;
    for (int i = 0; i < r::modelCount() && drawn.size() < 32; ++i) {
        const mt::game::ModelDesc* d = r::modelByIndex(i);
        const r::ModelInfo* info = r::modelInfo(d);
        if (!info) continue;
        for (int j = 0; j < info->lodCount && drawn.size() < 32; ++j) {
            if (!drawn.insert(info->lods[j].offset).second) continue;
            const uint8_t clip = uint8_t(drawn.size() & 1 ? 15 : 0);
            {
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
    }
    f.end();
    mt::settings().preset = mt::Preset::Original;
    mt::gfx().video().dropLayers();
    mt::gfx().refreshCoverage();
    mt::gfx().setClip(0, 0, 320, 200);
}

struct Pose {
    int16_t x, y, z, heading, state;
    uint8_t clip, shift;
    bool enhanced;
};
// Far and cached, near and crossing the view's edges, at the camera.
constexpr Pose kPoses[] = {{0, 0, 3000, 0, 0, 0, 0, false},
                           {-200, 100, 400, 1500, 40, 15, 3, true},
                           {0, -20, 10, 700, 1, 15, 9, false}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    namespace r = mt::render;
    static const bool ready = (setUp(), true);
    (void)ready;
    if (!fz::loadModelInput(std::span(data, size))) return 0;
    r::DrawFrame frame;
    // A LOD shared by several models (a table of copies) is drawn once, and
    // an input draws at most twice the showcase's LODs: more LODs of the same
    // kinds only cost time.
    constexpr size_t kMaxLods = 32;
    std::set<uint16_t> drawn;
    for (int i = 0; i < r::modelCount(); ++i) {
        const mt::game::ModelDesc* d = r::modelByIndex(i);
        const r::ModelInfo* info = r::modelInfo(d);
        if (!info) continue;
        for (int j = 0; j < info->lodCount; ++j) {
            if (drawn.size() == kMaxLods || !drawn.insert(info->lods[j].offset).second) continue;
            for (const Pose& p : kPoses) {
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
                frame.enhanced = p.enhanced;
                r::drawModel(rec, frame);
                // A replay draws what the walk drew; after a damaged tree's
                // walk that is thousands of primitives, so only a real LOD's worth is replayed.
                if (rec.cache && rec.cache->marker == r::kCacheMarker && rec.cache->prims.size() <= 255)
                    r::drawModel(rec, frame);
                r::freeCache(rec.cache);
            }
        }
    }
    drawOnLayer(std::span(data, size));
    return 0;
}
