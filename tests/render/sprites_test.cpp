// The sprite sets: loading, frame look-up, metadata, damaged frames, and the
// three scaled drawers.
#include "render/sprites.h"

#include <gtest/gtest.h>

#include "fixtures/render_scene.h"
#include "fixtures/sky_files.h"
#include "fixtures/sprite_sets.h"
#include "fixtures/sprite_writer.h"
#include "platform/files/krlib.h"
#include "platform/gfx/gfx.h"
#include "render/billboard.h"
#include "render/frame.h"
#include "render/model_draw.h"

namespace r = mt::render;

namespace {

// Frees the sprites and clears the billboard callback and resources on both sides, so each test
// loads from its own SPRITES.LIB.
class SpritesTest : public testing::Test {
   protected:
    void SetUp() override { r::spritesFree(); }
    void TearDown() override {
        r::spritesFree();
        r::setBillboardCallback(nullptr);
        mt::resources().clear();
    }
    // With the default SpriteFiles every set is written whole; replace swaps a file's bytes and
    // skip leaves a file out.
    static void install(const fx::SpriteFiles& files = {}) {
        fx::KrlibWriter lib;
        fx::addSpriteFiles(lib, files);
        fx::installArchive("SPRITES.LIB", lib);
    }
};

TEST_F(SpritesTest, FramesByNameFrameAndRotation) {
    EXPECT_EQ(r::spriteFrame("us", 0, 0), nullptr) << "nothing before loading";
    install();
    EXPECT_TRUE(r::spritesLoad());
    EXPECT_EQ(r::billboardCallback(), &r::billboardDraw);
    // Frame and rotation are zero-based in calls and one-based in names: frame 2, rotation 6 of
    // "us" gives f3r7.
    EXPECT_EQ(r::spriteFileName("us", 2, 6), "usf3r7.rle");

    // Frame 7, rotation 7 is the last one a set of eight frames has, read from usf8r8.rle.
    const r::SpriteImage* last = r::spriteFrame("us", 7, 7);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->bytes, fx::solidFrame(26, 24, fx::spriteColour("us", 7))) << "the content of usf8r8.rle";
    EXPECT_EQ(last->width(), 26);
    EXPECT_EQ(last->height(), 24);
    EXPECT_TRUE(last->hasMeta);
    // The fixture's anchor is the bottom centre: 26 / 2 = 13 across, the full height 24 down.
    EXPECT_EQ(last->meta.anchorX, 13);
    EXPECT_EQ(last->meta.anchorY, 24);
    EXPECT_EQ(last->meta.headY, 4);

    // Frames and rotations outside 0..7, and unknown set names, give null rather than a clamped
    // frame.
    EXPECT_EQ(r::spriteFrame("us", 8, 0), nullptr);
    EXPECT_EQ(r::spriteFrame("us", 0, 8), nullptr);
    EXPECT_EQ(r::spriteFrame("us", -1, 0), nullptr);
    EXPECT_EQ(r::spriteFrame("us", 0, -1), nullptr);
    EXPECT_EQ(r::spriteFrame("xx", 0, 0), nullptr);

