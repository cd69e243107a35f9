// The mission clock, its frame delta and the time of day.
#include <algorithm>

#include "audio/sound.h"
#include "mission/behaviour/sim.h"
#include "mission/behaviour/sim_internal.h"
#include "mission/world/anim.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"

namespace mt::game::mission {

namespace {

constexpr int32_t kCompressedStep = 128;  // ticks a frame under time compression
constexpr int kTicksPerSecond = 256;

void clockStep() {
    MissionState& s = *ms();
    // The original subtracts in 16 bits; a frame that did not move the clock
    // (or wrapped it backwards) still counts one tick.
    const int16_t delta = int16_t(uint16_t(uint32_t(s.clock) - uint32_t(s.prevClock)));
    s.frameDelta = delta <= 0 ? int16_t(1) : delta;
    s.prevClock = s.clock;
    engine::Sound& snd = engine::sound();
    snd.clock = s.clock;
    snd.timeCompression = s.timeCompression != 0;
}

void todSecond() {
    MissionState& s = *ms();
    s.second = uint8_t((s.clock / kTicksPerSecond) % 60);
}

}  // namespace

int16_t simElapsedSince(int32_t stamp) {
    // Saturated: after a map pause of more than 128 s a wrapped value ran
    // the AI and the bleeding backwards.
    const int64_t d = int64_t(ms()->clock) - stamp;
    return int16_t(std::clamp<int64_t>(d, INT16_MIN, INT16_MAX));
}

void simFrameClock(int ticks) {
    ms()->clock = ticks;
    clockStep();
}

void simFrameClockCompressed() {
    MissionState& s = *ms();
    s.clock = int32_t(uint32_t(s.clock) + kCompressedStep);
    clockStep();
}

void simFrameAnimate() {
    todUpdate();
    sprAdvanceAnimClocks();
}

void simMsgTick() { msgQueueTick(); }

void todUpdate() {
    MissionState& s = *ms();
    s.elapsed = simElapsedSince(s.minuteStamp);
    if (int64_t(s.clock) - s.minuteStamp >= kTicksPerMinute) {
        s.minuteStamp = s.clock;
        if (s.clock != 0 && ++s.minute % 60 == 0) {
            s.minute = 0;
            if (++s.hour > 23) s.hour = 0;
        }
    }
    todSecond();
}

void todSet(int hour, int minute) {
    MissionState& s = *ms();
    s.hour = uint8_t(hour);
    s.minute = uint8_t(minute);
    s.minuteStamp = s.clock;
    todSecond();
}

void todAdd(int hours, int minutes) {
    MissionState& s = *ms();
    int m = s.minute + minutes;
    int h = s.hour;
    if (m >= 60) {
        m -= 60;
        ++h;
    } else if (m < 0) {
        m += 60;
        --h;
    }
    h += hours;
    if (h >= 24)
        h -= 24;
    else if (h < 0)
        h += 24;
    s.minute = uint8_t(m);
    s.hour = uint8_t(h);
}

}  // namespace mt::game::mission
