// The front end's time of day.
#include <gtest/gtest.h>

#include "../screen_rig.h"
#include "campaign/common/common.h"

namespace screentest {
namespace {

namespace tod = mt::game::front::tod;

using TimeOfDay = ScreenTest;

// Minutes past 59 or below 0 carry one hour, and hours wrap into 0..23: 23:45 + 1:30 is 25:15,
// which gives 1:15.
TEST_F(TimeOfDay, AddCarriesOnceEachWay) {
    struct Case {
        int h, m, dh, dm, hour, minute;
    } cases[] = {
        {0, 0, 0, -1, 23, 59},   {23, 45, 1, 30, 1, 15},  {10, 30, 0, 29, 10, 59}, {10, 30, 0, 30, 11, 0},
        {12, 0, -13, 0, 23, 0},  {0, 0, 24, 0, 0, 0},     {5, 59, 0, -59, 5, 0},   {5, 0, 0, -60, 4, 0},
        // Beyond one carry (a damaged start time): wrapped into the day.
        {12, 0, 0, 150, 11, 14}, {12, 0, 100, 0, 16, 0},  {23, 0, 50, 0, 1, 0},
    };
    for (const Case& c : cases) {
        tod::set(c.h, c.m);
        tod::add(c.dh, c.dm);
        EXPECT_EQ(tod::hour(), c.hour) << c.h << ":" << c.m << " + " << c.dh << ":" << c.dm;
        EXPECT_EQ(tod::minute(), c.minute) << c.h << ":" << c.m << " + " << c.dh << ":" << c.dm;
    }
    // Set wraps the hour to 6 and the minute to 55 without taking an hour from it.
    tod::set(30, -5);  // a start time no mission should have
    EXPECT_EQ(tod::hour(), 6);
    EXPECT_EQ(tod::minute(), 55);
}

// A minute passes 15360 ticks after set or the last minute's step, not before: 15359 ticks leave
// 23:58, and the second minute crosses midnight to 0:00.
TEST_F(TimeOfDay, AMinutePassesAfter15360Ticks) {
    mt::engine::ticker().now = 1000;
    tod::set(23, 58);
    mt::engine::ticker().now = 1000 + 15359;
    tod::update();
    EXPECT_EQ(tod::minute(), 58);
    mt::engine::ticker().now = 1000 + 15360;
    tod::update();
    EXPECT_EQ(tod::minute(), 59);
    mt::engine::ticker().now = 1000 + 2 * 15360 - 1;
    tod::update();
    EXPECT_EQ(tod::minute(), 59);  // the minute started again at the last step
    mt::engine::ticker().now = 1000 + 2 * 15360;
    tod::update();
    EXPECT_EQ(tod::hour(), 0);
    EXPECT_EQ(tod::minute(), 0);
}

// Index 1 before 5:00 and from 21:00 with blend 0; 2 from 5:00 to 8:59 with the blend rising from
// 32; 0 from 9:00 and 2 from 18:00, both at 128.
TEST_F(TimeOfDay, PaletteChoiceByHour) {
    struct Case {
        int h, m, index, blend;
    } cases[] = {
        {0, 30, 1, 0},   {4, 59, 1, 0},     {5, 0, 2, 32},    {5, 31, 2, 47},  {8, 58, 2, 157},
        {9, 0, 0, 128},  {17, 59, 0, 128},  {18, 0, 2, 128},  {20, 59, 2, 128}, {21, 0, 1, 0}, {23, 59, 1, 0},
    };
    for (const Case& c : cases) {
        tod::set(c.h, c.m);
        // Starting at -999 shows paletteIndex writes the blend in every case.
        int blend = -999;
        EXPECT_EQ(tod::paletteIndex(&blend), c.index) << c.h;
        EXPECT_EQ(blend, c.blend) << c.h << ":" << c.m;
        // A null blend pointer still gives the same index.
        EXPECT_EQ(tod::paletteIndex(nullptr), c.index);
    }
}

}  // namespace
}  // namespace screentest
