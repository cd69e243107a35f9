#include "platform/ticker.h"

#include <algorithm>

#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"
#include "platform/gfx/video_memory.h"

namespace mt::engine {

TickerHooks& tickerHooks() {
    static TickerHooks hooks;
    return hooks;
}

Ticker& ticker() {
    static Ticker clock;
    return clock;
}

void Ticker::install() {
    if (tickerHooks().installTickService) tickerHooks().installTickService(kDivisor, [] { ticker().onTick(); });
    // A paced page flip starts the next frame's count and waits out this one.
    gfx().frameWait = [] {
        ticker().frameTicks = 0;
        ticker().frameLimitWait();
    };
}

void Ticker::onTick() {
    ++ticks;
    ++frameTicks;
    // The original stepped the shake and the fade on every 8th interrupt.
    if (ticks % 8 != 0) return;
    shakeTick();
    paletteFade().tick();
}

void Ticker::shakeTick() {
    // Compared with the sampled game clock, not the raw tick count.
    shakeHPhase = now < shakeHEnd ? shakeHPhase ^ 1 : 0;
    shakeVPhase = now < shakeVEnd ? shakeVPhase ^ 1 : 0;
    VideoMemory& vm = videoMemory();
    const int32_t offset = 4 * shakeHPhase + 320 * shakeVPhase;
    if (offset != vm.shakeOffset) vm.dirty = true;
    vm.shakeOffset = offset;
}

int32_t Ticker::updateGameTime() {
    prev = now;
    now = ticks;
    elapsed = now - prev;
    if (elapsed <= 0) elapsed = 1;
    return elapsed;
}

void Ticker::resetClock() {
    ticks = 0;
    now = prev = 0;
    elapsed = 1;
}

int32_t Ticker::wait(int n) {
    const int32_t start = now;
    // Without a system object no tick ever arrives: waiting would never end.
    if (!tickerHooks().idle) return 0;
    do {
        tickerHooks().idle();
        updateGameTime();
    } while (ticks - start < n);
    return ticks - start;
}

void Ticker::frameLimitWait() {
    if (!tickerHooks().idle) return;
    while (frameLimit && frameTicks < kFrameTicks) tickerHooks().idle();
}

void Ticker::shakeHorizontal(int d) {
    shakeHPhase = 0;
    shakeHEnd = std::max(shakeHEnd, now + d);
}

void Ticker::shakeVertical(int d) {
    shakeVPhase = 0;
    shakeVEnd = std::max(shakeVEnd, now + d);
}

void Ticker::shakeStop() {
    shakeHPhase = shakeVPhase = 0;
    shakeHEnd = shakeVEnd = 0;
    VideoMemory& vm = videoMemory();
    if (vm.shakeOffset != 0) vm.dirty = true;
    vm.shakeOffset = 0;
}

}  // namespace mt::engine
