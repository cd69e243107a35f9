/*
 * Tests two engine parts. Ticker counts timer ticks, turns them into game-time steps and drives
 * the screen-shake offsets. PaletteFade scales a palette towards black or red and sends it to
 * video memory. Both write the global videoMemory, so the fixtures reset the fields under test
 * before each test. Ticker tests call onTick directly and sample the game clock with
 * updateGameTime between batches. Fade tests call setPalette first, so level changes have a source
 * palette.
 */
#include "platform/ticker.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/gfx/palette_fade.h"
#include "platform/gfx/video_memory.h"

namespace {

class TickerTest : public ::testing::Test {
protected:
    void SetUp() override {
        t = mt::engine::Ticker{};
        // videoMemory is global, so a shake offset or dirty flag left by an earlier test would
        // leak in.
        mt::videoMemory().shakeOffset = 0;
        mt::videoMemory().dirty = false;
    }
    void ticks(int n) {
        for (int k = 0; k < n; ++k) t.onTick();
    }
    mt::engine::Ticker t;
};

TEST_F(TickerTest, GameTimeStepsAreNeverZero) {
    // The step is 1 even with no ticks, so game time always advances.
    EXPECT_EQ(t.updateGameTime(), 1);
    ticks(7);
    EXPECT_EQ(t.updateGameTime(), 7);
    EXPECT_EQ(t.now, 7);
    EXPECT_EQ(t.prev, 0);
    EXPECT_EQ(t.updateGameTime(), 1);
    // Again no ticks passed, so the step is 1, yet frameTicks still reads the 7 of the step
    // before.
    EXPECT_EQ(t.frameTicks, 7);
    t.resetClock();
    EXPECT_EQ(t.ticks, 0);
    EXPECT_EQ(t.now, 0);
    // After a reset, elapsed is 1, matching the nonzero-step rule.
    EXPECT_EQ(t.elapsed, 1);
    EXPECT_EQ(t.frameTicks, 7);  // pacing is not reset with the clock
}

TEST_F(TickerTest, ShakeTogglesEvery8thTickUntilTheGameClockPassesTheEnd) {
    t.shakeHorizontal(40);  // at game time 0: until 40
    std::vector<int> offsets;
    for (int step = 0; step < 8; ++step) {
        // Each batch of 8 ticks toggles the horizontal offset once, and the clock is then sampled
        // for the next batch.
        ticks(8);
        t.updateGameTime();
        offsets.push_back(mt::videoMemory().shakeOffset);
    }
    // The test uses the game clock as sampled before each 8th tick.
    EXPECT_EQ(offsets, (std::vector<int>{4, 0, 4, 0, 4, 0, 0, 0}));
    EXPECT_TRUE(mt::videoMemory().dirty);
}

TEST_F(TickerTest, ShorterRequestKeepsTheEndButRestartsThePhase) {
    t.shakeVertical(100);
    ticks(8);
    // Eight ticks move the vertical phase to 1.
    EXPECT_EQ(t.shakeVPhase, 1);
    t.shakeVertical(10);
    EXPECT_EQ(t.shakeVPhase, 0);
    // The shorter request resets the phase but doesn't pull the end back from 100.
    EXPECT_EQ(t.shakeVEnd, 100);
}

TEST_F(TickerTest, BothShakesGiveTheFourOffsets) {
    t.shakeHorizontal(1000);
    t.shakeVertical(1000);
    std::set<int> seen;
    for (int k = 0; k < 4; ++k) {
        ticks(8);
        seen.insert(mt::videoMemory().shakeOffset);
    }
    // Started together, both shakes toggle on the same ticks, so only none (0) or both (4 + 320 =
    // 324) occur.
    EXPECT_EQ(seen, (std::set<int>{0, 324}));  // in step
    ticks(8);
    // Restarting the horizontal shake alone shifts its phase, so 4 and 320 also occur on their
    // own.
    t.shakeHorizontal(1);  // restarts only the horizontal phase
    for (int k = 0; k < 4; ++k) {
        ticks(8);
        seen.insert(mt::videoMemory().shakeOffset);
    }
    EXPECT_EQ(seen, (std::set<int>{0, 4, 320, 324}));
    t.shakeStop();
    // shakeStop zeroes the offset at once, with no tick needed.
    EXPECT_EQ(mt::videoMemory().shakeOffset, 0);
}

TEST_F(TickerTest, StopWithoutShakeLeavesTheDirtyFlag) {
    t.shakeStop();
    // Only an active shake marks video memory dirty when stopped.
    EXPECT_FALSE(mt::videoMemory().dirty);
}

class FadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        f = mt::engine::PaletteFade{};
        // Components cycle 0..63, the 6-bit range, so every value is a legal colour.
        for (size_t k = 0; k < 768; ++k) pal[k] = uint8_t(k % 64);
    }
    std::array<uint8_t, 768> shown() const {
        std::array<uint8_t, 768> out{};
        // Reads back all 256 colours, so tests see what was actually sent.
        mt::videoMemory().getPalette(out.data(), 0, 256);
        return out;
    }
    mt::engine::PaletteFade f;
    std::array<uint8_t, 768> pal{};
};

