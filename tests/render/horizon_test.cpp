// The horizon fill: sky above and ground below the horizon line, split rows
// where a rolled horizon crosses them.
#include <gtest/gtest.h>

#include "fixtures/render_scene.h"
#include "render/horizon.h"
#include "render/view.h"
#include "render/world.h"

namespace r = mt::render;

namespace {

constexpr uint8_t kFillSky = 3, kFillGround = 7, kFillOld = 9;

class HorizonTest : public testing::Test {
   protected:
    void fill(int pitch, int roll, uint8_t sky = kFillSky, uint8_t ground = kFillGround, int viewY = 0, int viewH = 200) {
        scene_.begin(sky, ground);
        fx::RenderScene::clearPage(kFillOld);
        r::viewSetUp(0, 0, 0, 0, pitch, roll, 0, viewY, 320, viewH, 8);
        r::horizonFill();
    }
    // Colour changes along a row.
    static int changes(int y) {
        int n = 0;
        for (int x = 1; x < 320; ++x) n += fx::RenderScene::at(x, y) != fx::RenderScene::at(x - 1, y);
        return n;
    }
    static bool rowIs(int y, uint8_t colour) {
        for (int x = 0; x < 320; ++x)
            if (fx::RenderScene::at(x, y) != colour) return false;
        return true;
    }

    fx::RenderScene scene_;
};

TEST_F(HorizonTest, LevelCameraPutsTheHorizonOnTheCentreRow) {
    fill(0, 0);
    for (int y = 0; y < 200; ++y) EXPECT_TRUE(rowIs(y, y < 99 ? kFillSky : kFillGround)) << "row " << y;
}

TEST_F(HorizonTest, OnlyTheViewRowsArePainted) {
    fill(0, 0, kFillSky, kFillGround, 20, 100);  // centre row 69
    EXPECT_TRUE(rowIs(19, kFillOld));
    EXPECT_TRUE(rowIs(20, kFillSky));
    EXPECT_TRUE(rowIs(68, kFillSky));
    EXPECT_TRUE(rowIs(69, kFillGround));
    EXPECT_TRUE(rowIs(119, kFillGround));
    EXPECT_TRUE(rowIs(120, kFillOld));
}

TEST_F(HorizonTest, EqualColoursFillOnceAndTwoNonesLeaveThePage) {
    fill(100, 300, kFillGround, kFillGround);
    for (int y = 0; y < 200; ++y) ASSERT_TRUE(rowIs(y, kFillGround)) << y;
    fill(100, 300, 255, 255);
    for (int y = 0; y < 200; ++y) ASSERT_TRUE(rowIs(y, kFillOld)) << y;
}

TEST_F(HorizonTest, LookingUpOrDownFarEnoughFillsOneColour) {
    fill(720, 0);  // straight up: the horizon lies far below the page
    for (int y = 0; y < 200; ++y) ASSERT_TRUE(rowIs(y, kFillSky)) << y;
    fill(2160, 0);  // straight down
    for (int y = 0; y < 200; ++y) ASSERT_TRUE(rowIs(y, kFillGround)) << y;
}

TEST_F(HorizonTest, PitchMovesTheHorizonRow) {
    // Looking up by a few degrees moves the horizon down the page by about
    // 256 * tan(pitch) * 0.87 rows.
    fill(40, 0);  // 5 degrees
    int row = -1;
    for (int y = 0; y < 200 && row < 0; ++y)
        if (rowIs(y, kFillGround)) row = y;
    EXPECT_NEAR(row, 99 + 256 * 0.0875 * 0.8696, 2.0);
}

TEST_F(HorizonTest, RolledHorizonSplitsEachBandRowOnce) {
    for (int roll : {120, 2760}) {  // 15 degrees either way
        SCOPED_TRACE(roll);
        fill(0, roll);
        int split = 0;
        for (int y = 0; y < 200; ++y) {
            ASSERT_LE(changes(y), 1) << y;
            split += changes(y);
        }
        // tan(15 degrees) * 320 columns, squeezed by the page aspect, spans about 75 rows.
        EXPECT_NEAR(split, 320 * 0.268 * 0.8696, 8);
        EXPECT_TRUE(rowIs(0, kFillSky));
        EXPECT_TRUE(rowIs(199, kFillGround));
        // The side that sinks is the side that rolls down.
        const bool leftLow = fx::RenderScene::at(0, 110) == kFillSky;
        EXPECT_EQ(leftLow, fx::RenderScene::at(319, 88) == kFillGround);
    }
    fill(0, 120);
    const uint8_t left = fx::RenderScene::at(0, 110);
    fill(0, 2760);
    EXPECT_NE(fx::RenderScene::at(0, 110), left);  // opposite rolls tilt opposite ways
}

// A legal 16-bit camera can ask for a view taller than 28494 rows; its
// horizon line is as long as 16 bits allow, without overflowing on the way.
TEST_F(HorizonTest, ViewsTallerThanThePageFillWithoutOverflow) {
    fill(0, 0, kFillSky, kFillGround, -14900, 30000);  // centre row 99
    for (int y = 0; y < 200; ++y) ASSERT_TRUE(rowIs(y, y < 99 ? kFillSky : kFillGround)) << y;
    fill(0, 120, kFillSky, kFillGround, -14900, 30000);
    EXPECT_TRUE(rowIs(0, kFillSky));
    EXPECT_TRUE(rowIs(199, kFillGround));
}

TEST_F(HorizonTest, UpsideDownSwapsSkyAndGround) {
    fill(1440, 0);
    EXPECT_TRUE(rowIs(0, kFillGround));
    EXPECT_TRUE(rowIs(199, kFillSky));
}

TEST_F(HorizonTest, PageChecksumsOfRolledAndPitchedViews) {
    struct Case {
        int pitch, roll;
        uint32_t sum;
    };
    const Case cases[] = {
        {0, 0, 1797096389u}, {30, 200, 2241210025u}, {2850, 2700, 1005510821u}, {1440, 100, 892422957u}};
    for (const Case& c : cases) {
        fill(c.pitch, c.roll);
        EXPECT_EQ(fx::RenderScene::checksum(), c.sum) << c.pitch << " " << c.roll;
    }
}

}  // namespace
