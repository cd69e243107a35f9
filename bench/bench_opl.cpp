// Cost of the FM music driver on top of the emulated chip: 60 s of 18-voice
// OPL3 music through AilOplSynth against a bare chip that receives the same
// register writes at the same frames and generates the same frames. Reported
// as the counter "ratio" (driver / bare chip); the goal is below 1.15.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <vector>

#include "audio/ail_opl_synth.h"
#include "audio/opl_chip.h"
#include "chip_replay.h"
#include "fixtures/timbre_writer.h"

namespace {

using mt::audio::AilOplSynth;
using mt::audio::OplChip;
using mt::audio::OplMode;

constexpr int kFrames = int(60 * OplChip::kNativeRate);
constexpr int kTickFrames = 414;  // the sequencer's 120 Hz service

struct Message {
    uint8_t status, d1, d2;
};

// One tick's MIDI messages of a busy piece on channels 1..4 that keeps all
// 18 voices sounding: note changes every tick, bends and volume now and then.
class Music {
   public:
    void setUp(AilOplSynth& synth) {
        fx::OplTimbre t;
        t.feedbackConnection = 0x06;
        t.modulator.level = 0x18;
        for (uint8_t p = 0; p < 4; ++p) {
            t.transpose = int8_t(p * 2 - 4);
            auto bytes = t.bytes();
            synth.installTimbre(0, p, bytes.data(), bytes.size());
        }
        for (int ch = 1; ch <= 4; ++ch) {
            send(synth, {uint8_t(0xC0 | ch), uint8_t(ch - 1), 0});
            send(synth, {uint8_t(0xB0 | ch), 7, 110});
            send(synth, {uint8_t(0xB0 | ch), 11, 127});
            send(synth, {uint8_t(0xB0 | ch), 10, uint8_t(ch * 30)});
            send(synth, {uint8_t(0xE0 | ch), 0, 64});
        }
        for (int i = 0; i < 18; ++i) noteOn(synth);
    }
    void tick(AilOplSynth& synth, int n) {
        const Held oldest = held_[next_];
        send(synth, {uint8_t(0x80 | oldest.channel), oldest.key, 0});
        noteOn(synth);
        if (n % 4 == 0) send(synth, {uint8_t(0xE0 | (1 + n % 3)), uint8_t(rand() & 127), uint8_t(56 + rand() % 16)});
        if (n % 16 == 0) send(synth, {uint8_t(0xB0 | (1 + n % 4)), 7, uint8_t(80 + rand() % 47)});
    }

   private:
    struct Held {
        uint8_t channel, key;
    };
    static void send(AilOplSynth& synth, Message m) { synth.midiMessage(m.status, m.d1, m.d2); }
    uint32_t rand() { return seed_ = seed_ * 1103515245u + 12345u, (seed_ >> 16) & 0x7FFF; }
    void noteOn(AilOplSynth& synth) {
        Held h{};
        bool taken = true;
        while (taken) {  // one note per channel and key, so each note-off ends one note
            h = {uint8_t(1 + rand() % 4), uint8_t(36 + rand() % 48)};
            taken = false;
            for (size_t i = 0; i < held_.size(); ++i)
                if (i != next_ || held_.size() < 18) taken |= held_[i].channel == h.channel && held_[i].key == h.key;
        }
        if (held_.size() < 18) {
            held_.push_back(h);
        } else {
            held_[next_] = h;
            next_ = (next_ + 1) % 18;
        }
        send(synth, {uint8_t(0x90 | h.channel), h.key, uint8_t(64 + rand() % 64)});
    }
    std::vector<Held> held_;
    size_t next_ = 0;
    uint32_t seed_ = 12345;
};

using Write = bench::ChipWrite;

// The driver run; with `record`, its register writes stamped with the frame.
int64_t playThroughDriver(std::vector<Write>* record, int* minVoices = nullptr) {
    AilOplSynth synth(OplMode::Opl3);
    int frame = 0;
    if (record) synth.setRegisterObserver([&](int b, int r, int v) { record->push_back({frame, b, r, v}); });
    Music music;
    music.setUp(synth);
    std::vector<int32_t> out(2 * kTickFrames);
    int64_t sum = 0;
    for (int n = 0; frame < kFrames; ++n) {
        music.tick(synth, n);
        const int chunk = std::min(kTickFrames, kFrames - frame);
        synth.generate(out.data(), chunk);
        for (int i = 0; i < 2 * chunk; ++i) sum += out[i];
        frame += chunk;
        if (minVoices) *minVoices = std::min(*minVoices, synth.activeVoices());
    }
    return sum;
}


void BM_OplDriverOverChip(benchmark::State& state) {
    std::vector<Write> writes;
    int minVoices = 18;
    playThroughDriver(&writes, &minVoices);
    double chipTime = 0, driverTime = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench::playOnBareChip(writes, kFrames));
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(playThroughDriver(nullptr));
        auto t2 = std::chrono::steady_clock::now();
        chipTime += bench::seconds(t1 - t0);
        driverTime += bench::seconds(t2 - t1);
    }
    const double n = double(state.iterations());
    state.counters["chip_s"] = chipTime / n;
    state.counters["driver_s"] = driverTime / n;
    state.counters["ratio"] = driverTime / chipTime;
    state.counters["writes"] = double(writes.size());
    state.counters["min_voices"] = minVoices;
    std::printf("OPL driver / bare chip, 60 s of 18-voice OPL3 music: ratio %.3f (goal < 1.15)\n",
                driverTime / chipTime);
}
BENCHMARK(BM_OplDriverOverChip)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
