#pragma once
// The audio front: one process-wide audio state reached through these free
// functions, the output device pulling 16-bit stereo at 49716 Hz, and the
// mixer that fills it. Every function but loadVoc and loadXmi takes the one
// audio lock for its whole body; the device's callback holds it while the
// mixer renders. Without a mixer (before init, after shutdown) the calls do
// nothing and answer false or 0.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

#include "audio/mixer.h"
#include "audio/pcm_sound.h"
#include "audio/voc.h"
#include "audio/xmi_file.h"

namespace mt::audio {

constexpr int kOutputRate = Mixer::kOutputRate;

struct Config {
    MusicDevice device = MusicDevice::None;
    bool digitalEnabled = true;
    MixerConfig mixer;
    int sampleFrames = 1024;  // device buffer size in frames
};

// Shuts down what a previous init started, builds a fresh mixer, then opens
// the default output device. False (with a warning) when SDL audio or the
// device cannot start; the mixer stays, and nothing is heard.
bool init(const Config& config);
// Closes the device, quits SDL audio and deletes the mixer. Also run when the
// process exits, whatever way it leaves.
void shutdown();

void setMusicDevice(MusicDevice device);
MusicDevice musicDevice();
// `name` labels the log lines of a damaged library ("SAMPLE.AD in LIB00.LIB").
bool loadTimbreBank(std::span<const uint8_t> bytes, std::string_view name = "timbre library");
void preloadTimbres(const std::shared_ptr<const XmiFile>& file, int count);

bool playMusic(std::shared_ptr<const XmiFile> file, int index, bool loop);
bool playMusic(std::span<const uint8_t> bytes, int index, bool loop);
void stopMusic();
bool musicPlaying();
void setMusicVolume(int volume);  // 0..127

int playSequence(std::shared_ptr<const XmiFile> file, int index, bool loop, int volume,
                 std::span<const uint8_t> indirect = {});
void stopSequence(int handle);
bool sequencePlaying(int handle);
void setSequenceVolume(int handle, int volume);  // 0..127
void setSequenceRelativeVolume(int handle, int percent, int ms);

int playSample(std::shared_ptr<const PcmSound> sound, int volume, int pan);
int playSample(std::span<const uint8_t> bytes, int volume, int pan);
void stopSample(int handle);
bool samplePlaying(int handle);
void setSampleVolume(int handle, int volume, int pan);
void setDigitalEnabled(bool on);

// The device callback: fills all `length` bytes with interleaved 16-bit
// stereo, silence when there is no mixer. Runs on the audio thread.
void feed(void* userdata, uint8_t* stream, int length);

}  // namespace mt::audio
