// The front end's time of day.
#include "campaign/common/common.h"

namespace mt::game::front::tod {

namespace {

constexpr int32_t kMinuteTicks = 15360;

struct TimeOfDay {
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t minuteStart = 0;  // the game time the current minute began
};

TimeOfDay& clockFace() {
    static TimeOfDay t;
    return t;
}

int wrapInto(int v, int n) { return ((v % n) + n) % n; }

}  // namespace

// A damaged start time (a mission file's) is wrapped into the day here, so
// the renderer never sees an hour or minute out of range; valid times are
// kept as they are.
void set(int h, int m) {
    TimeOfDay& t = clockFace();
    t.hour = wrapInto(h, 24);
    t.minute = wrapInto(m, 60);
    t.minuteStart = now();
}

void add(int dh, int dm) {
    TimeOfDay& t = clockFace();
    // KEPT: signed 8-bit sums with one carry or borrow each way, as the
    // original added; whatever that leaves out of range is wrapped after.
    int8_t m = int8_t(t.minute + dm);
    int carry = 0;
    if (m > 59) {
        m = int8_t(m - 60);
        carry = 1;
    } else if (m < 0) {
        m = int8_t(m + 60);
        carry = -1;
    }
    int8_t h = int8_t(t.hour + dh + carry);
    if (h > 23) h = int8_t(h - 24);
    if (h < 0) h = int8_t(h + 24);
    t.hour = wrapInto(h, 24);
    t.minute = wrapInto(m, 60);
}

void update() {
    TimeOfDay& t = clockFace();
    const int32_t time = now();
    if (time - t.minuteStart < kMinuteTicks) return;
    t.minuteStart = time;
    if (++t.minute < 60) return;
    t.minute = 0;
    if (++t.hour >= 24) t.hour = 0;
}

int hour() { return clockFace().hour; }
int minute() { return clockFace().minute; }

int paletteIndex(int* blend) {
    const int h = clockFace().hour;
    int index = 1, b = 0;  // night
    if (h >= 5 && h <= 8) {
        index = 2;
        b = h * 32 + (clockFace().minute >> 1) - 128;
    } else if (h >= 9 && h <= 17) {
        index = 0;
        b = 128;
    } else if (h >= 18 && h <= 20) {
        index = 2;
        b = 128;
    }
    if (blend) *blend = b;
    return index;
}

}  // namespace mt::game::front::tod
