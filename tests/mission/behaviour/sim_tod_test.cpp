// The time of day: the minute step on the mission clock, the seconds, and
// setting and adding times.
#include <gtest/gtest.h>

#include "sim_rig.h"

namespace {

using simtest::SimRig;
namespace m = mt::game::mission;

// 15360 clock ticks make one minute (60 seconds of 256 ticks), counted from the minute stamp. From
// 23:59 a single full minute wraps both the hour and the day to 0:00.
TEST(SimTimeOfDay, AMinuteOfTicksStepsTheMinuteAndWrapsTheHourAndDay) {
    SimRig rig;
    m::todSet(23, 59);
    // Clock 0 is not a full minute past the stamp, so the animate leaves the minute alone.
    m::simFrameClock(0);
    m::simFrameAnimate();
    EXPECT_EQ(rig.s().minute, 59);  // never at clock 0
    m::simFrameClock(15359);
    m::simFrameAnimate();
    EXPECT_EQ(rig.s().minute, 59);
    // At 15359, one tick short of a minute, the minute holds and only the second moves: 15359 /
    // 256 = 59 after truncation.
    EXPECT_EQ(rig.s().second, 59);  // 15359 / 256 = 59
    EXPECT_EQ(rig.s().elapsed, 15359);
    m::simFrameClock(15360);
    m::simFrameAnimate();
    EXPECT_EQ(rig.s().hour, 0);
    EXPECT_EQ(rig.s().minute, 0);
    EXPECT_EQ(rig.s().second, 0);
    // After stepping, the stamp moves to the clock value at which the minute changed, so the next
    // minute is counted from 15360.
    EXPECT_EQ(rig.s().minuteStamp, 15360);
    // This is 15360 + 512 ticks past the stamp, so the minute steps once and the 512 ticks give
    // second 2.
    m::simFrameClock(2 * 15360 + 512);
    m::simFrameAnimate();
    EXPECT_EQ(rig.s().minute, 1);
    EXPECT_EQ(rig.s().second, 2);
}

// todSet records the current clock as the minute stamp. The second matches 5000 / 256 = 19 after
// truncation.
TEST(SimTimeOfDay, SettingTakesTheClockAsTheMinuteStamp) {
    SimRig rig;
    m::simFrameClock(5000);
    m::todSet(6, 30);
    EXPECT_EQ(rig.s().minuteStamp, 5000);
    EXPECT_EQ(rig.s().second, 19);
    // The minute steps at exactly 15360 ticks past the stamp of 5000, not at a multiple of 15360
    // on the clock itself.
    m::simFrameClock(5000 + 15359);
    m::simFrameAnimate();
    EXPECT_EQ(rig.s().minute, 30);
    m::simFrameClock(5000 + 15360);
    m::simFrameAnimate();
    EXPECT_EQ(rig.s().minute, 31);
}

struct AddCase {
    int hour, minute, addHours, addMinutes, wantHour, wantMinute;
};

// Minutes past 59 carry one hour, minutes below 0 borrow one, and the hour wraps into 0..23. For
// example 10:30 + 1:45 gives 75 minutes, so 12:15. Likewise 0:10 − 0:20 gives −10 minutes,
// borrowed to 23:50. And 1:00 − 3:00 gives hour −2, wrapped to 22.
TEST(SimTimeOfDay, AddingCarriesAndBorrowsOnceAndWrapsTheDay) {
    const AddCase cases[] = {
        {10, 30, 1, 45, 12, 15}, {0, 10, 0, -20, 23, 50}, {23, 0, 2, 0, 1, 0},
        {5, 59, 0, 1, 6, 0},     {1, 0, -3, 0, 22, 0},    {12, 0, 0, 0, 12, 0},
    };
    for (const AddCase& c : cases) {
        // A fresh rig for each case keeps the time set by one case out of the next.
        SimRig rig;
        m::todSet(c.hour, c.minute);
        m::todAdd(c.addHours, c.addMinutes);
        EXPECT_EQ(rig.s().hour, c.wantHour) << c.hour << ":" << c.minute;
        EXPECT_EQ(rig.s().minute, c.wantMinute) << c.hour << ":" << c.minute;
    }
}

}  // namespace
