// The simulation's clock and tick schedule: the frame delta, when the
// periodic jobs run, what a long pause hands them, the placement view, the
// end of a mission with its fade, and the order of the host's hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound.h"
#include "fixtures/ds_texts.h"
#include "mission/world/msg.h"
#include "sim_rig.h"

namespace {

using simtest::SimRig;
namespace m = mt::game::mission;

struct DeltaCase {
    int32_t previous;
    int32_t clock;
    int16_t delta;
};

// The delta is clock minus prevClock cut to 16 bits and raised to at least 1: 0x20005 - 0x1FFF0 =
// 0x15 = 21, while 40000 reads negative in 16 bits and so gives 1.
TEST(SimClock, FrameDeltaIsTheSixteenBitStepAtLeastOne) {
    SimRig rig;
    const DeltaCase cases[] = {
        {0, 5, 5},
        {5, 5, 1},                // the same clock
        {10, 5, 1},               // backwards
        {0x1FFF0, 0x20005, 21},   // across a 16-bit boundary
        {0, 40000, 1},            // KEPT: a step beyond 32767 reads negative in 16 bits
        {100, 100 + 32767, 32767},
    };
    for (const DeltaCase& c : cases) {
        // Setting prevClock by hand isolates each case; simFrameClock must then store the new
        // clock there.
        rig.s().prevClock = c.previous;
        m::simFrameClock(c.clock);
        EXPECT_EQ(rig.s().frameDelta, c.delta) << c.previous << " -> " << c.clock;
        EXPECT_EQ(rig.s().prevClock, c.clock);
    }
}

// A compressed frame adds 128 to the clock and passes the new clock and the compression flag to
// the sound service.
TEST(SimClock, CompressedFramesAdd128AndTellTheSoundService) {
    SimRig rig;
    m::simFrameClock(1000);
    rig.s().timeCompression = 1;
    m::simFrameClockCompressed();
    EXPECT_EQ(rig.s().clock, 1128);
    EXPECT_EQ(rig.s().frameDelta, 128);
    EXPECT_EQ(mt::engine::sound().clock, 1128);
    EXPECT_TRUE(mt::engine::sound().timeCompression);
    rig.s().timeCompression = 0;
    m::simFrameClock(1130);
    EXPECT_FALSE(mt::engine::sound().timeCompression);
    // The sound service is process-wide and the rig does not restore it, so its clock is put back
    // here.
    mt::engine::sound().clock = 0;
}

// The jobs seen from outside: the AI job's radio check and the vegetation job.
struct JobWatch {
    explicit JobWatch(SimRig& rig) : rig_(rig) {
        m::setVegetationHook([this](bool forced) {
            vegetation.push_back(forced);
            elapsed.push_back(m::ms()->elapsed);
        });
        rig.s().radioOut = 1;
        rig.s().radioBackTime = -1;
    }
    bool radioBack() const {
        for (const std::string& t : rig_.shown)
            if (t == fx::dsTextOf(fx::kSimRadioBackText)) return true;
        return false;
    }
    // Each frame sets the clock before the update, as the jobs read the stamps against it.
    void update(int32_t clock) {
        m::simFrameClock(clock);
        m::simFrameUpdate();
    }
    std::vector<bool> vegetation;
    std::vector<int16_t> elapsed;

