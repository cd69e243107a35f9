#pragma once
// The original game's random generator: an additive lagged generator,
// x(k) = x(k-32) + x(k-17) mod 65536, seeded from the executable so the
// sequence is the original one. Every draw counts.
#include <array>
#include <cstdint>

namespace mt::engine {

class Rng {
public:
    static constexpr uint16_t kSeedTable = 0x5382;  // segment of the 32 seed words

    // Copies the 32 seed words at kSeedTable:0000; fatal when the table is missing.
    void init();
    // One generator step; returns the new word.
    uint16_t next();
    // 0..n-1; 0 without a step when n <= 0.
    int range(int n);

    std::array<uint16_t, 32> words{};
    int32_t i = 0;
    int32_t j = 15;
};

Rng& rng();

}  // namespace mt::engine
