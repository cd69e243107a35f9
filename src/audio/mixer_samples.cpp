/*
 * Plays digital sounds on a fixed pool of voices, each named by a handle that is never 0, since 0
 * is the "nothing" answer. playSample takes a free voice or, when all are busy, steals one, then
 * sets its stereo gains through computeGains. stopSample, samplePlaying and setSampleVolume find
 * the voice by its handle. Turning digital sound off frees every voice.
 */
#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/mixer.h"

namespace mt::audio {

// Volume and pan are clamped to 0..127. A gainMode other than 0, 1 or 2 leaves the voice's gains
// unchanged.
void Mixer::computeGains(Voice& v, int volume, int pan) const {
    volume = std::clamp(volume, 0, 127);
    pan = std::clamp(pan, 0, 127);
    switch (config_.gainMode) {
        case 0: v.leftGain = v.rightGain = 1.0f; break;
        case 1: {
            // The original's 16-step attenuation table: 2 dB a step below 15.
            auto gain = [](int k) { return k == 0 ? 0.0f : float(std::pow(10.0, -2.0 * (15 - k) / 20.0)); };
            // Centre pan at full volume, pan 64 and volume 127: left is 127*127 >> 10 = 15, right
            // is 126*127 >> 10 = 15, and both give gain 1.0. Pan 0 makes k 0, which silences the
            // left side.
            v.leftGain = gain((std::min(2 * pan, 127) * volume) >> 10);
            v.rightGain = gain((std::min(2 * (127 - pan), 127) * volume) >> 10);
            break;
        }
        case 2:
            v.leftGain = float(std::min((127 - pan) / 63.5, 1.0) * volume / 127.0);
            v.rightGain = float(std::min(pan / 63.5, 1.0) * volume / 127.0);
            break;
        default: break;
    }
}

int Mixer::playSample(std::shared_ptr<const PcmSound> sound, int volume, int pan) {
    if (!digitalEnabled_ || !sound || sound->channels <= 0 || sound->samples.size() < size_t(sound->channels) ||
        !(sound->rate > 0))
        return 0;
    auto it = std::find_if(voices_.begin(), voices_.end(), [](const Voice& v) { return !v.active; });
    // With no free voice, the lowest handle is stolen. That is the oldest start, unless the
    // counter has wrapped.
    if (it == voices_.end())
        it = std::min_element(voices_.begin(), voices_.end(),
                              [](const Voice& a, const Voice& b) { return a.handle < b.handle; });
    Voice& v = *it;
    v.step = sound->rate / kChipRate;
    v.sound = std::move(sound);
    v.position = 0;
    // Wrapping to 1 keeps handles positive and never 0.
    if (sampleCounter_ == INT_MAX) sampleCounter_ = 1;
    v.handle = sampleCounter_++;
    v.active = true;
    computeGains(v, volume, pan);
    return v.handle;
}

void Mixer::stopSample(int handle) {
    if (handle == 0) return;
    for (Voice& v : voices_)
        if (v.active && v.handle == handle) freeVoice(v);
}

bool Mixer::samplePlaying(int handle) const {
    if (handle == 0) return false;
    return std::any_of(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.active && v.handle == handle; });
}

void Mixer::setSampleVolume(int handle, int volume, int pan) {
    if (handle == 0) return;
    for (Voice& v : voices_)
        if (v.active && v.handle == handle) computeGains(v, volume, pan);
}

void Mixer::setDigitalEnabled(bool on) {
    digitalEnabled_ = on;
    if (!on)
        for (Voice& v : voices_) freeVoice(v);
}

}  // namespace mt::audio
