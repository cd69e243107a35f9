#pragma once
#include <cstdint>

namespace mt::audio {

// Receiver of MIDI channel messages: the sequencer talks to the synthesiser
// through this, and tests put a recorder in its place.
class MidiSink {
public:
    virtual ~MidiSink() = default;
    virtual void midiMessage(uint8_t status, uint8_t data1, uint8_t data2) = 0;
};

}  // namespace mt::audio
