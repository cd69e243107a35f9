#pragma once
// A decoded digital sound as the mixer's voices play it.
#include <cstdint>
#include <vector>

namespace mt::audio {

struct PcmSound {
    static constexpr uint64_t kNoLoop = ~uint64_t(0);

    std::vector<int16_t> samples;  // interleaved by channel
    int channels = 1;
    double rate = 0;  // Hz
    // The sound loops when loopStart < loopEnd: frames play up to loopEnd,
    // then wrap to loopStart.
    uint64_t loopStart = kNoLoop;
    uint64_t loopEnd = 0;

    bool loops() const { return loopStart < loopEnd; }
    uint64_t frames() const { return channels > 0 ? samples.size() / uint64_t(channels) : 0; }
};

}  // namespace mt::audio