TEST_F(FadeTest, LevelsTowardsBlackAndRed) {
    f.setPalette(pal, 256);
    EXPECT_EQ(shown(), pal);
    f.setLevel(256);
    // Level 256 means full black.
    for (uint8_t c : shown()) ASSERT_EQ(c, 0);
    f.setLevel(-256);
    auto red = shown();
    for (size_t k = 0; k < 768; k += 3) {
        // Level -256 gives pure red, (63, 0, 0), for every colour.
        ASSERT_EQ(red[k], 63);
        ASSERT_EQ(red[k + 1], 0);
        ASSERT_EQ(red[k + 2], 0);
    }
    f.setLevel(128);
    auto half = shown();
    EXPECT_EQ(half[63], 31);  // 63 halves to 31, rounding down
    for (size_t k = 0; k < 768; ++k) ASSERT_EQ(half[k], pal[k] / 2);
}

TEST_F(FadeTest, OnlyTheFirstCountColoursAreSent) {
    std::array<uint8_t, 768> before{};
    before.fill(7);
    mt::videoMemory().setPalette(before.data(), 0, 256);
    f.setPalette(pal, 2);
    auto out = shown();
    // Count 2 sends colours 0 and 1, bytes 0..5 only.
    EXPECT_EQ(out[5], pal[5]);
    // Byte 6 belongs to colour 2, which was not sent and keeps the 7 written before.
    EXPECT_EQ(out[6], 7);
}

TEST_F(FadeTest, TickStepsByFiveAndLandsOnTheTarget) {
    f.setPalette(pal, 256);
    f.level = 3;
    f.tick();
    // tick moves level towards target 0 by up to 5 and lands on it, so 3 goes straight to 0.
    EXPECT_EQ(f.level, 0);
    f.level = 256;
    std::vector<int> levels;
    while (f.level != 0) {
        f.tick();
        levels.push_back(f.level);
    }
    EXPECT_EQ(levels.front(), 251);
    EXPECT_EQ(levels[levels.size() - 3], 6);
    EXPECT_EQ(levels[levels.size() - 2], 1);
    // From 256 there are 51 steps of 5 down to 1, then a step of 1 to 0, giving 52 values.
    EXPECT_EQ(levels.size(), 52u);
}

TEST_F(FadeTest, RequestsMustLastOverASecondToStartAFade) {
    for (int frame = 0; frame < 51; ++frame) {
        f.request(1536, 5);
        // The tick counts add up: 51 * 5 = 255 is not over 255, so no fade starts.
        ASSERT_EQ(f.target, 0) << frame;
    }
    f.request(1536, 1);  // 256 ticks: more than 255
    EXPECT_EQ(f.target, 256);
    f.request(0, 5);
    EXPECT_EQ(f.target, 0);
    // A zero amount clears the target and the black count.
    EXPECT_EQ(f.blackAccum, 0);
    f.request(-1024, 300);
    // 300 ticks are over 255 at once, so the red fade starts with one request.
    EXPECT_EQ(f.target, -256);
    f.request(-2000, 1);
    EXPECT_EQ(f.redAccum, 300);  // no longer counted once over
}

// suspend zeroes level without sending, so the black screen stays. resume brings back 256, also
// unsent.
TEST_F(FadeTest, SuspendKeepsTheScreenAndResumeRestores) {
    f.setPalette(pal, 256);
    f.setLevel(256);
    f.suspend();
    for (uint8_t c : shown()) ASSERT_EQ(c, 0);  // nothing sent yet
    EXPECT_EQ(f.level, 0);
    f.resume();
    EXPECT_EQ(f.level, 256);
    for (uint8_t c : shown()) ASSERT_EQ(c, 0);
}

}  // namespace
