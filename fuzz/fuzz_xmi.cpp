// XMIDI parsing, and every sequence of the file played on the sequencer for a
// bounded number of ticks with stops, resumes, restarts, ramps and branches.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/xmi_file.h"
#include "audio/xmi_sequencer.h"

namespace {

class CountingSink : public mt::audio::MidiSink {
   public:
    void midiMessage(uint8_t status, uint8_t d1, uint8_t d2) override { sum += status + d1 + d2; }
    uint64_t sum = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto file = std::make_shared<mt::audio::XmiFile>();
    file->parse(std::vector<uint8_t>(data, data + size));
    for (int i = 0; i < file->sequenceCount(); ++i) {
        const auto* s = file->sequence(i);
        volatile size_t touched = file->events(*s).size() + s->timbres.size() + s->branches.size();
        (void)touched;
    }

    CountingSink sink;
    mt::audio::XmiSequencer seq(sink);
    seq.init();
    std::shared_ptr<const mt::audio::XmiFile> shared = file;
    std::vector<uint8_t> table(data, data + (size < 24 ? size : 24));
    for (int i = 0; i < file->sequenceCount() && i < mt::audio::XmiSequencer::kSlots; ++i) {
        const int slot = seq.registerSequence(shared, i, table);
        if (slot < 0) continue;
        seq.start(slot);
        if (i == 1) seq.setRelativeTempo(slot, 400, 300);
        if (i == 2) seq.setRelativeVolume(slot, 30, 500);
    }
    seq.setCallback([&seq](int slot, int value) {
        switch (value & 3) {
            case 1: seq.stop(slot); break;
            case 2: seq.releaseSequence(slot); break;
            case 3: seq.branchIndex(slot, value); break;
            default: seq.setRelativeTempo(slot, 50 + value, 100); break;
        }
    });
    for (int tick = 0; tick < 1200; ++tick) {
        seq.service();
        if (tick % 300 != 299) continue;
        for (int slot = 0; slot < mt::audio::XmiSequencer::kSlots; ++slot) {
            if (seq.status(slot) == mt::audio::SeqStatus::Stopped)
                seq.resume(slot);
            else if (seq.status(slot) == mt::audio::SeqStatus::Finished)
                seq.start(slot);  // as the mixer loops music
            else
                seq.branchIndex(slot, tick & 0xFF);
        }
    }
    seq.shutdown();
    return 0;
}