   private:
    SimRig& rig_;
};

// The first runs seen are the shot job at 64, the AI job at 320, the slow job at 1024 and the
// vegetation job at 2304, forced and with 2304 elapsed; at clock 0 none runs.
TEST(SimSchedule, NoJobRunsAtClockZeroAndEachWaitsForItsPeriod) {
    SimRig rig;
    JobWatch jobs(rig);
    jobs.update(0);
    EXPECT_FALSE(jobs.radioBack());
    EXPECT_EQ(rig.s().shotStamp, 0);
    jobs.update(63);
    EXPECT_EQ(rig.s().shotStamp, 0);
    jobs.update(64);
    EXPECT_EQ(rig.s().shotStamp, 64);
    jobs.update(319);
    EXPECT_FALSE(jobs.radioBack());
    jobs.update(320);
    EXPECT_TRUE(jobs.radioBack());
    EXPECT_EQ(rig.s().radioOut, 0);
    EXPECT_EQ(rig.s().slowStamp, 0);
    jobs.update(1024);
    EXPECT_EQ(rig.s().slowStamp, 1024);
    EXPECT_TRUE(jobs.vegetation.empty());
    jobs.update(2304);
    EXPECT_EQ(jobs.vegetation, std::vector<bool>{true});
    EXPECT_EQ(jobs.elapsed, std::vector<int16_t>{2304});
}

// A jump of 100000 ticks runs each job once, hands vegetation an elapsed time capped at 32767, and
// moves every stamp to the new clock, so the next tick runs vegetation no more.
TEST(SimSchedule, ALongPauseRunsEachJobOnceWithTheElapsedTimeCapped) {
    SimRig rig;
    JobWatch jobs(rig);
    jobs.update(2304);
    ASSERT_EQ(jobs.vegetation.size(), 1u);
    // A map pause of six and a half minutes of game time.
    jobs.update(2304 + 100000);
    EXPECT_EQ(jobs.vegetation.size(), 2u);
    EXPECT_EQ(jobs.elapsed.back(), 32767);  // not wrapped negative
    EXPECT_EQ(rig.s().shotStamp, 2304 + 100000);
    EXPECT_EQ(rig.s().aiStamp, 2304 + 100000);
    EXPECT_EQ(rig.s().slowStamp, 2304 + 100000);
    jobs.update(2304 + 100001);
    EXPECT_EQ(jobs.vegetation.size(), 2u);
}

// In the placement view the update returns -1 and still marks the mission done, but runs no job
// and leaves the shot stamp at 0.
TEST(SimSchedule, ThePlacementViewRunsNothingButTheEndTest) {
    SimRig rig;
    JobWatch jobs(rig);
    rig.s().viewMode = m::kViewPlacement;
    rig.s().endTime = 20000 + 100;
    jobs.update(20000);
    EXPECT_EQ(m::simFrameUpdate(), -1);
    EXPECT_EQ(rig.s().done, 1);
    EXPECT_TRUE(jobs.vegetation.empty());
    EXPECT_FALSE(jobs.radioBack());
    EXPECT_EQ(rig.s().shotStamp, 0);
}

struct EndCase {
    int32_t clock;
    int fade;
    uint8_t done;
};

// More than 1024 ticks before the end gives 0; within 1023 ticks the fade is 1792; within 255
// ticks done is also set; at or past the end both go back to 0.
TEST(SimSchedule, TheEndFadesToBlackInItsLast1024TicksAndIsDoneInItsLast256) {
    constexpr int32_t kEnd = 10000;
    const EndCase cases[] = {
        {kEnd - 1024, 0, 0}, {kEnd - 1023, 1792, 0}, {kEnd - 256, 1792, 0}, {kEnd - 255, 1792, 1},
        {kEnd - 1, 1792, 1}, {kEnd, 0, 0},            {kEnd + 5, 0, 0},
    };
    for (const EndCase& c : cases) {
        // Each case gets a fresh rig, so done and the stamps start cleared.
        SimRig rig;
        rig.s().endTime = kEnd;
        m::simFrameClock(c.clock);
        EXPECT_EQ(m::simFrameUpdate(), c.fade) << c.clock;
        EXPECT_EQ(rig.s().done, c.done) << c.clock;
    }
    SimRig rig;
    m::simFrameClock(kEnd - 1);
    EXPECT_EQ(m::simFrameUpdate(), 0);  // no end time: full brightness
}

// Ending the insertion reports each view change before a forced vegetation pass, then the stored
// mode once viewMode already holds it, for mode 0 and then mode 2, and ends with an unforced pass.
TEST(SimHooks, ViewChangesAndTimeCompressionCallTheHostInOrder) {
    SimRig rig;
    std::vector<std::string> calls;
    m::SimHooks hooks;
    hooks.onViewModeChange = [&](int v) { calls.push_back("change " + std::to_string(v)); };
    hooks.onViewModeStored = [&](int v) {
        calls.push_back("stored " + std::to_string(v) + " as " + std::to_string(m::ms()->viewMode));
    };
    hooks.onTimeCompressionOffA = [&] { calls.push_back("off A"); };
    hooks.onTimeCompressionOffB = [&] { calls.push_back("off B"); };
    m::setSimHooks(hooks);
    m::setVegetationHook([&](bool forced) { calls.push_back(forced ? "veg forced" : "veg"); });

    m::simFrameClock(3000);
    m::misInsertionClear();
    const std::vector<std::string> insertionOver = {"change 0", "veg forced", "stored 0 as 0", "change 2",
                                                    "veg forced", "stored 2 as 2", "veg"};
    ASSERT_GE(calls.size(), insertionOver.size());
    // Only the first seven calls are compared, as more may follow them.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 7), insertionOver);
    // Each HUD line is shown until 512 ticks past the clock of 3000.
    EXPECT_EQ(rig.s().hud.weaponLineUntil, 3512);
    EXPECT_EQ(rig.s().hud.grenadeLineUntil, 3512);
    EXPECT_EQ(rig.s().hud.toolLineUntil, 3512);
    ASSERT_FALSE(rig.shown.empty());
    EXPECT_EQ(rig.shown.back(), fx::dsTextOf(fx::kSimInsertionOverText));

    calls.clear();
    // Turning compression on and off calls hook A, then hook B.
    m::tcOn();
    m::tcOff();
    EXPECT_EQ(calls, (std::vector<std::string>{"off A", "off B"}));

    // Hooks installed again replace the old ones whole.
    m::setSimHooks({});
    calls.clear();
    m::tcOn();
    m::tcOff();
    m::misStartExtraction();
    EXPECT_EQ(calls, (std::vector<std::string>{"veg forced"}));
}

}  // namespace
