#pragma once
// The original game's timer interrupt (about 256 a second) and the game clock
// built on it: frame pacing, the screen shake and the palette-fade step. The
// interrupt is emulated by the System's tick service and runs on the main
// thread whenever events are pumped; a loop that does not pump sees a frozen
// clock, as a DOS loop with interrupts off would.
#include <cstdint>
#include <functional>

namespace mt::engine {

// The system object's services the clock runs on, installed by mt::System so
// the clock itself needs no SDL. Kept apart from the clock's state, which
// tests replace wholesale.
struct TickerHooks {
    std::function<void(unsigned divisor, std::function<void()> service)> installTickService;
    std::function<void()> idle;  // pump events once, running due ticks
};
TickerHooks& tickerHooks();

class Ticker {
public:

    static constexpr unsigned kDivisor = 4661;  // 1193181.666 / 4661 = 255.99 Hz
    static constexpr int32_t kFrameTicks = 5;   // at most 51.2 frames a second

    void install();
    void onTick();
    int32_t updateGameTime();
    void resetClock();
    int32_t wait(int n);
    void frameLimitWait();
    void shakeHorizontal(int d);
    void shakeVertical(int d);
    void shakeStop();
    void shakeTick();

    int32_t ticks = 0;
    int32_t frameTicks = 0;
    int32_t now = 0;
    int32_t prev = 0;
    int32_t elapsed = 1;
    bool frameLimit = true;
    int32_t shakeHPhase = 0;
    int32_t shakeVPhase = 0;
    int32_t shakeHEnd = 0;
    int32_t shakeVEnd = 0;
};

Ticker& ticker();

}  // namespace mt::engine
