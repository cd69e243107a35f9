// The audio front functions: each takes the audio lock and forwards to the
// mixer when there is one.
#include <mutex>
#include <vector>

#include "audio/audio.h"
#include "audio/audio_state.h"

namespace mt::audio {

using detail::state;

namespace {

// Runs f(mixer) under the lock, or answers `none` without a mixer.
template <typename R, typename F>
R withMixer(R none, F&& f) {
    // This is the same state and lock the device callback uses, so a forwarded call never overlaps
    // a render.
    auto& st = state();
    std::lock_guard lock(st.mutex);
    // Before init or after shutdown there is no mixer, and the caller gets the fallback value.
    if (!st.mixer) return none;
    return f(*st.mixer);
}

// The same for calls with no answer: without a mixer they do nothing.
template <typename F>
void withMixer(F&& f) {
    auto& st = state();
    std::lock_guard lock(st.mutex);
    if (st.mixer) f(*st.mixer);
}

}  // namespace

void setMusicDevice(MusicDevice device) {
    withMixer([&](Mixer& m) { m.setMusicDevice(device); });
}

MusicDevice musicDevice() {
    return withMixer(MusicDevice::None, [](Mixer& m) { return m.musicDevice(); });
}

// The bytes are copied into a vector the mixer takes, so the caller's span need not outlive the
// call.
bool loadTimbreBank(std::span<const uint8_t> bytes, std::string_view name) {
    return withMixer(
        false, [&](Mixer& m) { return m.loadTimbreBank(std::vector<uint8_t>(bytes.begin(), bytes.end()), name); });
}

void preloadTimbres(const std::shared_ptr<const XmiFile>& file, int count) {
    // A null file returns before the lock is taken.
    if (!file) return;
    withMixer([&](Mixer& m) { m.preloadTimbres(*file, count); });
}

bool playMusic(std::shared_ptr<const XmiFile> file, int index, bool loop) {
    if (!file) return false;
    return withMixer(false, [&](Mixer& m) { return m.playMusic(std::move(file), index, loop); });
}

// loadXmi parses outside the lock, and a null result makes the other overload answer false.
bool playMusic(std::span<const uint8_t> bytes, int index, bool loop) { return playMusic(loadXmi(bytes), index, loop); }

void stopMusic() {
    withMixer([](Mixer& m) { m.stopMusic(); });
}

bool musicPlaying() {
    // Music counts as playing by the same test as any sequence, applied to the handle the mixer
    // records as current.
    return withMixer(false, [](Mixer& m) { return m.sequencePlaying(m.currentMusic()); });
}

void setMusicVolume(int volume) {
    withMixer([&](Mixer& m) { m.setMusicVolume(volume); });
}

int playSequence(std::shared_ptr<const XmiFile> file, int index, bool loop, int volume,
                 std::span<const uint8_t> indirect) {
    if (!file) return 0;
    // Returns the mixer's sequence handle, or 0 when there is no file or no mixer. The indirect
    // bytes are copied in the same way as the timbre bank.
    return withMixer(0, [&](Mixer& m) {
        return m.playSequence(std::move(file), index, loop, volume,
                              std::vector<uint8_t>(indirect.begin(), indirect.end()));
    });
}

void stopSequence(int handle) {
    withMixer([&](Mixer& m) { m.stopSequence(handle); });
}

bool sequencePlaying(int handle) {
    return withMixer(false, [&](Mixer& m) { return m.sequencePlaying(handle); });
}

void setSequenceVolume(int handle, int volume) {
    withMixer([&](Mixer& m) { m.setSequenceVolume(handle, volume); });
}

void setSequenceRelativeVolume(int handle, int percent, int ms) {
    withMixer([&](Mixer& m) { m.setSequenceRelativeVolume(handle, percent, ms); });
}

int playSample(std::shared_ptr<const PcmSound> sound, int volume, int pan) {
    if (!sound) return 0;
    // A null sound or a missing mixer also answers handle 0.
    return withMixer(0, [&](Mixer& m) { return m.playSample(std::move(sound), volume, pan); });
}

// loadVoc decodes outside the lock, as playMusic does with raw bytes.
int playSample(std::span<const uint8_t> bytes, int volume, int pan) { return playSample(loadVoc(bytes), volume, pan); }

void stopSample(int handle) {
    withMixer([&](Mixer& m) { m.stopSample(handle); });
}

bool samplePlaying(int handle) {
    return withMixer(false, [&](Mixer& m) { return m.samplePlaying(handle); });
}

void setSampleVolume(int handle, int volume, int pan) {
    withMixer([&](Mixer& m) { m.setSampleVolume(handle, volume, pan); });
}

void setDigitalEnabled(bool on) {
    withMixer([&](Mixer& m) { m.setDigitalEnabled(on); });
}

}  // namespace mt::audio
