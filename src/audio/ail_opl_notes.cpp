// Notes, controllers and the sustain pedal of the FM driver.
#include "audio/ail_opl_synth.h"

namespace mt::audio {
namespace {

constexpr int kPercussionChannel = 9;
constexpr uint8_t kPercussionBank = 127;
constexpr int kTwoOperatorSize = 14;

}  // namespace

void AilOplSynth::noteOn(int channel, int key, int velocity) {
    Channel& ch = channels_[channel];
    int timbre;
    if (channel != kPercussionChannel) {
        if (ch.timbre == kNone) return;
        timbre = ch.timbre;
    } else {
        // Percussion plays timbre (127, key) whatever the channel's program.
        if (key >= 128) return;
        if (percussion_[key] == kNone) {
            for (int i = 0; i < kCacheEntries; ++i) {
                const CachedTimbre& t = cache_[i];
                if (t.inUse && t.bank == kPercussionBank && t.patch == key) {
                    percussion_[key] = uint8_t(i);
                    break;
                }
            }
            if (percussion_[key] == kNone) return;
        }
        timbre = percussion_[key];
    }

    CachedTimbre& t = cache_[timbre];
    t.lastUse = ++useCounter_;

    int index = -1;
    for (int i = 0; i < slotCount_ && index < 0; ++i)
        if (slots_[i].status == 0) index = i;
    if (index < 0) return;

    Slot& s = slots_[index];
    s.channel = uint8_t(channel);
    s.key = uint8_t(key);
    s.velocity = uint8_t(velocityGraph(velocity >> 3));
    s.timbre = timbre;
    s.sustained = 0;
    s.voice = kNone;
    const uint8_t byte2 = t.data.size() >= 3 ? t.data[2] : 0;
    if (channel == kPercussionChannel) {
        s.note = t.data.size() >= 3 ? byte2 : 60;
        s.transpose = 0;
    } else {
        s.note = uint8_t(key);
        s.transpose = int8_t(byte2);
    }
    // Other timbre sizes (four-operator ones among them) stay silent.
    if (t.data.size() < size_t(kTwoOperatorSize) || (t.data[0] | (t.data[1] << 8)) != kTwoOperatorSize) return;

    s.status = 1;
    s.keyOn = 0x20;
    loadTimbre(s);
    s.flags = kFlagsNewNote;
    if (!allocateVoice(index)) reassignVoices();
}

// The note-off rule: with the pedal down the note is only marked sustained.
void AilOplSynth::noteOff(int channel, int key) {
    const bool pedal = channels_[channel].sustain >= 64;
    for (int i = 0; i < slotCount_; ++i) {
        Slot& s = slots_[i];
        if (s.status != 1 || s.channel != channel || s.key != key) continue;
        if (pedal) {
            s.sustained = 1;
        } else {
            releaseVoice(i);
            s.status = 0;
        }
    }
}

// The original passes the slot's sounding note here, which for percussion is
// the timbre's note rather than the key the slot was started with, so held
// drums never matched and kept their slots and voices. The received key is
// used instead; for melodic notes the two are the same.
void AilOplSynth::sustainOff(int channel) {
    for (int i = 0; i < slotCount_; ++i) {
        const Slot& s = slots_[i];
        if (s.status == 1 && s.channel == channel && s.sustained) noteOff(channel, s.key);
    }
}

void AilOplSynth::allNotesOff(int channel) {
    for (int i = 0; i < slotCount_; ++i) {
        const Slot& s = slots_[i];
        if (s.status == 1 && s.channel == channel) noteOff(channel, s.key);
    }
}

void AilOplSynth::controller(int channel, int number, int value) {
    Channel& ch = channels_[channel];
    const uint8_t v = uint8_t(value);
    switch (number) {
        case 1:
            ch.modulation = v;
            updateChannel(channel, kFlagModulation);
            break;
        case 7:
            ch.volume = v;
            updateChannel(channel, kFlagLevels);
            break;
        case 10:
            ch.pan = v;
            updateChannel(channel, mode_ == OplMode::Opl3 ? kFlagRouting : kFlagLevels);
            break;
        case 11:
            ch.expression = v;
            updateChannel(channel, kFlagLevels);
            break;
        case 64:
            ch.sustain = v;
            if (value <= 63) sustainOff(channel);
            break;
        case 112: ch.protection = v; break;
        case 113:
            if (ch.timbre != kNone) cache_[ch.timbre].isProtected = value >= 64;
            break;
        case 114: ch.bank = v; break;
        case 121:
            ch.sustain = 0;
            sustainOff(channel);
            ch.bendLow = 0;
            ch.bendHigh = 64;
            ch.expression = 127;
            ch.modulation = 0;
            updateChannel(channel, kFlagModulation | kFlagLevels | kFlagFrequency);
            break;
        case 123: allNotesOff(channel); break;
        default: break;
    }
}

}  // namespace mt::audio
