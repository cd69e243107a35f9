#include "audio/ail_opl_synth.h"

namespace mt::audio {

AilOplSynth::AilOplSynth(OplMode mode)
    : mode_(mode),
      chip_(mode),
      slotCount_(mode == OplMode::Opl3 ? 20 : 16),
      voiceCount_(mode == OplMode::Opl3 ? 18 : 9) {
    reset();
}

// Power-on image the driver writes over both banks:
//   0x01  0x20   waveform select enable (bank 0)
//   0x04  0x60   both timers masked (bank 0)
//   0x05  0x01   OPL3 mode (bank 1)
//   0xBD  0xC0   deep tremolo and deep vibrato, rhythm off (bank 0)
//   0x20-0x35 0x01 multiplier 1; 0x40-0x55 0x3F quietest; 0x60-0x75 0xFF
//   fastest attack and decay; 0x80-0x95 0x0F sustain at peak, fastest release.
uint8_t AilOplSynth::resetRegister(int bank, int reg) {
    if (bank == 0 && reg == 0x01) return 0x20;
    if (bank == 0 && reg == 0x04) return 0x60;
    if (bank == 0 && reg == 0xBD) return 0xC0;
    if (bank == 1 && reg == 0x05) return 0x01;
    if (reg >= 0x20 && reg <= 0x35) return 0x01;
    if (reg >= 0x40 && reg <= 0x55) return 0x3F;
    if (reg >= 0x60 && reg <= 0x75) return 0xFF;
    if (reg >= 0x80 && reg <= 0x95) return 0x0F;
    return 0;
}

void AilOplSynth::reset() {
    chip_.reset();
    const bool opl3 = mode_ == OplMode::Opl3;
    if (opl3) {
        writeReg(1, 0x05, 0x01);
        writeReg(1, 0x04, 0x00);
    }
    for (int reg = 1; reg <= 245; ++reg) writeReg(0, reg, resetRegister(0, reg));
    if (opl3)
        for (int reg = 1; reg <= 245; ++reg) writeReg(1, reg, resetRegister(1, reg));

    cache_.fill(CachedTimbre{});
    cachedBytes_ = 0;
    useCounter_ = 0;
    slots_.fill(Slot{});
    channels_.fill(Channel{});
    voiceOwner_.fill(kNone);
    lastVoice_ = -1;
    percussion_.fill(kNone);
}

void AilOplSynth::midiMessage(uint8_t status, uint8_t data1, uint8_t data2) {
    const int ch = status & 0x0F;
    switch (status & 0xF0) {
        case 0x80: noteOff(ch, data1); break;
        case 0x90:
            // The driver plays channels 1..9 only (9 being percussion).
            if (ch < 1 || ch > 9) break;
            if (data2 != 0)
                noteOn(ch, data1, data2);
            else
                noteOff(ch, data1);
            break;
        case 0xB0: controller(ch, data1, data2); break;
        case 0xC0: {
            Channel& c = channels_[ch];
            c.program = data1;
            int t = findTimbre(c.bank, data1);
            c.timbre = t < 0 ? kNone : uint8_t(t);
            break;
        }
        case 0xE0:
            channels_[ch].bendLow = data1;
            channels_[ch].bendHigh = data2;
            updateChannel(ch, kFlagFrequency);
            break;
        default: break;
    }
}

void AilOplSynth::generate(int32_t* out, int frames) {
    const bool opl3 = mode_ == OplMode::Opl3;
    for (int i = 0; i < frames; ++i) {
        int32_t a = 0, b = 0;
        chip_.generate(a, b);
        if (opl3) {
            a /= 2;
            b /= 2;
            if (swapStereo_) std::swap(a, b);
        }
        out[2 * i] = a;
        out[2 * i + 1] = b;
    }
}

int AilOplSynth::activeVoices() const {
    int n = 0;
    for (int v = 0; v < voiceCount_; ++v) n += voiceOwner_[v] != kNone;
    return n;
}

// Operator registers of a channel: operator 0 at base + offset, operator 1
// three above; the offsets run 0,1,2, 8,9,10, 16,17,18 for channels 0..8.
void AilOplSynth::writeOp(int voice, int op, int base, int value) {
    const int c = voice % 9;
    const int offset = (c % 3) + 8 * (c / 3);
    writeReg(voice / 9, base + offset + 3 * op, value);
}

}  // namespace mt::audio
