#pragma once
// Helpers for listening to an emulated chip in tests: a plain sine carrier on
// one channel and measurements of the generated frames.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/opl_chip.h"

namespace opltest {

struct Frames {
    std::vector<int32_t> left, right;
};

inline Frames run(mt::audio::OplChip& chip, int frames) {
    Frames f;
    f.left.resize(frames);
    f.right.resize(frames);
    for (int i = 0; i < frames; ++i) chip.generate(f.left[i], f.right[i]);
    return f;
}

// Channel 0 of bank `bank`: a silent modulator and a full-level sine carrier
// (total level 0, sustaining), keyed on at F-number 690, block 3. `routing` is the OPL3
// output bits of register 0xC0 (0x10 output A, 0x20 output B).
inline void sineCarrier(mt::audio::OplChip& chip, int bank = 0, int routing = 0x30) {
    if (chip.mode() == mt::audio::OplMode::Opl3) chip.write(1, 0x05, 0x01);
    chip.write(0, 0x01, 0x20);
    const int regs[][3] = {
        {0x20, 0x21, 0x21}, {0x40, 0x3F, 0x00}, {0x60, 0xF0, 0xF0}, {0x80, 0x0F, 0x0F}, {0xE0, 0x00, 0x00}};
    for (const auto& r : regs) {
        chip.write(bank, r[0], r[1]);
        chip.write(bank, r[0] + 3, r[2]);
    }
    chip.write(bank, 0xC0, routing);
    chip.write(bank, 0xA0, 690 & 0xFF);
    chip.write(bank, 0xB0, 0x20 | (3 << 2) | (690 >> 8));
}

inline int32_t peak(const std::vector<int32_t>& v) {
    int32_t m = 0;
    for (int32_t x : v) m = std::max(m, std::abs(x));
    return m;
}

inline double energy(const std::vector<int32_t>& v) {
    double e = 0;
    for (int32_t x : v) e += double(x) * x;
    return e;
}

// Frequency from the rising zero crossings, interpolated between frames.
inline double frequency(const std::vector<int32_t>& v, double rate = mt::audio::OplChip::kNativeRate) {
    double first = -1, last = -1;
    int count = 0;
    for (size_t i = 1; i < v.size(); ++i) {
        if (v[i - 1] < 0 && v[i] >= 0) {
            double t = double(i - 1) + double(-v[i - 1]) / double(v[i] - v[i - 1]);
            if (first < 0) first = t;
            last = t;
            ++count;
        }
    }
    if (count < 2) return 0;
    return (count - 1) * rate / (last - first);
}

}  // namespace opltest