    // Every set with its frame count; headgear and effects carry no metadata.
    for (const fx::SpriteSetInfo& i : fx::spriteSetInfos()) {
        SCOPED_TRACE(std::string(i.name));
        const r::SpriteSet* set = r::spriteSet(i.name);
        ASSERT_NE(set, nullptr);
        EXPECT_EQ(set->frameCount, i.frames);
        // Eight rotations per frame, so a set of n frames holds 8n images.
        EXPECT_EQ(set->images.size(), size_t(i.frames) * 8);
        const r::SpriteImage* img = r::spriteFrame(i.name, i.frames - 1, 3);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->hasMeta, i.meta);
    }

    // Textures and the muzzle flashes (frame 1 of "fxmu" in every rotation).
    EXPECT_EQ(r::spriteTexture(r::SpriteTexture::Jungle).size(), fx::solidFrame(16, 32, 0).size());
    // The impact texture holds the same bytes as frame 0, rotation 0 of "impc".
    EXPECT_EQ(std::vector<uint8_t>(r::spriteTexture(r::SpriteTexture::Impact).begin(),
                                   r::spriteTexture(r::SpriteTexture::Impact).end()),
              r::spriteFrame("impc", 0, 0)->bytes);
    for (int rot = 0; rot < 8; ++rot) EXPECT_EQ(r::muzzleFlashImage(rot).bytes, r::spriteFrame("fxmu", 0, rot)->bytes);
    // Rotation 8 is out of range and gives an empty image.
    EXPECT_TRUE(r::muzzleFlashImage(8).empty());

    // Loaded once: the archives are no longer read.
    mt::resources().clear();
    // Cleared here so the next call shows that a repeated spritesLoad still installs the drawer.
    r::setBillboardCallback(nullptr);
    EXPECT_TRUE(r::spritesLoad());
    EXPECT_EQ(r::billboardCallback(), &r::billboardDraw) << "installed on every call";
    // The frames survive the cleared resources, so the second load did not reread the archive.
    EXPECT_NE(r::spriteFrame("u", 0, 0), nullptr);

    r::spritesFree();
    EXPECT_FALSE(r::spritesLoaded());
    EXPECT_EQ(r::spriteFrame("u", 0, 0), nullptr);
    EXPECT_TRUE(r::spriteTexture(r::SpriteTexture::Grass).empty());
    EXPECT_TRUE(r::muzzleFlashImage(0).empty());
    EXPECT_EQ(r::billboardCallback(), &r::billboardDraw) << "the drawer stays installed";
}

TEST_F(SpritesTest, MetadataNeedsTwelveBytes) {
    fx::SpriteFiles files;
    // Each field gets a distinct value so a misread or swapped field shows up.
    files.replace["uff1r1.rlx"] = fx::rlxFile(
        {.value0 = 7, .anchorX = -3, .anchorY = 30, .headgearFrame = 4, .headgearOrder = 200, .headX = 5, .headY = -6});
    files.replace["uff1r2.rlx"] = std::vector<uint8_t>(11, 9);
    files.replace["uff1r3.rlx"] = fx::rlxFile({.anchorX = 1});
    files.replace["uff1r3.rlx"].push_back(0xEE);  // longer files are read from their start
    // uff1r4.rlx is rotation 3 of frame 0 of "uf" and uff1r5.rle is rotation 4: "uf" plus "f1r4"
    // names the file.
    files.skip = {"uff1r4.rlx", "uff1r5.rle"};
    install(files);
    // The return value is not checked; only what each frame carries is.
    r::spritesLoad();

    const r::SpriteImage* full = r::spriteFrame("uf", 0, 0);
    ASSERT_NE(full, nullptr);
    EXPECT_TRUE(full->hasMeta);
    EXPECT_EQ(full->meta.value0, 7);
    EXPECT_EQ(full->meta.anchorX, -3);
    EXPECT_EQ(full->meta.anchorY, 30);
    EXPECT_EQ(full->meta.headgearFrame, 4);
    EXPECT_EQ(full->meta.headgearOrder, 200);
    EXPECT_EQ(full->meta.headX, 5);
    EXPECT_EQ(full->meta.headY, -6);

    const r::SpriteImage* cut = r::spriteFrame("uf", 0, 1);
    ASSERT_NE(cut, nullptr);
    EXPECT_FALSE(cut->hasMeta) << "an 11-byte .rlx is ignored";
    // A frame without metadata keeps its fields at zero.
    EXPECT_EQ(cut->meta.anchorY, 0);
    EXPECT_TRUE(r::spriteFrame("uf", 0, 2)->hasMeta);
    EXPECT_EQ(r::spriteFrame("uf", 0, 2)->meta.anchorX, 1);
    EXPECT_FALSE(r::spriteFrame("uf", 0, 3)->hasMeta) << "no .rlx file";
    EXPECT_EQ(r::spriteFrame("uf", 0, 4), nullptr) << "no .rle file";
}

