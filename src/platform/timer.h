#pragma once
// The three clocks of the DOS original, emulated from the performance counter:
// the reprogrammable timer interrupt (tick rate = 1193181.666 Hz / divisor),
// the BIOS tick (divisor 65536, 18.2065 Hz) and the 70.086 Hz vertical retrace.
// Nothing runs on a thread of its own: callers read the clocks when they pump.
#include <cstdint>

namespace mt {

class Timer {
   public:
    static constexpr double kInputClock = 1193181.666;
    static constexpr double kBiosRate = 18.206507354736328;  // kInputClock / 65536
    static constexpr double kRetraceRate = 70.086;

    // The counter the clocks read; SDL's performance counter unless a test
    // puts a clock of its own in its place.
    using CounterFn = uint64_t (*)();
    void setCounterSource(CounterFn counter, uint64_t frequency);

    void init();
    // Seconds since init.
    double seconds() const;
    uint64_t biosTicks() const;
    uint64_t retraceCount() const;
    // Divisor 0 stands for 65536, as on the PC's timer chip. The tick count
    // carries on without a jump across a change of rate.
    void setTickDivisor(unsigned divisor);
    uint32_t ticks() const;

    static double rateOf(unsigned divisor) { return kInputClock / (divisor ? double(divisor) : 65536.0); }

   private:
    uint64_t counterStart_ = 0;
    double frequency_ = 1.0;
    double tickRate_ = kBiosRate;
    double segmentStart_ = 0.0;
    uint32_t accumulated_ = 0;
    CounterFn counter_ = nullptr;
    uint64_t counterFrequency_ = 0;  // of counter_; 0 for SDL's

    uint64_t now() const;
};

}  // namespace mt
