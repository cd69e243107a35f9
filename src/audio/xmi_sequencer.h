#pragma once
// The XMIDI sequencer of the original game's audio driver: up to 8 sequences
// at once, serviced 120 times a second, with notes that carry their own
// durations, relative volume and tempo with ramps, beat and bar counting,
// four nested loop levels, channel locking, indirect controllers and a
// callback controller. It sends channel messages to a MidiSink only.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "audio/midi_sink.h"
#include "audio/xmi_file.h"

namespace mt::audio {

// Where a registered sequence stands; the numbers are the original driver's.
enum class SeqStatus : uint8_t { Stopped = 0, Playing = 1, Finished = 2 };

class XmiSequencer {
   public:
    static constexpr int kSlots = 8;
    static constexpr int kSavedCtrls = 9;
    static constexpr int kPendingNotes = 32;
    static constexpr int kLoopLevels = 4;
    // Events handled in one tick before the sequence counts as stuck: a loop
    // that advances no time would otherwise spin on the audio thread forever.
    static constexpr int kMaxEventsPerTick = 4096;

    // The controllers a sequence saves per channel, their start values, and
    // the start programs of MIDI channels 1..8 (255 none).
    static constexpr std::array<uint8_t, kSavedCtrls> kSavedCtrlNum{7, 1, 10, 11, 64, 114, 110, 111, 112};
    static constexpr std::array<uint8_t, kSavedCtrls> kSavedCtrlDefault{127, 0, 64, 127, 0, 0, 0, 0, 0};
    static constexpr std::array<uint8_t, 16> kDefaultProgram{255, 68,  48,  95,  78,  41,  3,   110,
                                                             122, 255, 255, 255, 255, 255, 255, 255};

    struct PendingNote {
        uint8_t channel = 255;  // sequence channel, 255 free
        uint8_t key = 0;
        int ticksLeft = 0;
    };
    struct Loop {
        uint16_t count = 0xFFFF;  // 0xFFFF free, 0 for ever
        uint64_t start = 0;       // position of the loop-start event
    };

    struct Seq {
        bool registered = false;
        std::shared_ptr<const XmiFile> file;
        XmiFile::Sequence sequence;
        std::vector<uint8_t> indirect;
        SeqStatus status = SeqStatus::Stopped;
        bool startedOnce = false;
        bool releaseWhenFinished = false;
        uint64_t position = 0;  // within the event data
        int interval = 0;
        int pendingCount = 0;
        std::array<PendingNote, kPendingNotes> notes{};
        std::array<Loop, kLoopLevels> loops{};
        std::array<uint8_t, 16> channelMap{};
        std::array<uint8_t, 16> savedProgram{}, savedBendLow{}, savedBendHigh{}, pendingIndirect{};
        std::array<std::array<uint8_t, 16>, kSavedCtrls> saved{};
        int callbackValue = -1;
        bool stuckLogged = false;  // kept across restarts: one warning a registration
        int volume = 100, volumeTarget = 100, volumeAccum = 0, volumePeriod = 0;
        int tempo = 100, tempoTarget = 100, tempoAccum = 0, tempoPeriod = 0;
        int tickAccum = 0;
        int beatCount = 0, measureCount = 0, beatsPerMeasure = 4;
        // 1/16 microsecond units; unsigned because a time signature with a
        // large denominator shifts 133333 past 31 bits.
        uint32_t tickLength = 133333, beatAccum = 133333, beatLength = 8000000;
    };

    explicit XmiSequencer(MidiSink& sink) : sink_(sink) {}

    void init();
    void shutdown();
    int registerSequence(std::shared_ptr<const XmiFile> file, int index, std::vector<uint8_t> indirect = {});
    void start(int slot);
    void stop(int slot);
    void resume(int slot);
    void releaseSequence(int slot);
    // Stopped for a slot that holds no sequence.
    SeqStatus status(int slot) const;
    const XmiFile::Sequence* sequenceInfo(int slot) const;
    const Seq* seq(int slot) const;
    void service();

    void setRelativeVolume(int slot, int percent, int ms);
    int relativeVolume(int slot) const;
    void setRelativeTempo(int slot, int percent, int ms);
    int relativeTempo(int slot) const;
    int beatCount(int slot) const;
    int measureCount(int slot) const;
    void branchIndex(int slot, int id);
    int controllerValue(int slot, int channel, int controller) const;
    int channelNotes(int slot, int channel) const;
    void setControllerValue(int slot, int channel, int controller, int value);
    void mapSequenceChannel(int slot, int seqChannel, int midiChannel);
    int trueSequenceChannel(int slot, int seqChannel) const;
    void setIndirectController(int slot, int index, uint8_t value);
    int lockChannel();
    void releaseChannel(int channel);

    // Run by controller 119 with (slot, value); the game installs none.
    void setCallback(std::function<void(int, int)> cb) { callback_ = std::move(cb); }

    static int savedSlot(int controller);
    // Lock flags of a MIDI channel: 0x80 locked, 0x40 lock-protected.
    uint8_t lockFlags(int channel) const { return channels_[size_t(channel & 15)].lock; }
    int registeredCount() const { return registered_; }

   private:
    struct Channel {
        std::array<uint8_t, kSavedCtrls> ctrl{255, 255, 255, 255, 255, 255, 255, 255, 255};
        uint8_t program = 255, bendLow = 255, bendHigh = 255;
        uint8_t notes = 0;  // sounding notes
        uint8_t lock = 0;
    };

    Seq* live(int slot);
    const Seq* live(int slot) const;
    void send(Seq& s, uint8_t status, uint8_t d1, uint8_t d2);
    void sequenceTick(Seq& s, int slot);
    void processEvents(Seq& s, int slot);
    uint64_t noteEvent(Seq& s, uint8_t status);
    uint64_t metaEvent(Seq& s, int slot);
    void controller(Seq& s, int slot, int channel, int number, int value);
    void applyController(Seq& s, int slot, int channel, int number, int value);
    void finish(Seq& s, int slot);
    uint8_t scaledVolume(int value, int percent) const;
    void cleanup(Seq& s);
    void flushNotes(Seq& s);
    void flushChannelNotes(int channel);
    void noteOff(Seq& s, PendingNote& n);
    void applyVolume(Seq& s);
    void rampVolume(Seq& s);
    void rampTempo(Seq& s);
    void resetState(Seq& s);
    void restoreState(Seq& s, int slot);
    void clearSlot(int slot);
    uint8_t byteAt(const Seq& s, uint64_t pos) const;
    uint32_t varLen(const Seq& s, uint64_t pos, int& bytes) const;

    MidiSink& sink_;
    std::function<void(int, int)> callback_;
    std::array<Seq, kSlots> seqs_{};
    int registered_ = 0;
    bool busy_ = false;
    std::array<Channel, 16> channels_{};
};

}  // namespace mt::audio
