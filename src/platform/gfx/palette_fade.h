#pragma once
// The palette the game wants shown and its fade towards black (levels 1..256)
// or towards a red tint (-1..-256). The game clock steps it every 8th tick.
#include <array>
#include <cstdint>

namespace mt::engine {

class PaletteFade {
public:
    void setPalette(const std::array<uint8_t, 768>& pal, int count);
    void setLevel(int v);
    void tick();
    // mode: the simulation's per-frame fade request; dt: the frame's ticks.
    void request(int mode, int dt);
    void suspend();
    void resume();
    // Computes the shown palette and sends colours 0..count-1 to the display.
    void upload() const;

    std::array<uint8_t, 768> base{};
    int32_t count = 256;
    int32_t level = 0;
    int32_t target = 0;
    int32_t blackAccum = 0;
    int32_t redAccum = 0;
    int32_t savedLevel = 0;
    int32_t savedTarget = 0;
};

PaletteFade& paletteFade();

}  // namespace mt::engine