// A frame whose rows run past its end is left out with one warning naming
// it; a missing file says nothing.
TEST_F(SpritesTest, DamagedFramesCountAsMissing) {
    // Two bytes short, so the last row runs past the end of the file.
    std::vector<uint8_t> cut = fx::solidFrame(12, 24, 40);
    cut.resize(cut.size() - 2);
    fx::SpriteFiles files;
    files.replace["csf2r3.rle"] = cut;
    files.replace["grass.rle"] = {1, 0, 1, 0};
    files.replace["fxmuf1r5.rle"] = fx::rleFrameRows(4, 2, 0, {{0x84, 9}});  // one row of two
    // Skipped files are missing, not damaged, and add no warning.
    files.skip = {"bush.rle", "usf1r1.rle"};
    install(files);
    testing::internal::CaptureStderr();
    r::spritesLoad();
    // One line per damaged file in the order the loader meets them.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[warn] sprites: grass.rle in SPRITES.LIB is damaged: not a whole sprite frame; left out\n"
              "[warn] sprites: fxmuf1r5.rle in SPRITES.LIB is damaged: not a whole sprite frame; left out\n"
              "[warn] sprites: csf2r3.rle in SPRITES.LIB is damaged: not a whole sprite frame; left out\n");
    // csf2r3 is frame 1, rotation 2; rotation 1 of the same frame is unaffected.
    EXPECT_EQ(r::spriteFrame("cs", 1, 2), nullptr);
    EXPECT_NE(r::spriteFrame("cs", 1, 1), nullptr);
    // fxmuf1r5 is frame 0, rotation 4, so the muzzle flash for rotation 4 is empty too.
    EXPECT_EQ(r::spriteFrame("fxmu", 0, 4), nullptr);
    EXPECT_TRUE(r::muzzleFlashImage(4).empty());
    EXPECT_TRUE(r::spriteTexture(r::SpriteTexture::Grass).empty());
    EXPECT_TRUE(r::spriteTexture(r::SpriteTexture::Bush).empty());
    EXPECT_EQ(r::spriteFrame("us", 0, 0), nullptr);
}

// ---- the drawers ----

class SpriteDrawTest : public testing::Test {
   protected:
    fx::RenderScene scene;  // page 0 cleared, clip the whole page, original preset
    // Tests change detail, so the context is reset for the next one.
    void TearDown() override { r::renderContext() = {}; }

    // boxOf(9) gives the inclusive box {x0, y0, x1, y1} of colour 9 pixels, with -1 first when
    // none was drawn.
    static std::vector<uint8_t> image(int w, int h, uint8_t colour = 9) { return fx::solidFrame(w, h, colour); }
};

TEST_F(SpriteDrawTest, CentredAtLeastOnePixel) {
    // Scale 1 makes a size of 0, raised to one pixel at the point.
    r::sprDrawCentered(100, 50, 1, image(20, 30));
    EXPECT_EQ(fx::RenderScene::boxOf(9), (std::vector<int>{100, 50, 100, 50}));

    fx::RenderScene::clearPage();
    // Scale 256 is native size: 20 by 30 centred on (100, 50) spans 90..109 and 35..64.
    r::sprDrawCentered(100, 50, 256, image(20, 30));
    EXPECT_EQ(fx::RenderScene::boxOf(9), (std::vector<int>{90, 35, 109, 64}));

    fx::RenderScene::clearPage();
    // Scale 128 halves to 10 by 15: x 100 - 5 = 95 to 104, y 50 - 7 = 43 to 57.
    r::sprDrawCentered(100, 50, 128, image(20, 30));
    EXPECT_EQ(fx::RenderScene::boxOf(9), (std::vector<int>{95, 43, 104, 57}));

    fx::RenderScene::clearPage();
    // An empty image draws nothing.
    r::sprDrawCentered(100, 50, 256, {});
    r::renderContext().detail = 0;
    r::sprDrawCentered(100, 50, 256, image(4, 4));
    EXPECT_EQ(fx::RenderScene::boxOf(9), (std::vector<int>{98, 48, 101, 51})) << "no detail gate";
}

