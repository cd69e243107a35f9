// Chip voices: register groups of a sounding slot, pitch, allocation and
// stealing by channel priority.
#include <algorithm>
#include <array>
#include <cmath>

#include "audio/ail_opl_synth.h"

namespace mt::audio {
namespace {

struct FreqEntry {
    uint16_t fnum;
    bool halved;  // too large for 10 bits: stored at half, one block up
};

// 12 semitones x 16 steps from middle C (261.63 Hz) at the chip's block-1
// scale (F-number = f * 2^17 / 49716); entry 0 is 690.
const std::array<FreqEntry, 192>& freqTable() {
    static const std::array<FreqEntry, 192> table = [] {
        std::array<FreqEntry, 192> t{};
        for (int i = 0; i < 192; ++i) {
            double x = std::pow(2.0, i / 192.0) * 261.63 * 131072.0 / 49716.0;
            t[i] =
                x < 1023.5 ? FreqEntry{uint16_t(std::round(x)), false} : FreqEntry{uint16_t(std::round(x / 2)), true};
        }
        return t;
    }();
    return table;
}

int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

uint16_t AilOplSynth::pitchRegisters(const Slot& s) const {
    const Channel& ch = channels_[s.channel];
    int k = s.note + s.transpose - 12;
    while (k < 0) k += 12;
    while (k > 95) k -= 12;
    const int bend = (((ch.bendHigh << 7) | ch.bendLow) - 8192) >> 5;
    // 1/16-semitone steps; the bend spans +-12 semitones.
    int u = floorDiv(k * 256 + bend * 12 + 8, 16);
    while (u < 0) u += 192;
    while (u > 1535) u -= 192;
    const int semitone = u / 16;
    const int octave = semitone / 12;
    const FreqEntry f = freqTable()[(semitone % 12) * 16 + u % 16];
    int block, fnum;
    if (f.halved) {
        block = octave;
        fnum = f.fnum;
    } else if (octave == 0) {
        block = 0;
        fnum = f.fnum / 2;
    } else {
        block = octave - 1;
        fnum = f.fnum;
    }
    return uint16_t((block << 10) | fnum);
}

// Rewrites the register groups whose flags are set, in the driver's order.
void AilOplSynth::updateSlot(int index) {
    Slot& s = slots_[index];
    if (s.voice == kNone) return;
    const int v = s.voice;
    const Channel& ch = channels_[s.channel];

    if (s.flags & kFlagModulation) {
        const uint8_t vibrato = ch.modulation > 63 ? 0x40 : 0;
        writeOp(v, 0, 0x20, s.op20[0] | vibrato);
        writeOp(v, 1, 0x20, s.op20[1] | vibrato);
    }
    if (s.flags & kFlagLevels) {
        // Volume x expression x velocity, each step rounded up, 0..127.
        int e = 0;
        const int f = ch.volume * ch.expression;
        if (f >= 128) {
            const int g = (f / 128 + 1) * s.velocity;
            e = g < 128 ? 0 : g / 128 + 1;
        }
        for (int op = 0; op < 2; ++op) {
            int level = s.level[op];
            if (s.scaleMask & (1 << op)) level = level * e / 127;
            writeOp(v, op, 0x40, (63 - level) | s.keyScale[op]);
        }
    }
    if (s.flags & kFlagEnvelopes) {
        writeOp(v, 0, 0x60, s.attackDecay[0]);
        writeOp(v, 1, 0x60, s.attackDecay[1]);
        writeOp(v, 0, 0x80, s.sustainRelease[0]);
        writeOp(v, 1, 0x80, s.sustainRelease[1]);
    }
    if (s.flags & kFlagWaveforms) {
        writeOp(v, 1, 0xE0, s.waveform[1]);
        writeOp(v, 0, 0xE0, s.waveform[0]);
    }
    if (s.flags & kFlagRouting) {
        int value = s.feedback & 0x0F;
        // 0xC0 bit 4 = output A, bit 5 = output B. The driver sends low pan
        // values to output B.
        if (mode_ == OplMode::Opl3) value |= ch.pan <= 27 ? 0x20 : ch.pan <= 99 ? 0x30 : 0x10;
        writeVoice(v, 0xC0, value);
    }
    if (s.flags & kFlagFrequency) {
        if (s.keyOn) {
            const uint16_t p = pitchRegisters(s);
            writeVoice(v, 0xA0, p & 0xFF);
            s.lastBlock = uint8_t(0x20 | (p >> 8));
            writeVoice(v, 0xB0, s.lastBlock);
        } else {
            writeVoice(v, 0xB0, s.lastBlock & 0xDF);
        }
    }
    s.flags = 0;
}

void AilOplSynth::updateChannel(int channel, uint8_t flags) {
    for (int i = 0; i < slotCount_; ++i) {
        Slot& s = slots_[i];
        if (s.status != 1 || s.channel != channel) continue;
        s.flags |= flags;
        updateSlot(i);
    }
}

bool AilOplSynth::allocateVoice(int index) {
    int start = lastVoice_ + 1;
    if (start >= voiceCount_) start = 0;
    for (int k = 0; k < voiceCount_; ++k) {
        const int v = (start + k) % voiceCount_;
        if (voiceOwner_[v] != kNone) continue;
        Slot& s = slots_[index];
        lastVoice_ = v;
        s.voice = uint8_t(v);
        channels_[s.channel].voices++;
        voiceOwner_[v] = s.channel;
        updateSlot(index);
        return true;
    }
    return false;
}

void AilOplSynth::releaseVoice(int index) {
    Slot& s = slots_[index];
    if (s.voice == kNone) return;
    s.flags |= kFlagFrequency;
    s.keyOn = 0;
    updateSlot(index);
    channels_[s.channel].voices--;
    voiceOwner_[s.voice] = kNone;
    s.voice = kNone;
}

// Waiting notes take voices from notes of lower priority: channels with
// voice protection (112 >= 64) rank above all others, and within a rank a
// channel holding more voices ranks lower. The robbed note is dropped.
void AilOplSynth::reassignVoices() {
    std::array<int, kMaxSlots> priority{};
    int occupied = 0;
    for (int i = 0; i < slotCount_; ++i) {
        const Slot& s = slots_[i];
        if (s.status != 1) continue;
        const Channel& ch = channels_[s.channel];
        priority[i] = ch.protection >= 64 ? 0xFFFF - ch.voices : std::max(0, s.priority - ch.voices);
        ++occupied;
    }
    for (int round = 0; round < occupied; ++round) {
        int waiting = -1, voiced = -1;
        for (int i = 0; i < slotCount_; ++i) {
            const Slot& s = slots_[i];
            if (s.status != 1) continue;
            if (s.voice == kNone) {
                if (waiting < 0 || priority[i] >= priority[waiting]) waiting = i;
            } else if (voiced < 0 || priority[i] <= priority[voiced]) {
                voiced = i;
            }
        }
        if (waiting < 0 || voiced < 0 || priority[waiting] == 0 || priority[waiting] < priority[voiced]) return;

        const uint8_t v = slots_[voiced].voice;
        releaseVoice(voiced);
        slots_[voiced].status = 0;

        Slot& w = slots_[waiting];
        channels_[w.channel].voices++;
        voiceOwner_[v] = w.channel;
        w.voice = v;
        w.flags |= kFlagsNewNote;
        updateSlot(waiting);
    }
}

}  // namespace mt::audio
