// Fuzz entry point for the model drawing, structure-aware: the input is
// patches over the model showcase (support/model_input.h: place 0 the model
// table, place 1 the data segment). Every LOD of the table (up to 32) is
// drawn once in each of a few poses, whole and crossing every edge of the
// view, animated, in both presets, so damaged trees, primitives and offsets
// near the end of the segment are walked and drawn. A far pose that records
// a projection cache is drawn once more from the cache, which walks no tree.
// (Each walk of a damaged tree draws up to 16,384 primitives, so a damaged
// LOD is the costliest input there is: three walks, never more.)
#include <cstddef>
#include <cstdint>
#include <set>
#include <span>

#include "fixtures/render_view.h"
#include "platform/gfx/gfx.h"
#include "render/clip_frustum.h"
#include "render/model.h"
#include "render/model_draw.h"
#include "render/proj_cache.h"
#include "render/project.h"
#include "support/model_input.h"

namespace {

void setUp() {
    static fx::RenderView view;  // trigonometry tables and a fresh transform for the whole run
    mt::gfx().init();
    mt::gfx().setClip(0, 0, 320, 200);
    mt::render::projSetView(159, 99, 8);
    mt::render::frustumUpdate(320, 200, 8);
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
    return 0;
}