TEST_F(SpriteDrawTest, BottomCentredStandsOnThePoint) {
    // The bottom row lies one above the point: y 50 - 30 = 20 to 49.
    r::sprDrawBottomCentered(100, 50, 256, image(20, 30));
    EXPECT_EQ(fx::RenderScene::boxOf(9), (std::vector<int>{90, 20, 109, 49}));

    fx::RenderScene::clearPage();
    r::sprDrawBottomCentered(100, 50, 1, image(20, 30));
    EXPECT_EQ(fx::RenderScene::boxOf(9)[0], -1) << "no size is raised here";

    // Detail 0 suppresses this drawer and detail 1 lets it draw.
    r::renderContext().detail = 0;
    r::sprDrawBottomCentered(100, 50, 256, image(20, 30));
    EXPECT_EQ(fx::RenderScene::boxOf(9)[0], -1);
    r::renderContext().detail = 1;
    r::sprDrawBottomCentered(100, 50, 256, image(20, 30));
    EXPECT_NE(fx::RenderScene::boxOf(9)[0], -1);
}

TEST_F(SpriteDrawTest, ClippedBottomSnapsAndKeepsNativeSize) {
    // x 13 is snapped to 8, so the 6-wide image spans 8 - 3 = 5 to 10.
    r::sprDrawClippedBottom(13, 50, 256, image(6, 10));
    EXPECT_EQ(fx::RenderScene::boxOf(9), (std::vector<int>{5, 40, 10, 49})) << "centred on 8";

    fx::RenderScene::clearPage();
    // 100 snaps to 96; scale 512 still draws 6 by 10, spanning 93..98.
    r::sprDrawClippedBottom(100, 50, 512, image(6, 10));
    EXPECT_EQ(fx::RenderScene::boxOf(9), (std::vector<int>{93, 40, 98, 49})) << "the page's native size";

    fx::RenderScene::clearPage();
    // Below native size the scale applies: 128 gives 3 by 5, spanning 95..97 and 45..49.
    r::sprDrawClippedBottom(100, 50, 128, image(6, 10));
    EXPECT_EQ(fx::RenderScene::boxOf(9), (std::vector<int>{95, 45, 97, 49}));

    struct Gate {
        int detail;
        bool draws;
    };
    // This drawer draws only from detail 4 upwards.
    for (const Gate g : {Gate{0, false}, Gate{3, false}, Gate{4, true}, Gate{5, true}}) {
        SCOPED_TRACE(g.detail);
        fx::RenderScene::clearPage();
        r::renderContext().detail = g.detail;
        r::sprDrawClippedBottom(100, 50, 256, image(6, 10));
        EXPECT_EQ(fx::RenderScene::boxOf(9)[0] != -1, g.draws);
    }
}

// Sizes are the original's 16-bit products: a scale that overflows 16 bits
// in the product wraps as it did instead of overflowing.
TEST_F(SpriteDrawTest, ScaledSizesAreSixteenBit) {
    // 20 × 1 >> 8 is 0 and 20 × 512 >> 8 is 40; the result is cut to 16 bits.
    EXPECT_EQ(r::spriteScaledSize(20, 1), 0);
    EXPECT_EQ(r::spriteScaledSize(20, 512), 40);
    EXPECT_EQ(r::spriteScaledSize(300, 30000), int16_t((300LL * 30000) >> 8));
    EXPECT_EQ(r::spriteScaledSize(-7, 256), -7);
    EXPECT_EQ(r::spriteScaledSize(32767, 2147483647), int16_t((32767LL * 2147483647) >> 8));
}

}  // namespace
