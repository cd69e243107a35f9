/*
 * Reads the frames of one named set from the archives on first request, under a name built from
 * the upper-cased stem and the 1-based pair. The frames stay cached in the map until setName
 * renames the set and empties it. A missing or too-short frame is cached as an empty vector, so
 * frame returns an empty span and drawSprite, which takes width and height from the first four
 * bytes, draws nothing.
 */
#include "campaign/common/sprite_set.h"

#include <cctype>
#include <cstdio>

#include "campaign/common/common.h"
#include "platform/files/krlib.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/gfx_prims.h"

namespace mt::game::front {

namespace {

constexpr size_t kSpriteNameMax = 39;
constexpr size_t kShortestFrame = 4;  // anything shorter counts as missing

}  // namespace

void SpriteSet::setName(const std::string& stem) {
    name = stem;
    frames.clear();
}

std::span<const uint8_t> SpriteSet::frame(int a, int b) {
    // Keyed by the pair: the original's a x 64 + b gave b of 64 and more
    // another frame's place.
    const auto key = std::make_pair(a, b);
    auto it = frames.find(key);
    if (it == frames.end()) {
        std::string upper = name;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        char entry[kSpriteNameMax + 1];
        // For a=0, b=2 and stem "camp" this gives "CAMPF1R3.RLE"; snprintf cuts a name past 39
        // characters, so the read then looks for the shortened name.
        std::snprintf(entry, sizeof entry, "%sF%lldR%lld.RLE", upper.c_str(), (long long)a + 1, (long long)b + 1);
        std::vector<uint8_t> bytes;
        if (!resources().read(entry, bytes, Lookup::Optional) || bytes.size() < kShortestFrame) bytes.clear();
        it = frames.emplace(key, std::move(bytes)).first;
    }
    // The span points into a map node, so it stays valid until setName clears the map.
    return it->second;
}

void drawSprite(std::span<const uint8_t> sprite, int x, int y) {
    if (sprite.size() < kShortestFrame) return;
    const int w = sprite[0] | sprite[1] << 8;
    const int h = sprite[2] | sprite[3] << 8;
    if (w == 0 || h == 0) return;
    spriteScaled(gfx(), x, y, w, h, sprite);
}

}  // namespace mt::game::front
