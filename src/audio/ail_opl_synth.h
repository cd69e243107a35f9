#pragma once
// The original game's FM music driver: MIDI channel messages become register
// writes on one emulated OPL2 or OPL3 chip. Timbres from the global library
// are cached here; notes take "slots", slots are mapped onto the chip's
// two-operator voices, and when the chip runs out, notes of low-priority
// channels lose their voices to waiting ones.
#include <array>
#include <cstdint>
#include <vector>

#include "audio/midi_sink.h"
#include "audio/opl_chip.h"

namespace mt::audio {

class AilOplSynth : public MidiSink {
   public:
    static constexpr int kCacheEntries = 192;
    static constexpr int kCacheBudget = 3584;  // bytes of timbre data held at once
    static constexpr int kMaxSlots = 20;
    static constexpr int kMaxVoices = 18;
    static constexpr uint8_t kNone = 255;

    struct CachedTimbre {
        uint8_t inUse = 0;
        uint8_t isProtected = 0;
        uint8_t bank = 0;
        uint8_t patch = 0;
        int lastUse = 0;
        std::vector<uint8_t> data;  // the whole timbre, size field included
    };

    struct Slot {
        uint8_t status = 0;  // 0 free, 1 note on
        uint8_t voice = kNone;
        uint8_t channel = 0;
        uint8_t key = 0;   // as received
        uint8_t note = 0;  // the note that sounds
        int8_t transpose = 0;
        uint8_t velocity = 0;  // velocity level 82..127
        uint8_t sustained = 0;
        uint8_t flags = 0;
        uint8_t keyOn = 0;      // 0x20 while keyed
        uint8_t lastBlock = 0;  // last value written to 0xB0 + c
        int timbre = -1;
        uint16_t priority = 0x7FFF;
        uint8_t op20[2] = {};
        uint8_t keyScale[2] = {};
        uint8_t level[2] = {};  // 63 - total level
        uint8_t attackDecay[2] = {};
        uint8_t sustainRelease[2] = {};
        uint8_t waveform[2] = {};
        uint8_t feedback = 0;
        uint8_t scaleMask = 0;  // bit 0: scale operator 0 (additive only), bit 1: operator 1
    };

    struct Channel {
        uint8_t timbre = kNone;
        uint8_t bank = 0;
        uint8_t program = kNone;
        uint8_t voices = 0;
        uint8_t volume = 0;
        uint8_t pan = 0;
        uint8_t bendLow = 0;
        uint8_t bendHigh = 0;
        uint8_t expression = 0;
        uint8_t modulation = 0;
        uint8_t sustain = 0;
        uint8_t protection = 0;
    };

    // Register groups updateSlot rewrites.
    enum Flags : uint8_t {
        kFlagModulation = 0x80,
        kFlagLevels = 0x40,
        kFlagEnvelopes = 0x20,
        kFlagWaveforms = 0x10,
        kFlagRouting = 0x08,
        kFlagFrequency = 0x01,
        kFlagsNewNote = 0xF9,
    };

    explicit AilOplSynth(OplMode mode);

    void reset();
    void midiMessage(uint8_t status, uint8_t data1, uint8_t data2) override;
    void installTimbre(uint8_t bank, uint8_t patch, const uint8_t* data, uint64_t length);
    int findTimbre(uint8_t bank, uint8_t patch) const;
    // frames x 2 values, left then right.
    void generate(int32_t* out, int frames);
    int activeVoices() const;

    OplMode mode() const { return mode_; }
    void setSwapStereo(bool swap) { swapStereo_ = swap; }
    // Told of every register write before it reaches the chip, bank-1 writes
    // that an OPL2 chip drops included.
    void setRegisterObserver(OplChip::WriteObserver observer) { chip_.setWriteObserver(std::move(observer)); }

    // Read-only views for diagnostics and tests.
    int cachedBytes() const { return cachedBytes_; }
    const CachedTimbre& cacheEntry(int index) const { return cache_[index]; }
    const Slot& slot(int index) const { return slots_[index]; }
    const Channel& channel(int index) const { return channels_[index]; }
    int slotCount() const { return slotCount_; }
    int voiceCount() const { return voiceCount_; }

    static int velocityGraph(int v) { return (v % 16) * 3 + 82; }
    static uint8_t resetRegister(int bank, int reg);

   private:
    void noteOn(int channel, int key, int velocity);
    void noteOff(int channel, int key);
    void controller(int channel, int number, int value);
    void sustainOff(int channel);
    void allNotesOff(int channel);
    void releaseSlot(int index);
    void updateSlot(int index);
    void updateChannel(int channel, uint8_t flags);
    uint16_t pitchRegisters(const Slot& s) const;
    void reassignVoices();
    bool allocateVoice(int index);
    void releaseVoice(int index);
    void loadTimbre(Slot& s);
    void evictTimbre();

    void writeReg(int bank, int reg, int value) { chip_.write(bank, reg, value); }
    void writeVoice(int voice, int base, int value) { writeReg(voice / 9, base + voice % 9, value); }
    void writeOp(int voice, int op, int base, int value);

    OplMode mode_;
    OplChip chip_;
    bool swapStereo_ = false;
    int slotCount_;
    int voiceCount_;
    std::array<CachedTimbre, kCacheEntries> cache_{};
    int cachedBytes_ = 0;
    int useCounter_ = 0;
    std::array<Slot, kMaxSlots> slots_{};
    std::array<Channel, 16> channels_{};
    std::array<uint8_t, kMaxVoices> voiceOwner_{};
    int lastVoice_ = -1;
    std::array<uint8_t, 128> percussion_{};
};

}  // namespace mt::audio
