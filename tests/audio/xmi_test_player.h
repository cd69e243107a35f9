#pragma once
// A sequencer playing into a recording MIDI sink, with the service tick
// stamped on every message.
#include <memory>
#include <vector>

#include "audio/xmi_sequencer.h"
#include "fixtures/xmi_writer.h"

namespace xmitest {

struct Msg {
    int tick;
    uint8_t status, d1, d2;
    bool operator==(const Msg&) const = default;
};

class RecordingSink : public mt::audio::MidiSink {
   public:
    void midiMessage(uint8_t status, uint8_t d1, uint8_t d2) override { msgs.push_back({tick, status, d1, d2}); }
    std::vector<Msg> with(uint8_t status) const {
        std::vector<Msg> out;
        for (const auto& m : msgs)
            if (m.status == status) out.push_back(m);
        return out;
    }
    std::vector<Msg> msgs;
    int tick = 0;
};

struct Player {
    RecordingSink sink;
    mt::audio::XmiSequencer seq{sink};
    int tick = 0;

    Player() {
        seq.init();
        sink.msgs.clear();
    }
    static std::shared_ptr<const mt::audio::XmiFile> file(const fx::XmiEvents& ev) {
        auto f = std::make_shared<mt::audio::XmiFile>();
        f->parse(fx::xmiFile(ev));
        return f;
    }
    int play(const fx::XmiEvents& ev, std::vector<uint8_t> indirect = {}) {
        const int slot = seq.registerSequence(file(ev), 0, std::move(indirect));
        seq.start(slot);
        return slot;
    }
    // Services `ticks` times; messages sent in the n-th service carry tick n.
    void run(int ticks) {
        for (int i = 0; i < ticks; ++i, ++tick) {
            sink.tick = tick;
            seq.service();
        }
    }
};

}  // namespace xmitest
