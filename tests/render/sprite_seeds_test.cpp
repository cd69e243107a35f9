// The seed corpus of fuzz/fuzz_sprite_set.cpp, written by the sprite-set
// fixtures. Rewritten with ZV_WRITE_CORPUS=1; otherwise the committed files
// must match.
#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/seed_corpus.h"
#include "fixtures/sprite_fuzz_input.h"
#include "fixtures/sprite_sets.h"
#include "fixtures/sprite_writer.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Every group with a well-formed file of the writer.
std::vector<Bytes> wholeSet() {
    // Eight files in a fixed order; the damaged and odd sets below replace entries by index, so
    // index 1 must stay the .rlx and indices 0, 2 and 3 the frames they swap out.
    return {fx::solidFrame(12, 24, fx::spriteColour("u", 0)),  fx::rlxFile(fx::spriteRlx("u", 0)),
            fx::solidFrame(6, 4, fx::spriteColour("bush", 0)), fx::solidFrame(16, 8, fx::kGrassColour),
            fx::solidFrame(16, 32, fx::kJungleColour),         fx::solidFrame(16, 16, fx::kBushColour),
            fx::solidFrame(8, 8, fx::spriteColour("fxmu", 0)), fx::solidFrame(8, 8, fx::spriteColour("impc", 0))};
}

// Three file sets (whole, damaged, odd metadata) are paired with draw parameters under a seed
// name; syncSeedCorpus compares each against the committed corpus directory and reports the names
// whose files differ.
TEST(SpriteSetSeeds, CorpusMatchesTheFixtures) {
    // A 12 by 24 frame with its last three bytes cut off, so its rows run past the end.
    Bytes cut = fx::solidFrame(12, 24, 30);
    cut.resize(cut.size() - 3);
    Bytes negative = fx::solidFrame(12, 24, 30);
    negative[1] = 0xFF;  // width 0xFF0C: negative as 16 bits
    std::vector<Bytes> damaged = wholeSet();
    damaged[0] = cut;
    // Eleven bytes in the .rlx slot, one short of the twelve the sprite metadata needs.
    damaged[1] = Bytes(11, 0x7F);
    damaged[2] = fx::rleFrameRows(0, 4, 0, {{0x84, 1}, {0x84, 1}, {0x84, 1}, {0x84, 1}});
    damaged[3] = negative;
    std::vector<Bytes> oddMeta = wholeSet();
    // The extreme values of each signed 16-bit and 8-bit metadata field, for a well-formed file
    // with unusual contents.
    oddMeta[1] = fx::rlxFile({.anchorX = -32768,
                              .anchorY = 32767,
                              .headgearFrame = 255,
                              .headgearOrder = 255,
                              .headX = 32767,
                              .headY = -32768});

    // The parameters span negative, zero and limit values of each field; missing_groups passes
    // only the first group's file.
    const fx::Seeds seeds = {
        {"soldier", fx::spriteFuzzInput({}, wholeSet())},
        {"soldier_running_in_water",
         fx::spriteFuzzInput({.unitClass = 3, .pose = 2 | 4, .heading = 120, .height = -12}, wholeSet())},
        {"layer_scales", fx::spriteFuzzInput({.scale = 32767,
                                              .x = -1600,
                                              .y = 1800,
                                              .depth = 1,
                                              .shift = -20,
                                              .unitClass = 7,
                                              .pose = (16 << 3) | 3,
                                              .heading = 255,
                                              .height = -32768},
                                             wholeSet())},
        {"far_shift", fx::spriteFuzzInput({.scale = -300, .depth = -32768, .shift = 127, .unitClass = 11}, wholeSet())},
        {"damaged_files", fx::spriteFuzzInput({.pose = 2 | 4}, damaged)},
        {"odd_metadata", fx::spriteFuzzInput({.scale = 2000, .depth = 10}, oddMeta)},
        {"missing_groups", fx::spriteFuzzInput({}, {wholeSet()[0]})},
    };
    // The corpus sits under the source tree, so the test depends on ZV_SOURCE_DIR pointing at the
    // checkout.
    const auto stale =
        fx::syncSeedCorpus(std::filesystem::path(ZV_SOURCE_DIR) / "fuzz" / "corpus" / "sprite_set", seeds);
    // Any stale name fails the test, which is how a fixture change without a rewritten corpus is
    // caught.
    EXPECT_TRUE(stale.empty()) << "seed files differ from the fixtures; rewrite with ZV_WRITE_CORPUS=1";
}

}  // namespace
