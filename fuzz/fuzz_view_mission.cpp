// Fuzz entry point for a world view's start: a fuzzed ".mci" file through
// the viewers' camera choices, then the vegetation scatter over a fuzzed
// offset table round the mission's positions, in a world with the spares
// and the pools of the synthetic game's models.
//
// Input layout: tests/fixtures/view_fuzz_input.h.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "fixtures/exe_builder.h"
#include "fixtures/game_models.h"
#include "fixtures/render_trig.h"
#include "fixtures/vegetation.h"
#include "fixtures/view_fuzz_input.h"
#include "platform/base/settings.h"
#include "platform/files/byte_reader.h"
#include "platform/files/exeimage.h"
#include "platform/rng.h"
#include "render/frame.h"
#include "render/model.h"
#include "render/r3dmath.h"
#include "render/veg_state.h"
#include "render/viewer.h"
#include "render/world.h"
#include "render/world_file.h"

namespace r = mt::render;
namespace v = mt::render::viewer;

namespace {

// Traps rather than returning, so any broken invariant ends the run as a crash the fuzzer records.
void check(bool ok) {
    if (!ok) __builtin_trap();
}

// Built once by setUp; each input then overwrites only the vegetation table bytes and installs the
// image again.
fx::ExeBuilder& image() {
    static fx::ExeBuilder exe;
    return exe;
}

// Runs once through the static at 467; true only when the models install and the math tables
// initialise, and every later input depends on it.
bool setUp() {
    fx::ExeBuilder& exe = image();
    fx::putTrigTables(exe);
    fx::putVegTables(exe);
    const fx::GameModels models = fx::putGameModels(exe);
    return fx::installModels(exe, models.table, models.pnt) && r::mathInit();
}

// Zero leaves the blocker probe uninstalled (see 506); any other value is taken from input byte
// 24.
uint8_t g_probeMask = 0;
// A point is open when the masked bits from 16 up of x^z are all zero; with mask 1, x = 0x10000
// and z = 0 gives 1, so the point is blocked.
bool probe(int x, int z) { return ((uint32_t(x ^ z) >> 16) & g_probeMask) == 0; }

bool angle(int a) { return a >= 0 && a < r::kAngleTurn; }

// Checked after every vegUpdate: hidden spares must sit at the origin; shown spares need
// any-heading, a model entry of 38..47 matching the body's model and a heading below a full turn;
// shown counts stay within the pair limits.
void checkScatter() {
    const r::VegState& s = r::vegState();
    int shown = 0;
    for (int k = 0; k < r::kSpareCount; ++k) {
        const mt::game::WorldObject* w = r::spareObject(k);
        check(w && w->body);
        if (!(w->body->flags & mt::game::kObjShown)) {
            check(w->body->x == 0 && w->body->z == 0);
            continue;
        }
        ++shown;
        check(w->body->flags & mt::game::kObjAnyHeading);
        const int entry = r::modelIndex(w->model);
        check(entry >= 38 && entry <= 47 && w->body->model == w->model);
        check(angle(w->body->heading));
    }
    check(shown <= r::kVegSparePairs);
    int pool = 0;
    for (const mt::game::Obj3D* o : s.pool) {
        check(!(o->flags & mt::game::kObjAnyHeading));
        pool += (o->flags & mt::game::kObjShown) != 0;
    }
    check(pool <= r::kVegLatticePairs);
    int flyers = 0;
    for (const mt::game::Obj3D* f : s.flyers) flyers += (f->flags & mt::game::kObjShown) != 0;
    check(flyers <= r::kVegFlyerPairs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = setUp();
    check(ready);
    if (size < fx::kViewFuzzHeader) return 0;
    const mt::ByteReader in(data, size, "fuzz");
    const uint8_t bits = in.u8At(0);
    std::span<const uint8_t> rest(data + fx::kViewFuzzHeader, size - fx::kViewFuzzHeader);
    // Up to kViewFuzzTable bytes of the rest form the offset table and the remainder is the ".mci"
    // file, so a short input gives a short table and an empty mission file.
    const std::span<const uint8_t> table = rest.first(std::min(rest.size(), fx::kViewFuzzTable));
    const std::span<const uint8_t> mciFile = rest.subspan(table.size());

    const std::optional<v::MciView> mci = v::readMciView(mciFile);
    if (!mci) return 0;
    v::ViewOpts opts;
    opts.small = bits & fx::kViewFuzzSmall;
    opts.chase = bits & fx::kViewFuzzChase;
    opts.cameraGiven = bits & fx::kViewFuzzCamera;
    opts.chaseHeading = int16_t(in.u16At(2));
    // -1 is kept as it is; any other value is wrapped into the angle range.
    if (opts.chaseHeading != -1) opts.chaseHeading = r::angleWrap(opts.chaseHeading);
    for (size_t k = 0; k < 5; ++k) opts.camera[k] = int32_t(in.u32At(4 + 4 * k));
    std::optional<v::CameraWords> words;
    if (bits & fx::kViewFuzzWords)
        words = v::CameraWords{opts.camera[0] >> 8, opts.camera[1] >> 8, opts.camera[2] >> 8, opts.camera[3],
                               opts.camera[4]};
    mt::game::Camera camera = v::worldCamera(*mci, opts, words);
    check(angle(camera.heading) && angle(camera.pitch) && camera.roll == 0 && camera.zoom == 8);
    check(camera.viewH == (opts.small ? 139 : 171));

    // The scatter over the fuzzed table.
    std::vector<uint8_t> bytes(table.begin(), table.end());
    // Zero padding keeps the table at full length whatever the input gave.
    bytes.resize(fx::kViewFuzzTable, 0);
    image().dgBytes(fx::kVegTable, bytes);
    image().install();
    mt::engine::Rng& g = mt::engine::rng();
    // Fixed RNG words (0x1234, 0x2468, ...) with i = 0 and j = 15 make the scatter depend only on
    // the input.
    for (size_t k = 0; k < g.words.size(); ++k) g.words[k] = uint16_t(0x1234 * (k + 1));
    g.i = 0;
    g.j = 15;
    mt::Settings& s = mt::settings();
    s.preset = bits & fx::kViewFuzzModern ? mt::Preset::Enhanced : mt::Preset::Original;
    s.modern_gameplay = bits & fx::kViewFuzzModern;
    g_probeMask = in.u8At(24);
    r::setBlockerProbe(g_probeMask ? &probe : nullptr);

    // World and vegetation state persist across inputs, so everything is freed and reset before
    // the new world is built.
    r::wldFree();
    r::worldFree();
    r::vegStateReset();
    r::worldBegin();
    r::wldBuild({}, "FUZZ", {});
    r::vegCreatePools();
    r::worldEnd();
    r::RenderContext& rc = r::renderContext();
    // Read as a signed byte, so 128..255 give detail levels -128..-1.
    rc.detail = int8_t(in.u8At(1));  // negative levels too
    rc.viewMode = bits & fx::kViewFuzzMapView ? 1 : 2;
    const mt::game::Vec3 pointMan{mci->startX, 0, mci->startZ};
    r::vegSetPointMan(bits & fx::kViewFuzzPointMan ? &pointMan : nullptr, bits & fx::kViewFuzzAboard);

    r::vegUpdate(camera, true);
    checkScatter();
    // On towards the objective, turned, then once more after a reset.
    camera.x = mci->objectiveX;
    camera.z = mci->objectiveZ;
    camera.heading = int16_t(r::angleWrap(camera.heading + 200));
    r::vegUpdate(camera, false);
    checkScatter();
    // After the reset the same camera is updated again, checking a scatter started from a cleared
    // state.
    r::vegReset();
    r::vegUpdate(camera, false);
    checkScatter();

    // Hooks are cleared so no pointer to the local pointMan or this probe is left set once the
    // input returns.
    r::setBlockerProbe(nullptr);
    r::vegSetPointMan(nullptr, false);
    r::wldFree();
    r::worldFree();
    r::vegStateReset();
    return 0;
}
