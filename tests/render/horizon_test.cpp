// The horizon fill: sky above and ground below the horizon line, split rows
// where a rolled horizon crosses them.
#include <gtest/gtest.h>

#include "fixtures/render_scene.h"
#include "render/horizon.h"
#include "render/view.h"
#include "render/world.h"

namespace r = mt::render;

namespace {

constexpr uint8_t kSky = 3, kGround = 7, kOld = 9;

class HorizonTest : public testing::Test {
   protected:
    void fill(int pitch, int roll, uint8_t sky = kSky, uint8_t ground = kGround, int viewY = 0, int viewH = 200) {
        scene_.begin(sky, ground);
        fx::RenderScene::clearPage(kOld);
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
    for (int y = 0; y < 200; ++y) EXPECT_TRUE(rowIs(y, y < 99 ? kSky : kGround)) << "row " << y;
}

TEST_F(HorizonTest, OnlyTheViewRowsArePainted) {
    fill(0, 0, kSky, kGround, 20, 100);  // centre row 69
    EXPECT_TRUE(rowIs(19, kOld));
    EXPECT_TRUE(rowIs(20, kSky));
    EXPECT_TRUE(rowIs(68, kSky));
    EXPECT_TRUE(rowIs(69, kGround));
    EXPECT_TRUE(rowIs(119, kGround));
    EXPECT_TRUE(rowIs(120, kOld));
}

TEST_F(HorizonTest, EqualColoursFillOnceAndTwoNonesLeaveThePage) {
    fill(100, 300, kGround, kGround);
    for (int y = 0; y < 200; ++y) ASSERT_TRUE(rowIs(y, kGround)) << y;
    fill(100, 300, 255, 255);
    for (int y = 0; y < 200; ++y) ASSERT_TRUE(rowIs(y, kOld)) << y;
}

TEST_F(HorizonTest, LookingUpOrDownFarEnoughFillsOneColour) {
    fill(720, 0);  // straight up: the horizon lies far below the page
    for (int y = 0; y < 200; ++y) ASSERT_TRUE(rowIs(y, kSky)) << y;
    fill(2160, 0);  // straight down
    for (int y = 0; y < 200; ++y) ASSERT_TRUE(rowIs(y, kGround)) << y;
}

TEST_F(HorizonTest, PitchMovesTheHorizonRow) {
    // Looking up by a few degrees moves the horizon down the page by about
    // 256 * tan(pitch) * 0.87 rows.
    fill(40, 0);  // 5 degrees
    int row = -1;
    for (int y = 0; y < 200 && row < 0; ++y)
        if (rowIs(y, kGround)) row = y;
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
        EXPECT_TRUE(rowIs(0, kSky));
        EXPECT_TRUE(rowIs(199, kGround));
        // The side that sinks is the side that rolls down.
        const bool leftLow = fx::RenderScene::at(0, 110) == kSky;
        EXPECT_EQ(leftLow, fx::RenderScene::at(319, 88) == kGround);
    }
    fill(0, 120);
    const uint8_t left = fx::RenderScene::at(0, 110);
    fill(0, 2760);
    EXPECT_NE(fx::RenderScene::at(0, 110), left);  // opposite rolls tilt opposite ways
}

// A legal 16-bit camera can ask for a view taller than 28494 rows; its
// horizon line is as long as 16 bits allow, without overflowing on the way.
TEST_F(HorizonTest, ViewsTallerThanThePageFillWithoutOverflow) {
    fill(0, 0, kSky, kGround, -14900, 30000);  // centre row 99
    for (int y = 0; y < 200; ++y) ASSERT_TRUE(rowIs(y, y < 99 ? kSky : kGround)) << y;
    fill(0, 120, kSky, kGround, -14900, 30000);
    EXPECT_TRUE(rowIs(0, kSky));
    EXPECT_TRUE(rowIs(199, kGround));
}

TEST_F(HorizonTest, UpsideDownSwapsSkyAndGround) {
    fill(1440, 0);
    EXPECT_TRUE(rowIs(0, kGround));
    EXPECT_TRUE(rowIs(199, kSky));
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
