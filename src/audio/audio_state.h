#pragma once
// The process-wide audio state behind the front functions. Only audio_device.cpp
// (device side) and audio_front.cpp (the forwarders) see it.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "audio/mixer.h"

namespace mt::audio::detail {

struct State {
    std::mutex mutex;  // guards the mixer and everything it owns
    bool sdlAudio = false;
    std::unique_ptr<Mixer> mixer;
    std::vector<int16_t> feed;  // audio thread only
    uint32_t device = 0;        // open output device, 0 none

    State() = default;
    // Shuts the device down before the lock and the mixer go, so that a
    // process leaving by any road never has the callback touch them.
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

State& state();

}  // namespace mt::audio::detail
