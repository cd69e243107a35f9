// --view-model: one model of the table, seen from above and in front; the
// soldier billboard gets a stand-in soldier made of the mission's records
// (no mission function runs) so a pose can be looked at.
#include <cstdio>
#include <cstring>

#include "platform/base/devtools.h"
#include "platform/base/log.h"
#include "render/billboard.h"
#include "render/fixed16.h"
#include "render/frame.h"
#include "render/model.h"
#include "render/r3dmath.h"
#include "render/sky.h"
#include "render/sprites.h"
#include "render/viewer.h"
#include "render/world.h"

namespace mt::render {

namespace {

constexpr int kMaxIndex = 96;
constexpr uint16_t kSoldierModel = 0x862A;  // the soldier billboard's body model
constexpr int kPlace = 12000;               // distance units
constexpr uint8_t kGround = 42, kSky = 136;
constexpr int kViewHour = 12;
constexpr uint8_t kSoldierStrength = 60;  // personnel byte 8: the billboard's size

struct Pose {
    const char* name;
    uint8_t moveMode;
    uint8_t posture;
    int16_t animation;  // the animation's posture and both sequences
};
constexpr Pose kPoses[] = {{"walk", 1, 0, 0},  {"run", 2, 0, 0},   {"crouch", 0, 1, 1},
                           {"crawl", 1, 2, 2}, {"prone", 0, 2, 2}, {"dead", 0, 2, 3}};

bool isPose(const std::string& word) {
    if (word == "stand") return true;  // the standing pose every other model shows
    for (const Pose& p : kPoses)
        if (word == p.name) return true;
    return false;
}

// The stand-in soldier: a VC with a status, a mover and an animation.
struct Soldier {
    game::Unit unit;
    game::Status status;
    game::Mover mover;
    game::Anim anim;
    game::Team team;
};
Soldier g_soldier;

game::Unit* fakeLookup(game::Obj3D* body) { return body && body == g_soldier.unit.body ? &g_soldier.unit : nullptr; }

void makeSoldier(game::Obj3D* body, const std::string& pose) {
    g_soldier = Soldier{};
    Soldier& s = g_soldier;
    s.unit.model = body->model;
    s.unit.body = body;
    s.unit.status = &s.status;
    s.unit.mover = &s.mover;
    s.unit.anim = &s.anim;
    s.unit.team = &s.team;
    s.status.personnel[game::Status::kStrengthA] = kSoldierStrength;
    s.team.kind = game::TeamType::VC;
    s.team.members[0] = &s.unit;
    for (const Pose& p : kPoses)
        if (pose == p.name) {
            s.mover.moveMode = p.moveMode;
            s.mover.posture = p.posture;
            s.anim.posture = s.anim.sequence = s.anim.targetSequence = p.animation;
        }
    setUnitLookup(&fakeLookup);
}

// A view from above and in front at a distance that follows the model's size.
game::Camera modelCamera(const game::Obj3D& obj, const ModelInfo& info) {
    const int exponent = info.lods[0].exponent;
    const int k = exponent == -1 ? 12 : exponent + 9;
    const int shift = info.desc.scaleExp + k;
    int32_t d = shift < 0 ? 1 : s32(int64_t(uint64_t(1) << (shift % 32)));
    if (d < 2048) d = 2048;  // 2^31 comes out negative and is caught here too
    game::Camera c;
    c.viewX = viewer::kViewRect[0];
    c.viewY = viewer::kViewRect[1];
    c.viewW = viewer::kViewRect[2];
    c.viewH = viewer::kViewRect[3];
    c.zoom = viewer::kViewZoom;
    c.x = obj.x;
    c.y = viewer::sat32(int64_t(obj.y) + d);
    c.z = viewer::sat32(int64_t(obj.z) - 3 * int64_t(d));
    c.heading = 0;
    // The ratio of the two sides is what counts: sides beyond the
    // arctangent's 16 bits are halved together rather than cut.
    int64_t across = (3 * int64_t(d)) >> 8, up = d >> 8;
    while (across > INT16_MAX || up > INT16_MAX) {
        across >>= 1;
        up >>= 1;
    }
    c.pitch = int16_t(angleWrap(-mathAtan2(int(across), int(up))));
    return c;
}

constexpr const char* kViewModelUsage = "usage: --view-model <0..96> [pose] [enhanced [scale]]";

std::optional<int> modelWord(const std::vector<std::string>& args) {
    const auto index = args.empty() ? std::nullopt : viewer::wholeNumber(args[0]);
    if (!index || *index < 0 || *index > kMaxIndex) return std::nullopt;
    return index;
}

constexpr const char* kViewModelName = "--view-model";

// The model, its pose and the options; `refusal` what to say of the words,
// "" when all are taken.
struct ModelWords {
    int index = 0;
    std::string pose = "stand";
    viewer::ViewOpts opts;
    std::string refusal;
};

ModelWords readModelWords(const std::vector<std::string>& args) {
    ModelWords m;
    const auto index = modelWord(args);
    if (!index) {
        m.refusal = kViewModelUsage;
        return m;
    }
    m.index = *index;
    // Only a pose's name is a pose: any other word is read as an option, and
    // refused when it is none ("frames" taken as a pose dropped its number).
    size_t first = 1;
    if (args.size() > 1 && isPose(args[1])) {
        m.pose = args[1];
        first = 2;
    }
    m.opts.sky = false;
    m.opts.hour = kViewHour;
    viewer::readOptions(kViewModelName, args, first, m.opts);
    m.refusal = m.opts.missing;
    return m;
}

int viewModel(const std::vector<std::string>& args) {
    const ModelWords words = readModelWords(args);
    if (!words.refusal.empty()) return game::refuseWords(words.refusal, game::kUsageExit);
    const int index = words.index;
    const std::string& pose = words.pose;
    const viewer::ViewOpts& opts = words.opts;
    viewer::applyOptions(opts);
    if (!modelsLoad() || !skyLoad()) return 1;
    spritesLoad();
    viewer::setPalette(kViewHour, 0);
    renderContext().hour = kViewHour;

    const game::ModelDesc* model = modelByIndex(index);
    const ModelInfo* info = modelInfo(model);
    if (!info || info->lodCount == 0) {
        logError("view-model: table entry %d has %s", index, info ? "a model without a LOD" : "no model");
        return 1;
    }
    worldBegin();
    game::Obj3D* obj = worldAddObject(model, kPlace, kPlace, game::kObjShown);
    obj->heading = 0;
    worldEnd();
    world().groundColour = kGround;
    world().skyColour = kSky;
    if (modelDsOffset(model) == kSoldierModel) makeSoldier(obj, pose);

    game::Camera camera = modelCamera(*obj, *info);
    renderContext().viewMode = 2;
    char title[96];
    std::snprintf(title, sizeof title, "model %d %s", index, modelName(model));
    viewer::runView(camera, opts, title, obj);
    setUnitLookup(nullptr);
    worldFree();
    viewer::dropLayers();
    return 0;
}

}  // namespace

const game::DevCommand kViewModel(kViewModelName, "render one model of the table: <0..96> [enhanced [native|N]]",
                                  viewModel, viewer::dashOptionWords(),
                                  [](const std::vector<std::string>& args) { return readModelWords(args).refusal; },
                                  game::kUsageExit);

}  // namespace mt::render
