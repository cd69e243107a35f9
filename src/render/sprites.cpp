// Loading the sprite sets, textures and muzzle flashes from the archives.
#include "render/sprites.h"

#include <array>
#include <map>
#include <set>

#include "platform/base/log.h"
#include "platform/files/byte_reader.h"
#include "platform/files/krlib.h"
#include "platform/gfx/gfx_prims.h"
#include "render/billboard.h"
#include "render/model_draw.h"

namespace mt::render {

namespace {

// A set is named by its file prefix and holds frames × 8 rotation files, each read as
// "<name>f<frame>r<rotation>.rle".
struct SetSpec {
    const char* name;
    int frames;
};

// In the order the original loaded them.
constexpr SetSpec kEffectSets[] = {{"fxmu", 1}, {"fxsm", 1}, {"exsm", 1}, {"exlg", 1}, {"impc", 1}};
// The hand set has five frames, so loadSet reads 40 files for it.
constexpr SetSpec kHandSet = {"hnds", 5};
constexpr SetSpec kSoldierSets[] = {{"u", 1},  {"c", 1},  {"p", 1},  {"us", 8}, {"uq", 6}, {"cs", 6},
                                    {"ps", 4}, {"cp", 2}, {"uf", 2}, {"ca", 2}, {"pi", 1}, {"cf", 1},
                                    {"ua", 2}, {"uc", 2}, {"up", 2}, {"pa", 2}, {"cr", 2}, {"cw", 2},
                                    {"uw", 2}, {"d", 1},  {"ds", 4}, {"dp", 2}};
// Headgear sets are loaded without their ".rlx" companions.
constexpr SetSpec kHeadgearSpecs[] = {{"band", 5}, {"bere", 5}, {"bush", 5}, {"flop", 5},
                                     {"hbnd", 5}, {"coni", 5}, {"pith", 5}};
// The order must match SpriteTexture (Jungle, Bush, Grass, Impact), because spriteTexture indexes
// this array by the enum value.
constexpr const char* kTextureFiles[] = {"jungle.rle", "bush.rle", "grass.rle", "impcf1r1.rle"};
// The ".rlx" record is 2+2+2+1+1+2+2 = 12 bytes, matching the fields readMeta takes in turn.
constexpr size_t kRlxSize = 12;

struct SpriteRegistry {
    // The transparent comparator lets spriteSet look a string_view up without building a
    // std::string.
    std::map<std::string, SpriteSet, std::less<>> sets;
    bool loaded = false;
    std::array<std::vector<uint8_t>, 4> textures;
    std::array<SpriteImage, kSpriteRotations> muzzle;
};

SpriteRegistry& registry() {
    static SpriteRegistry r;
    return r;
}

// A frame file's bytes; empty when missing. A frame whose rows run past its
// end is left out, so every stored frame can be drawn as it is; it is named
// once, though the muzzle flashes and the impact texture read their files twice.
std::vector<uint8_t> readFrame(const std::string& name, std::set<std::string>& named) {
    std::vector<uint8_t> bytes;
    const EntryRead r = resources().fetch(name, bytes, Lookup::Optional);
    if (!r.read) return {};
    if (!rleFrameValid(bytes)) {
        // The shared `named` set makes the warning appear only once per file name across the whole
        // load.
        if (named.insert(name).second)
            logWarn("sprites: %s; left out", r.damaged(name, "not a whole sprite frame").c_str());
        return {};
    }
    return bytes;
}

void readMeta(const std::string& name, SpriteImage& image) {
    std::vector<uint8_t> bytes;
    // A missing or short ".rlx" leaves the meta all zero and hasMeta false.
    if (!resources().read(name, bytes, Lookup::Optional) || bytes.size() < kRlxSize) return;
    ByteReader r(bytes, name);
    SpriteMeta& m = image.meta;
    m.value0 = r.i16();
    m.anchorX = r.i16();
    m.anchorY = r.i16();
    m.headgearFrame = r.u8();
    m.headgearOrder = r.u8();
    m.headX = r.i16();
    m.headY = r.i16();
    image.hasMeta = true;
}

void loadSet(const SetSpec& spec, bool withMeta, std::set<std::string>& named) {
    // Images are laid out frame-major, index f * 8 + r, the same index spriteFrame uses.
    SpriteSet set{spec.name, spec.frames, std::vector<SpriteImage>(size_t(spec.frames) * kSpriteRotations)};
    for (int f = 0; f < spec.frames; ++f)
        for (int r = 0; r < kSpriteRotations; ++r) {
            SpriteImage& image = set.images[size_t(f * kSpriteRotations + r)];
            image.bytes = readFrame(spriteFileName(spec.name, f, r), named);
            // The ".rlx" is only looked for when the frame itself was kept.
            if (withMeta && !image.empty()) readMeta(spriteFileName(spec.name, f, r, ".rlx"), image);
        }
    // Replaces any set already stored under the same name.
    registry().sets[spec.name] = std::move(set);
}

int16_t header16(const std::vector<uint8_t>& b, size_t at) {
    // The size check covers both header words, at offsets 0 and 2.
    return b.size() < 4 ? int16_t(0) : int16_t(loadLE16(b.data() + at));
}

}  // namespace

int SpriteImage::width() const { return header16(bytes, 0); }
int SpriteImage::height() const { return header16(bytes, 2); }

std::string spriteFileName(std::string_view set, int frame, int rotation, std::string_view ext) {
    return std::string(set) + "f" + std::to_string(frame + 1) + "r" + std::to_string(rotation + 1) + std::string(ext);
}

bool spritesLoad() {
    // The callback is installed before the loaded check, so every call installs it again even when
    // the sets are already in memory.
    setBillboardCallback(&billboardDraw);
    SpriteRegistry& reg = registry();
    if (reg.loaded) return true;
    std::set<std::string> named;
    // Textures come first, then the muzzle flashes, then effect, hand, soldier and headgear sets.
    // The "fxmu" files are read again by the effect sets, which is why `named` is shared.
    for (size_t t = 0; t < reg.textures.size(); ++t) reg.textures[t] = readFrame(kTextureFiles[t], named);
    for (int r = 0; r < kSpriteRotations; ++r)
        reg.muzzle[size_t(r)].bytes = readFrame(spriteFileName("fxmu", 0, r), named);
    for (const SetSpec& s : kEffectSets) loadSet(s, false, named);
    loadSet(kHandSet, false, named);
    // Only the soldier sets read ".rlx" metadata, giving the anchor and head positions used for
    // headgear.
    for (const SetSpec& s : kSoldierSets) loadSet(s, true, named);
    for (const SetSpec& s : kHeadgearSpecs) loadSet(s, false, named);
    reg.loaded = true;
    return true;
}

// Replacing the registry also clears `loaded`, so the next spritesLoad reads every file again.
void spritesFree() { registry() = SpriteRegistry{}; }

bool spritesLoaded() { return registry().loaded; }

const SpriteSet* spriteSet(std::string_view set) {
    const auto& sets = registry().sets;
    const auto it = sets.find(set);
    return it == sets.end() ? nullptr : &it->second;
}

const SpriteImage* spriteFrame(std::string_view set, int frame, int rotation) {
    const SpriteSet* s = spriteSet(set);
    // An empty image counts as absent, so callers never receive a frame with no bytes.
    if (!s || frame < 0 || frame >= s->frameCount || rotation < 0 || rotation >= kSpriteRotations) return nullptr;
    const SpriteImage& image = s->images[size_t(frame * kSpriteRotations + rotation)];
    return image.empty() ? nullptr : &image;
}

std::span<const uint8_t> spriteTexture(SpriteTexture t) { return registry().textures[size_t(t)]; }

const SpriteImage& muzzleFlashImage(int r) {
    // A function-local static empty image gives out-of-range indices a reference that stays valid.
    static const SpriteImage kNone;
    return r >= 0 && r < kSpriteRotations ? registry().muzzle[size_t(r)] : kNone;
}

}  // namespace mt::render
