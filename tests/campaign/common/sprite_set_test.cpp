// Sprite sets read from the archives on first use.
#include <gtest/gtest.h>

#include "../screen_rig.h"
#include "campaign/common/common.h"
#include "fixtures/sprite_set_files.h"
#include "fixtures/sprite_writer.h"

namespace screentest {
namespace {

namespace f = mt::game::front;

std::vector<uint8_t> bytesOf(std::span<const uint8_t> s) { return {s.begin(), s.end()}; }

using Sprites = ScreenTest;

TEST_F(Sprites, FramesAreNamedByTheUpperCaseStemFrameAndRotation) {
    f::SpriteSet set;
    set.setName("Flag");
    for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 2; ++b) EXPECT_EQ(bytesOf(set.frame(a, b)), fx::sampleSpriteFrame(a, b)) << a << b;
    EXPECT_TRUE(set.frame(0, 2).empty());
    EXPECT_TRUE(set.frame(-1, 0).empty());
    EXPECT_EQ(set.frames.size(), 8u);
}

TEST_F(Sprites, MissingAndShortFramesAreLookedForOnce) {
    f::SpriteSet set;
    set.setName("flag");
    EXPECT_TRUE(set.frame(3, 0).empty());  // "FLAGF4R1.RLE" holds 3 bytes
    EXPECT_TRUE(set.frame(5, 5).empty());  // no entry at all
    EXPECT_EQ(set.frames.size(), 2u);

    // Now both exist, but the set keeps its answer until it is renamed.
    fx::KrlibWriter lib;
    fx::addSpriteSet(lib, "flag", 6, 6, fx::sampleSpriteFrame);
    fx::installArchive("MORE.LIB", lib);
    EXPECT_TRUE(set.frame(3, 0).empty());
    EXPECT_TRUE(set.frame(5, 5).empty());
    set.setName("flag");
    EXPECT_TRUE(set.frames.empty());
    EXPECT_EQ(bytesOf(set.frame(5, 5)), fx::sampleSpriteFrame(5, 5));
}

// The original keyed its cache a x 64 + b: frame (0, 64) came back as (1, 0).
TEST_F(Sprites, TheCacheIsKeyedByThePair) {
    fx::KrlibWriter lib;
    lib.add(fx::spriteFrameName("set", 1, 0), fx::sampleSpriteFrame(1, 0));
    lib.add(fx::spriteFrameName("set", 0, 64), fx::sampleSpriteFrame(0, 2));
    fx::installArchive("SETS.LIB", lib);
    f::SpriteSet set;
    set.setName("set");
    EXPECT_EQ(bytesOf(set.frame(1, 0)), fx::sampleSpriteFrame(1, 0));
    EXPECT_EQ(bytesOf(set.frame(0, 64)), fx::sampleSpriteFrame(0, 2));
    EXPECT_EQ(set.frames.size(), 2u);
}

TEST_F(Sprites, DrawnAtTheirOwnSize) {
    f::SpriteSet set;
    set.setName("flag");
    mt::gfx().clear(0);
    f::drawSprite(set.frame(2, 1), 30, 40);  // 6 x 4, its first pixel transparent
    int drawn = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            if (pixelAt(x, y) != 0) {
                ++drawn;
                EXPECT_EQ(pixelAt(x, y), fx::spriteSetColour(2, 1));
                EXPECT_TRUE(x >= 30 && x < 36 && y >= 40 && y < 44) << x << "," << y;
            }
    EXPECT_EQ(drawn, 6 * 4 - 1);

    mt::gfx().clear(0);
    const std::vector<uint8_t> flat = fx::rleFrame(0, 5, 0, {});
    const uint8_t three[] = {4, 0, 3};
    f::drawSprite(set.frame(3, 0), 10, 10);
    f::drawSprite(flat, 10, 10);
    f::drawSprite(three, 10, 10);
    f::drawSprite({}, 10, 10);
    const std::vector<uint8_t> whole = fx::sampleSpriteFrame(2, 1);
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 3);
    f::drawSprite(cut, 10, 10);  // rows beyond the frame's end: not drawn at all
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(pixelAt(x, y), 0) << x << "," << y;
}

}  // namespace
}  // namespace screentest
