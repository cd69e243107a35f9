#pragma once
// The recruit screen's two-part voice clips: part A plays first and part B
// follows it once A has ended. Nothing here does anything while digital
// sound is not allowed (the original switch "d").
#include <cstdint>
#include <memory>

namespace mt::audio {
struct PcmSound;
}

namespace mt::game::front::voice {

struct VoiceState {
    std::shared_ptr<const audio::PcmSound> a;  // empty when not loaded
    std::shared_ptr<const audio::PcmSound> b;
    int handle = 0;         // of the sample last started
    bool aPlaying = false;  // part A started and not yet seen to end
};

VoiceState& state();

// Clip n: its two parts from the archives (a missing part stays empty).
void load(int n);
// Part A, when sound effects are on.
void play();
// Once a frame: starts part B when part A has ended.
void tick(int elapsed);
void stop();
void free();

}  // namespace mt::game::front::voice
