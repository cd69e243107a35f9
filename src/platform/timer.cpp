/*
 * Every clock is derived from seconds(), which is counter units since init over the counter's
 * frequency, taken from a test's counter when one is set and from SDL's otherwise. ticks() adds
 * the ticks banked at earlier rates to those counted at the current rate since the last change.
 * init resets all of this and must run before any clock is read.
 */
#include "platform/timer.h"

#include <SDL.h>

namespace mt {

void Timer::setCounterSource(CounterFn counter, uint64_t frequency) {
    counter_ = counter;
    counterFrequency_ = counter ? frequency : 0;
}

uint64_t Timer::now() const { return counter_ ? counter_() : SDL_GetPerformanceCounter(); }

void Timer::init() {
    counterStart_ = now();
    uint64_t f = counter_ ? counterFrequency_ : SDL_GetPerformanceFrequency();
    // A zero frequency becomes 1, so seconds() never divides by zero.
    frequency_ = f ? double(f) : 1.0;
    tickRate_ = kBiosRate;
    segmentStart_ = 0.0;
    accumulated_ = 0;
}

double Timer::seconds() const { return double(now() - counterStart_) / frequency_; }

uint64_t Timer::biosTicks() const { return uint64_t(seconds() * kBiosRate); }

uint64_t Timer::retraceCount() const { return uint64_t(seconds() * kRetraceRate); }

uint32_t Timer::ticks() const {
    double since = seconds() - segmentStart_;
    return accumulated_ + uint32_t(uint64_t(since > 0 ? since * tickRate_ : 0.0));
}

void Timer::setTickDivisor(unsigned divisor) {
    double s = seconds();
    double since = s - segmentStart_;
    // The ticks of the old rate are banked first: 2 s at the BIOS rate adds 36, and the new rate
    // counts only from here.
    accumulated_ += uint32_t(uint64_t(since > 0 ? since * tickRate_ : 0.0));
    tickRate_ = rateOf(divisor);
    segmentStart_ = seconds();
}

}  // namespace mt
