/*
 * Tests Timer against a fake microsecond counter. The counter is set before init, so init takes
 * 5000 as time zero, and at(s) moves it s seconds past that origin. From it the timer derives
 * seconds, BIOS ticks, a retrace count at about 70.086 Hz, and a tick count whose rate a divisor
 * sets.
 */
#include "platform/timer.h"

#include <gtest/gtest.h>

namespace {

uint64_t g_counter = 0;
uint64_t timerCounter() { return g_counter; }
constexpr uint64_t kCounterRate = 1000000;  // microseconds

struct FakeClock {
    mt::Timer timer;
    explicit FakeClock(uint64_t start = 5000) {
        g_counter = start;
        timer.setCounterSource(timerCounter, kCounterRate);
        timer.init();
    }
    void at(double s) { g_counter = 5000 + uint64_t(s * kCounterRate + 0.5); }
};

TEST(Timer, ClocksFromTheCounter) {
    FakeClock c;
    EXPECT_EQ(c.timer.seconds(), 0.0);
    c.at(1.0);
    EXPECT_DOUBLE_EQ(c.timer.seconds(), 1.0);
    EXPECT_EQ(c.timer.biosTicks(), 18u);
    // 70.086 retraces a second truncate to 70.
    EXPECT_EQ(c.timer.retraceCount(), 70u);
    EXPECT_EQ(c.timer.ticks(), 18u);  // the BIOS rate until a divisor is set
    c.at(10.0);
    EXPECT_EQ(c.timer.biosTicks(), 182u);
    EXPECT_EQ(c.timer.retraceCount(), 700u);
}

TEST(Timer, TickCountCarriesOnAcrossRateChanges) {
    FakeClock c;
    c.at(1.0);
    c.timer.setTickDivisor(4661);  // about 256 Hz
    EXPECT_EQ(c.timer.ticks(), 18u);
    c.at(2.0);
    // The 18 ticks counted at the old rate stay, and only ticks since the change count at the new
    // rate: int(255.99) = 255 in the second.
    EXPECT_EQ(c.timer.ticks(), 18u + uint32_t(1193181.666 / 4661));
    c.timer.setTickDivisor(0);  // back to 65536
    EXPECT_EQ(c.timer.ticks(), 18u + 255u);
    c.at(3.0);
    // Back at the BIOS rate, one more second adds 18.
    EXPECT_EQ(c.timer.ticks(), 18u + 255u + 18u);
}

TEST(Timer, DivisorZeroIsTheBiosRate) {
    EXPECT_DOUBLE_EQ(mt::Timer::rateOf(0), mt::Timer::kBiosRate);
    EXPECT_NEAR(mt::Timer::rateOf(4661), 255.99, 0.01);
}

}  // namespace
