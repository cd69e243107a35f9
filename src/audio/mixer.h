#pragma once
// The mixer behind the audio stream: music from the FM driver (synthesiser
// and XMIDI sequencer) clocked by an emulated timer interrupt, plus digital
// sounds on a few resampling voices, mixed into 16-bit stereo at the chip's
// rate. Every call arrives with the audio lock held.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "audio/ail_opl_synth.h"
#include "audio/pcm_sound.h"
#include "audio/timbre_bank.h"
#include "audio/xmi_file.h"
#include "audio/xmi_sequencer.h"

namespace mt::audio {

enum class MusicDevice : int { None = 0, Opl2 = 1, Opl3 = 2 };

struct MixerConfig {
    int digitalVoices = 1;  // below 1 counts as 1
    int gainMode = 1;       // volume-and-pan law of the digital voices: 0, 1 or 2
    int timerRate = 256;    // Hz of the emulated timer that clocks the music
    float musicGain = 1.0f;
    float effectsGain = 1.0f;  // 0..1
    bool swapStereo = false;   // exchanges the OPL3 chip's two outputs
};

class Mixer {
   public:
    static constexpr int kOutputRate = 49716;
    static constexpr double kChipRate = OplChip::kNativeRate;
    static constexpr int kMusicSlots = XmiSequencer::kSlots;

    struct MusicSlot {
        int handle = 0;  // 0 free
        bool loop = false;
        int volume = 100;  // percent
    };

    struct Voice {
        std::shared_ptr<const PcmSound> sound;
        double position = 0;  // source frames
        double step = 0;      // source frames per output frame
        float leftGain = 0;
        float rightGain = 0;
        int handle = 0;
        bool active = false;
    };

    explicit Mixer(const MixerConfig& config);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // Music.
    void setMusicDevice(MusicDevice device);
    MusicDevice musicDevice() const { return device_; }
    bool loadTimbreBank(std::vector<uint8_t> bytes, std::string_view name = "timbre library");
    void preloadTimbres(const XmiFile& file, int count);
    void installTimbres(const XmiFile::Sequence& sequence);
    bool playMusic(std::shared_ptr<const XmiFile> file, int index, bool loop);
    int playSequence(std::shared_ptr<const XmiFile> file, int index, bool loop, int volume,
                     std::vector<uint8_t> indirect);
    void stopMusic();
    void stopSequence(int handle);
    bool sequencePlaying(int handle) const;
    int currentMusic() const { return currentMusic_; }
    void setMusicVolume(int volume);
    void setSequenceVolume(int handle, int volume);
    void setSequenceRelativeVolume(int handle, int percent, int ms);

    // Digital sounds.
    int playSample(std::shared_ptr<const PcmSound> sound, int volume, int pan);
    void stopSample(int handle);
    bool samplePlaying(int handle) const;
    void setSampleVolume(int handle, int volume, int pan);
    void setDigitalEnabled(bool on);

    // Writes `frames` interleaved stereo frames, cut at the emulated timer's
    // ticks so that sequencer events land on the exact frame.
    void render(int16_t* out, int frames);

    // The emulated timer: one tick, and the 120 Hz music service it runs.
    void pitTick();
    void service();
    // The sequencer slot a handle names, or -1 for a stale or invalid one.
    int slotOf(int handle) const;
    void computeGains(Voice& voice, int volume, int pan) const;

    // Views for diagnostics and tests.
    uint32_t timerPeriod() const { return timerPeriod_; }
    double samplesPerTick() const { return samplesPerTick_; }
    const MusicSlot& musicSlot(int slot) const { return slots_[size_t(slot)]; }
    const std::vector<Voice>& voices() const { return voices_; }
    AilOplSynth* synth() { return synth_.get(); }
    XmiSequencer* sequencer() { return sequencer_.get(); }

   private:
    void renderChunk(int16_t* out, int frames);
    void mixVoice(Voice& voice, int frames);
    void startSlot(int slot, bool loop, int volumePercent);
    void releaseSlot(int slot);
    void resetSlot(int slot) { slots_[size_t(slot)] = MusicSlot{}; }
    static void freeVoice(Voice& voice) { voice = Voice{}; }

    MixerConfig config_;
    MusicDevice device_ = MusicDevice::None;
    // The sequencer drives the synthesiser, so it is declared after it and
    // goes first.
    std::unique_ptr<AilOplSynth> synth_;
    std::unique_ptr<XmiSequencer> sequencer_;
    TimbreBank timbres_;
    std::array<MusicSlot, kMusicSlots> slots_{};
    int handleCounter_ = 1;
    int currentMusic_ = 0;
    int musicVolume_ = 127;
    uint32_t timerPeriod_ = 8333;
    uint32_t timerAccum_ = 0;
    double samplesPerTick_ = 0;
    double samplesLeft_ = 0;
    std::vector<Voice> voices_;
    int sampleCounter_ = 1;
    bool digitalEnabled_ = true;
    std::vector<int32_t> musicBuffer_;
    std::vector<float> effectsBuffer_;
};

}  // namespace mt::audio
