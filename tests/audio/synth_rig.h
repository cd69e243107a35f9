#pragma once
// An AilOplSynth with every register write recorded, and short forms of the
// MIDI messages the tests send.
#include <cstdint>
#include <ostream>
#include <vector>

#include "audio/ail_opl_synth.h"
#include "fixtures/timbre_writer.h"

namespace synthtest {

struct Write {
    int bank, reg, value;
    bool operator==(const Write&) const = default;
};
inline std::ostream& operator<<(std::ostream& os, const Write& w) {
    return os << "{" << w.bank << ", 0x" << std::hex << w.reg << ", 0x" << w.value << std::dec << "}";
}

// Operator offset of chip channel c (0..8).
inline int opOffset(int voice) {
    const int c = voice % 9;
    return (c % 3) + 8 * (c / 3);
}

struct Rig {
    mt::audio::AilOplSynth synth;
    std::vector<Write> log;

    explicit Rig(mt::audio::OplMode mode) : synth(mode) {
        synth.setRegisterObserver([this](int b, int r, int v) { log.push_back({b, r, v}); });
    }

    void install(uint8_t bank, uint8_t patch, const std::vector<uint8_t>& timbre) {
        synth.installTimbre(bank, patch, timbre.data(), timbre.size());
    }
    void send(int status, int d1, int d2 = 0) { synth.midiMessage(uint8_t(status), uint8_t(d1), uint8_t(d2)); }
    void program(int ch, int bank, int patch) {
        send(0xB0 | ch, 114, bank);
        send(0xC0 | ch, patch);
    }
    void cc(int ch, int number, int value) { send(0xB0 | ch, number, value); }
    // Full volume and expression, centred pan and pitch bend: what the
    // sequencer's init and a typical song send before the notes.
    void loud(int ch, int pan = 64) {
        send(0xE0 | ch, 0, 64);
        cc(ch, 7, 127);
        cc(ch, 11, 127);
        cc(ch, 10, pan);
    }
    // Channel `ch` playing the default sine timbre at (0, patch).
    void ready(int ch, int patch = 0, int pan = 64) {
        if (synth.findTimbre(0, uint8_t(patch)) < 0) install(0, uint8_t(patch), fx::OplTimbre{}.bytes());
        program(ch, 0, patch);
        loud(ch, pan);
    }
    void on(int ch, int key, int velocity = 127) { send(0x90 | ch, key, velocity); }
    void off(int ch, int key) { send(0x80 | ch, key, 0); }
    std::vector<Write> take() {
        std::vector<Write> out;
        out.swap(log);
        return out;
    }
    // The voice a slot sounds on, 255 when none.
    int voiceOf(int slot) const { return synth.slot(slot).voice; }
};

}  // namespace synthtest
