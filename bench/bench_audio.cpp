// Cost of the whole audio path on top of the emulated chip: 60 s of 18-voice
// OPL3 music from an XMIDI file through the mixer (sequencer, synthesiser,
// chip and the mix to 16-bit stereo, in device-sized requests) against a
// bare chip that receives the same register writes at the same frames and
// generates the same number of frames. Reported as the counter "ratio"
// (audio path / bare chip) and a printed line; the goal is below 1.15.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include "audio/mixer.h"
#include "audio/opl_chip.h"
#include "chip_replay.h"
#include "fixtures/timbre_writer.h"
#include "fixtures/xmi_writer.h"

namespace {

using mt::audio::Mixer;
using mt::audio::OplChip;
using mt::audio::OplMode;

constexpr int kFrames = 60 * Mixer::kOutputRate;
constexpr int kRequest = 1024;  // the device buffer the sound service asks for
constexpr int kChannels = 6;    // three overlapping notes each: 18 voices
constexpr int kStep = 20;       // ticks between a channel's notes
constexpr int kNoteTicks = 3 * kStep;

std::vector<uint8_t> library() {
    std::vector<fx::TimbreLibraryEntry> entries;
    for (uint8_t p = 0; p < kChannels; ++p) {
        fx::OplTimbre t;
        t.feedbackConnection = uint8_t(0x02 + 2 * (p % 3));
        t.modulator.level = uint8_t(0x10 + 2 * p);
        t.carrier.attackDecay = 0xF4;
        t.carrier.sustainRelease = 0x46;
        entries.push_back({p, 0, t.bytes()});
    }
    return fx::timbreLibrary(entries);
}

// 61 s of busy music: every channel starts a note every 20 ticks that lasts
// 60, so all 18 OPL3 voices sound; bends and volume changes now and then.
std::shared_ptr<const mt::audio::XmiFile> music() {
    fx::XmiEvents ev;
    fx::XmiSequence seq;
    for (int ch = 1; ch <= kChannels; ++ch) {
        ev.program(ch, ch - 1).controller(ch, 10, ch * 20).controller(ch, 7, 110);
        seq.timbres.push_back({uint8_t(ch - 1), 0});
    }
    for (int n = 0; n * kStep < 61 * 120; ++n) {
        for (int ch = 1; ch <= kChannels; ++ch)
            ev.note(ch, 40 + (n * 7 + ch * 5) % 40, 80 + (n * 13 + ch) % 47, kNoteTicks);
        if (n % 3 == 0) ev.bend(1 + n % kChannels, (n * 37) & 127, 56 + n % 16);
        if (n % 8 == 0) ev.controller(1 + n % kChannels, 7, 80 + n % 47);
        ev.wait(kStep);
    }
    seq.events = ev.end().bytes();
    return mt::audio::loadXmi(fx::xmiFile({seq}));
}

using Write = bench::ChipWrite;

std::unique_ptr<Mixer> makeMixer(const std::vector<uint8_t>& bank,
                                 const std::shared_ptr<const mt::audio::XmiFile>& file) {
    mt::audio::MixerConfig config;  // as the sound service configures it
    auto m = std::make_unique<Mixer>(config);
    m->setMusicDevice(mt::audio::MusicDevice::Opl3);
    m->loadTimbreBank(bank);
    m->playMusic(file, 0, false);
    m->setMusicVolume(122);
    return m;
}

// The audio path; with `record`, the chip's register writes stamped with
// the frame (rendered a frame at a time so the stamps are exact).
int64_t playThroughMixer(Mixer& m, std::vector<Write>* record, int* minVoices = nullptr) {
    int frame = 0;
    if (record) m.synth()->setRegisterObserver([&](int b, int r, int v) { record->push_back({frame, b, r, v}); });
    std::vector<int16_t> out(2 * kRequest);
    int64_t sum = 0;
    while (frame < kFrames) {
        const int n = record ? 1 : std::min(kRequest, kFrames - frame);
        m.render(out.data(), n);
        for (int i = 0; i < 2 * n; ++i) sum += out[size_t(i)];
        frame += n;
        if (minVoices && frame > Mixer::kOutputRate) *minVoices = std::min(*minVoices, m.synth()->activeVoices());
    }
    if (record) m.synth()->setRegisterObserver(nullptr);
    return sum;
}


void BM_AudioPathOverChip(benchmark::State& state) {
    const auto bank = library();
    const auto file = music();
    std::vector<Write> writes;
    int minVoices = 18;
    {
        auto m = makeMixer(bank, file);
        playThroughMixer(*m, &writes, &minVoices);
    }
    double chipTime = 0, pathTime = 0;
    for (auto _ : state) {
        auto m = makeMixer(bank, file);
        auto t0 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(bench::playOnBareChip(writes, kFrames));
        auto t1 = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(playThroughMixer(*m, nullptr));
        auto t2 = std::chrono::steady_clock::now();
        chipTime += bench::seconds(t1 - t0);
        pathTime += bench::seconds(t2 - t1);
    }
    const double n = double(state.iterations());
    state.counters["chip_s"] = chipTime / n;
    state.counters["path_s"] = pathTime / n;
    state.counters["ratio"] = pathTime / chipTime;
    state.counters["core_percent"] = 100 * pathTime / n / 60.0;
    state.counters["writes"] = double(writes.size());
    state.counters["min_voices"] = minVoices;
    std::printf("audio path / bare chip, 60 s of 18-voice OPL3 music: ratio %.3f (goal < 1.15), %.2f %% of a core\n",
                pathTime / chipTime, 100 * pathTime / n / 60.0);
}
BENCHMARK(BM_AudioPathOverChip)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
