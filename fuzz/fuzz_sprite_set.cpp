// Fuzz entry point for the sprite sets and the soldier billboards: the input
// (fixtures/sprite_fuzz_input.h) gives fuzzed ".rle" and ".rlx" files for the
// soldier, headgear, flash and impact sets and the textures, and where and
// at which scales they are drawn. The sets are loaded from an archive of
// those files, then drawn through the three drawers, the billboard of a
// soldier in the fuzzed pose, the textures and flash without a unit, and an
// impact puff, on the page (which must stay untouched outside the clip) and
// on a layer whose render scale comes from a hash of the input.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "fixtures/krlib_writer.h"
#include "fixtures/render_scene.h"
#include "fixtures/sky_files.h"
#include "fixtures/sprite_fuzz_input.h"
#include "platform/base/settings.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/hires_layer.h"
#include "platform/gfx/video_memory.h"
#include "render/billboard.h"
#include "render/frame.h"
#include "render/impactfx.h"
#include "render/model.h"
#include "render/model_draw.h"
#include "render/r3dhires.h"
#include "render/sprites.h"

namespace {

namespace r = mt::render;

// Models whose objects the billboard draws without a unit, loaded once.
struct Models {
    fx::RenderScene scene;
    int loose[4] = {};
    Models() {
        loose[0] = scene.addSpriteModel({.header = r::kJungleModel});
        loose[1] = scene.addSpriteModel({.header = r::kBushModel});
        loose[2] = scene.addSpriteModel({.header = r::kMuzzleFlashModel});
        loose[3] = scene.addSpriteModel({});
        scene.load();
    }
};

struct Soldier {
    mt::game::Obj3D body;
    mt::game::Unit unit;
    mt::game::Status status;
    mt::game::Mover mover;
    mt::game::Anim anim;
    mt::game::Team team;
    mt::game::SeRecord record;
};

Soldier& soldier() {
    static Soldier s;
    return s;
}

mt::game::Unit* lookup(mt::game::Obj3D* o) { return o == &soldier().body ? &soldier().unit : nullptr; }
bool marked(mt::game::Unit*) { return true; }

void setUpSoldier(const fx::SpriteFuzzHeader& h) {
    Soldier& s = soldier();
    s = {};
    s.body.heading = int16_t(h.heading * 12);
    s.body.z = 96 * 256;
    s.unit.body = &s.body;
    s.unit.status = &s.status;
    s.unit.mover = &s.mover;
    s.unit.anim = &s.anim;
    s.unit.team = &s.team;
    s.unit.record = &s.record;
    s.status.personnel[8] = uint8_t(h.heading);
    s.record.tableIndex = h.pose;
    s.mover.moveMode = h.pose & 3;
    s.mover.flags = (h.pose & 4) ? mt::game::kMoverWet : 0;
    s.mover.height = h.height;
    s.mover.firingHeading = int16_t(h.heading * 3);
    s.anim.unitClass = h.unitClass;
    s.anim.sequence = int16_t(h.pose >> 3);
    s.anim.clock = h.x * 7;
}

// Every way in: the drawers, the soldier and the objects without a unit, a puff.
void drawAll(const fx::SpriteFuzzHeader& h, const Models& m) {
    const r::SpriteImage* body = r::spriteFrame("u", 0, 0);
    const std::span<const uint8_t> image = body ? body->frame() : std::span<const uint8_t>();
    r::sprDrawCentered(h.x, h.y, h.scale, image);
    r::sprDrawBottomCentered(h.x, h.y, h.scale, r::spriteTexture(r::SpriteTexture::Bush));
    r::sprDrawClippedBottom(h.x, h.y, h.scale, r::spriteTexture(r::SpriteTexture::Jungle));

    r::DrawState& d = r::drawState();
    d = {&soldier().body, 0, 0, h.depth, h.shift, 0};
    soldier().body.model = r::modelByIndex(m.loose[3]);
    r::billboardDraw(0, h.x, h.y);
    for (int k = 0; k < 4; ++k) {
        mt::game::Obj3D loose;
        loose.model = r::modelByIndex(m.loose[k]);
        loose.heading = soldier().body.heading;
        d.object = &loose;
        r::billboardDraw(0, h.x, h.y);
    }
    d = {};

    r::impactFxReset();
    r::impactPuffAdd({h.x * 16, h.y * 16, h.depth * 256}, h.pose & 7, mt::game::ImpactSurface(h.unitClass), 0);
    r::impactFxUpdate(1, h.height);
    r::impactFxDraw();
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

void drawOnLayer(std::span<const uint8_t> in, const fx::SpriteFuzzHeader& h, const Models& m) {
    uint32_t hash = 2166136261u;
    for (uint8_t c : in) hash = (hash ^ c) * 16777619u;
    mt::settings().preset = mt::Preset::Enhanced;
    mt::settings().render_scale = int(hash & 7);
    mt::settings().wide_view = (hash & 8) != 0;
    const int b = int(hash >> 4) & 255;
    layerOutput() = {321 + 6 * b, 201 + b};
    r::setLayerActivator(&activateFuzzedLayer);
    r::HiFrame& f = r::hiFrame();
    f.begin(0, 0, 320, 200, 159, 99, 8, 0, 0, 0, false);
    f.beginDraw();
    drawAll(h, m);
    f.end();
    mt::settings().preset = mt::Preset::Original;
    r::setLayerActivator(nullptr);
    mt::gfx().video().dropLayers();
    mt::gfx().refreshCoverage();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Models models;
    if (size < fx::kSpriteFuzzHeaderSize) return 0;
    const std::span<const uint8_t> in(data, size);
    const fx::SpriteFuzzHeader h = fx::spriteFuzzHeader(in);

    fx::KrlibWriter lib;
    size_t at = fx::kSpriteFuzzHeaderSize;
    for (int g = 0; g < fx::kSpriteFuzzGroups && at + 2 <= size; ++g) {
        const size_t n = std::min<size_t>(size_t(data[at] | (data[at + 1] << 8)), size - at - 2);
        const std::span<const uint8_t> file = in.subspan(at + 2, n);
        for (const std::string& name : fx::spriteFuzzGroup(g)) lib.add(name, file);
        if (g == 7) lib.add("impcf1r1.rle", file);
        at += 2 + n;
    }
    fx::installArchive("FUZZ.LIB", lib);
    r::spritesFree();
    r::spritesLoad();
    setUpSoldier(h);
    r::setUnitLookup(&lookup);
    r::setUnitMark(&marked);
    r::setPointMan(nullptr);

    mt::Gfx& g = mt::gfx();
    g.init();
    g.setClip(16, 10, 200, 150);
    drawAll(h, models);
    if (g.clipX0 != 16 || g.clipY0 != 10 || g.clipX1 != 215 || g.clipY1 != 159 || g.remap) std::abort();
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const bool inside = x >= 16 && x < 216 && y >= 10 && y < 160;
            if (!inside && g.pages[0].row(y)[x] != 0) std::abort();
        }
    g.setClip(0, 0, 320, 200);
    drawOnLayer(in, h, models);
    return 0;
}
