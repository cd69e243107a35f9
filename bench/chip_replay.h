#pragma once
// The baseline of the audio benchmarks: the bare OPL3 chip fed the same
// register writes at the same frames as the path under test.
#include <chrono>
#include <cstdint>
#include <vector>

#include "audio/opl_chip.h"

namespace bench {

struct ChipWrite {
    int frame, bank, reg, value;
};

inline int64_t playOnBareChip(const std::vector<ChipWrite>& writes, int frames) {
    mt::audio::OplChip chip(mt::audio::OplMode::Opl3);
    size_t w = 0;
    int64_t sum = 0;
    for (int frame = 0; frame < frames; ++frame) {
        for (; w < writes.size() && writes[w].frame <= frame; ++w)
            chip.write(writes[w].bank, writes[w].reg, writes[w].value);
        int32_t a, b;
        chip.generate(a, b);
        sum += a / 2 + b / 2;
    }
    return sum;
}

inline double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

}  // namespace bench
