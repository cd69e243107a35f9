// Fuzz entry point for the timbre library ("SAMPLE.AD", "SAMPLE.OPL"): the
// directory parse, find() for every entry, then the music path's
// installation of the first 48 entries into the synthesiser (OPL3 for an
// input of even length, OPL2 for an odd one) and each installed timbre
// sounded: a bank switch, a program change and a note on the melodic
// channels, the percussion key on channel 9, a short stretch of the chip
// rendered now and then. A timbre find() hands out is as long as its size
// field says, and every byte of it can be read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/mixer.h"
#include "audio/opl_chip.h"
#include "audio/timbre_bank.h"
#include "audio/xmi_file.h"

namespace a = mt::audio;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The OPL2 core builds its shared tables when its first chip is made and
    // frees them with its last; one chip kept for the run keeps them built.
    static const a::OplChip keepTables(a::OplMode::Opl2);
    const std::vector<uint8_t> bytes(data, data + size);
    a::TimbreBank bank;
    if (!bank.parse(bytes, "fuzz.ad")) return 0;
    unsigned sum = 0;
    for (const a::TimbreBank::Entry& e : bank.entries()) {
        uint64_t length = 0;
        const uint8_t* t = bank.find(e.bank, e.patch, length);
        if (!t) continue;
        const uint16_t field = uint16_t(t[0] | t[1] << 8);
        if (length != (field == 0 ? 2 : field)) std::abort();
        sum += t[length - 1];
    }

    a::Mixer mixer({});
    mixer.setMusicDevice(size % 2 == 0 ? a::MusicDevice::Opl3 : a::MusicDevice::Opl2);
    mixer.loadTimbreBank(bytes);
    // As many as a sequence of the game names, and more than the cache holds
    // when the fuzzer makes them big.
    a::XmiFile::Sequence wanted;
    for (const a::TimbreBank::Entry& e : bank.entries())
        if (wanted.timbres.size() < 48) wanted.timbres.push_back({e.patch, e.bank});
    mixer.installTimbres(wanted);

    a::AilOplSynth& synth = *mixer.synth();
    int16_t out[2 * 32];
    int played = 0;
    for (const a::TimbreBank::Entry& e : bank.entries()) {
        if (synth.findTimbre(e.bank, e.patch) < 0) continue;
        const uint8_t ch = e.bank == 127 ? 9 : uint8_t(1 + played % 8);
        synth.midiMessage(uint8_t(0xB0 | ch), 114, e.bank);
        synth.midiMessage(uint8_t(0xC0 | ch), e.patch, 0);
        synth.midiMessage(uint8_t(0x90 | ch), ch == 9 ? e.patch : uint8_t(36 + played % 60), 100);
        synth.midiMessage(uint8_t(0xE0 | ch), 0, uint8_t(played * 5 % 128));
        if (++played % 8 == 0) mixer.render(out, 32);
        if (played == 64) break;
    }
    for (int ch = 0; ch < 16; ++ch) synth.midiMessage(uint8_t(0xB0 | ch), 123, 0);  // all notes off
    mixer.render(out, 32);
    return sum == 0xFFFFFFFFu;
}
