#pragma once
// The game's sound service as the rest of the game sees it: audio start-up
// from the settings, the music file of a screen or mission and its
// sequences, and the 53 effects of the executable's effect table on six
// positional channels, each effect either a digital sound ("sfx%02d.voc")
// on the one digital voice or an FM sequence of the first music file.
// Main thread only; every sound it makes goes through the audio front
// functions, which take the audio lock.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "audio/pcm_sound.h"
#include "audio/xmi_file.h"

namespace mt::engine {

class Sound {
   public:
    static constexpr int kEffects = 53;
    static constexpr int kChannels = 6;
    // The effect table: 53 records of 22 bytes at 0x520D:0x0022.
    static constexpr uint16_t kTableSegment = 0x520D;
    static constexpr uint16_t kTableOffset = 0x0022;
    static constexpr int kRecordSize = 22;

    // Channel flags; the effect's own table flags are or'ed in as well.
    enum : uint16_t {
        kActive = 0x01,
        kExtend = 0x02,         // an FM effect lasts while its sequence plays
        kNonPositional = 0x08,  // heard at full volume wherever it is
        kOnDigital = 0x10,      // owns the digital voice
    };

    struct Channel {
        int id = 0;
        uint16_t flags = 0;
        int startTick = 0;
        int duration = 0;
        int x = 0, y = 0, z = 0;
    };

    // Written by the mission code and the front end.
    bool musicAvailable = false;  // the timbre library loaded
    bool musicEnabled = true;     // the player's music switch
    bool startedOnce = false;     // startOnce has started (or tried) since loadMusic
    int musicFileNumber = -1;
    bool effectsEnabled = true;  // the player's effects switch
    bool suppressed = false;     // this mission makes no sound; bookkeeping goes on
    int sequence = 0;            // the sequence last asked for by play or startOnce
    bool musicRequested = false;
    bool timeCompression = false;  // no effect starts while it runs
    int clock = 0;                 // the mission clock, 1/256 s

    // Whether the game flow allows digital sound at all (the original's "d"
    // switch clears it). The audio layer must not reach up into the game's
    // state, so the game entry installs this before init; unset means allowed.
    std::function<bool()> digitalSoundAllowed;

    Sound();
    ~Sound();
    Sound(const Sound&) = delete;
    Sound& operator=(const Sound&) = delete;

    void init();
    void shutdown();

    // Loads music file b ? a + b : a + 1.
    bool loadMusic(int a, int b);
    void unload();
    void play(int sequence);
    void startOnce(int sequence);
    void stop();
    bool done() const;

    void loadSfxBank();
    void unloadSfxBank();
    // The channel 0..5 the effect plays on, or -1 when nothing plays.
    int playSfx(int id, int duration, const int* position, int parameter, const int* livePosition);
    void updateSfx();
    void stopChannel(int channel);
    void stopAllSfx();
    void resetChannels();
    void setListener(const int* position);
    Channel channel(int channel) const;

    // The music volume 0..122 the music_volume setting maps to.
    static int musicVolume();

   private:
    struct Effect {
        uint16_t range = 0;
        uint16_t flags = 0;
        bool fm = false;
        bool digital = false;
        uint16_t priority = 0;
        std::shared_ptr<const audio::PcmSound> sound;
        bool sequenceAvailable = false;
    };
    struct Slot {
        int id = 0;
        uint16_t flags = 0;  // 0 free
        uint8_t parameter = 0;
        int startTick = 0;
        int duration = 0;
        int x = 0, y = 0, z = 0;
        const int* live = nullptr;
        int sequence = 0;  // handle
        int sample = 0;    // handle
    };
    struct State {
        std::shared_ptr<const audio::XmiFile> music;
        std::array<Effect, kEffects> effects{};
        bool bankLoaded = false;
        std::array<Slot, kChannels> channels{};
        int listener[3] = {0, 0, 0};
        bool digitalEnabled = false;
        bool musicOk = false;
        bool digitalBusy = false;
        int owner = -1;
    };

    int channelVolume(int channel);
    void applyVolume(int channel, int volume);
    const Effect& effectOf(const Slot& slot) const { return state_->effects[size_t(slot.id - 1)]; }
    void freeSlot(int channel) { state_->channels[size_t(channel)] = Slot{}; }

    std::unique_ptr<State> state_;
};

Sound& sound();

}  // namespace mt::engine
