// XMIDI parsing, then every sequence of the file played through the mixer's
// music path on the real synthesiser and chip, with the fixtures' library of
// every timbre shape installed as the game installs it. The input's length
// picks the chip: OPL3 when even, OPL2 when odd (a byte beyond the last form
// is nothing to the parser, so the fuzzer flips it freely). The sequencer is serviced for ten seconds of music with
// stops, resumes, restarts, ramps and branches; the chip renders a short
// stretch now and then, which is where most of the time would go.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "audio/mixer.h"
#include "audio/opl_chip.h"
#include "audio/xmi_file.h"
#include "fixtures/timbre_writer.h"

namespace {

namespace a = mt::audio;

const std::vector<uint8_t>& library() {
    static const std::vector<uint8_t> bytes = fx::timbreLibrary(fx::everyTimbreShape());
    return bytes;
}

void play(const std::shared_ptr<const a::XmiFile>& file, const std::vector<uint8_t>& table, a::MusicDevice device) {
    a::Mixer mixer({});
    mixer.setMusicDevice(device);
    mixer.loadTimbreBank(library());
    a::XmiSequencer& seq = *mixer.sequencer();
    for (int i = 0; i < file->sequenceCount() && i < a::Mixer::kMusicSlots; ++i) {
        // Nothing loops by itself: a damaged sequence that advances no time
        // would spend the sequencer's whole event budget at every tick. The
        // restarts below stand in for the loops.
        const int handle = i == 0 ? (mixer.playMusic(file, 0, false) ? mixer.currentMusic() : 0)
                                  : mixer.playSequence(file, i, false, 127 - 16 * i, table);
        const int slot = mixer.slotOf(handle);
        if (slot < 0) continue;
        if (i == 1) seq.setRelativeTempo(slot, 400, 300);
        if (i == 2) mixer.setSequenceRelativeVolume(handle, 30, 500);
    }
    seq.setCallback([&seq](int slot, int value) {
        switch (value & 3) {
            case 1: seq.stop(slot); break;
            case 2: seq.releaseSequence(slot); break;
            case 3: seq.branchIndex(slot, value); break;
            default: seq.setRelativeTempo(slot, 50 + value, 100); break;
        }
    });
    int16_t out[2 * 64];
    for (int tick = 0; tick < 1200; ++tick) {
        mixer.service();
        if (tick % 100 == 50) mixer.render(out, 64);
        if (tick == 600) mixer.setMusicVolume(40);
        if (tick % 300 != 299) continue;
        for (int slot = 0; slot < a::Mixer::kMusicSlots; ++slot) {
            if (seq.status(slot) == mt::audio::SeqStatus::Stopped)
                seq.resume(slot);
            else if (seq.status(slot) == mt::audio::SeqStatus::Finished)
                seq.start(slot);  // as the mixer loops music
            else
                seq.branchIndex(slot, tick & 0xFF);
        }
    }
    mixer.stopMusic();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The OPL2 core builds its shared tables when its first chip is made and
    // frees them with its last; one chip kept for the run keeps them built.
    static const a::OplChip keepTables(a::OplMode::Opl2);
    auto file = std::make_shared<a::XmiFile>();
    file->parse(std::vector<uint8_t>(data, data + size));
    for (int i = 0; i < file->sequenceCount(); ++i) {
        const auto* s = file->sequence(i);
        volatile size_t touched = file->events(*s).size() + s->timbres.size() + s->branches.size();
        (void)touched;
    }
    const std::vector<uint8_t> table(data, data + (size < 24 ? size : 24));
    play(file, table, size % 2 == 0 ? a::MusicDevice::Opl3 : a::MusicDevice::Opl2);
    return 0;
}
