/*
 * Turns the emulated timer into music timing and mixes the music with digital sounds. render cuts
 * each request into chunks that end at timer ticks, and pitTick runs service about 120 times a
 * second. Each chunk goes through renderChunk, which takes the synthesiser's output and adds every
 * active voice through mixVoice. setMusicDevice replaces the synthesiser and sequencer together
 * and resets the timer state.
 */
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>

namespace mt::audio {

namespace {

// The programmable interval timer's input clock, in Hz.
constexpr double kPitClock = 1193182.0;
// The driver's own service period: 8333 us, 120 Hz.
constexpr uint32_t kServicePeriod = 8333;

}  // namespace

Mixer::Mixer(const MixerConfig& config) : config_(config) {
    config_.digitalVoices = std::max(1, config_.digitalVoices);
    voices_.resize(size_t(config_.digitalVoices));
    // A period in microseconds: timerRate 256 gives 1000000/256 = 3906. Rates of 120 Hz or less
    // are held at the service period, so one tick never owes more than one service.
    timerPeriod_ = config_.timerRate < 1 ? kServicePeriod
                                         : std::min<uint32_t>(1000000u / uint32_t(config_.timerRate), kServicePeriod);
    // The original turns the period into a timer divisor as
    // period * 10000 / 8380 (1.1933 counts a microsecond, a little above the
    // true 1.193182); the music tempo follows from that divisor.
    const uint32_t divisor = std::max<uint32_t>(1, timerPeriod_ * 10000u / 8380u);
    // Output samples per timer tick. A period of 3906 gives divisor 3906*10000/8380 = 4661, a tick
    // rate of 1193182/4661, about 255.99 Hz.
    samplesPerTick_ = kChipRate / (kPitClock / double(divisor));
}

Mixer::~Mixer() {
    sequencer_.reset();
    synth_.reset();
}

void Mixer::setMusicDevice(MusicDevice device) {
    for (int slot = 0; slot < kMusicSlots; ++slot) resetSlot(slot);
    currentMusic_ = 0;
    // The old sequencer is shut down and destroyed while its synthesiser still exists.
    if (sequencer_) sequencer_->shutdown();
    sequencer_.reset();
    synth_.reset();

    device_ = device;
    if (device == MusicDevice::None) return;
    synth_ = std::make_unique<AilOplSynth>(device == MusicDevice::Opl3 ? OplMode::Opl3 : OplMode::Opl2);
    synth_->setSwapStereo(config_.swapStereo);
    sequencer_ = std::make_unique<XmiSequencer>(*synth_);
    sequencer_->init();
    // Zeroed so that the next render runs a tick before its first frame.
    timerAccum_ = 0;
    samplesLeft_ = 0;
}

void Mixer::pitTick() {
    timerAccum_ += timerPeriod_;
    // With period 3906 the sum reads 3906, then 7812, then 11718, which services and keeps 3385,
    // so services average 120 Hz.
    if (timerAccum_ > kServicePeriod - 1) {
        timerAccum_ -= kServicePeriod;
        service();
    }
}

void Mixer::render(int16_t* out, int frames) {
    if (frames <= 0) return;
    if (!sequencer_) {
        renderChunk(out, frames);
        return;
    }
    int done = 0;
    while (done < frames) {
        if (samplesLeft_ <= 0) {
            pitTick();
            // Added, not assigned: the leftover fraction carries into the next tick, so ticks do
            // not drift.
            samplesLeft_ += samplesPerTick_;
            continue;
        }
        // Rounded up, so a chunk ends at or just past the tick and the next pass ticks. For
        // example, 194.2 frames left renders 195 and carries -0.8.
        const int chunk = std::min(frames - done, std::max(1, int(std::ceil(samplesLeft_))));
        renderChunk(out + 2 * size_t(done), chunk);
        samplesLeft_ -= chunk;
        done += chunk;
    }
}

void Mixer::renderChunk(int16_t* out, int frames) {
    const size_t values = 2 * size_t(frames);
    if (musicBuffer_.size() < values) musicBuffer_.resize(values);
    if (effectsBuffer_.size() < values) effectsBuffer_.resize(values);
    if (synth_)
        synth_->generate(musicBuffer_.data(), frames);
    else
        std::fill_n(musicBuffer_.begin(), values, 0);
    std::fill_n(effectsBuffer_.begin(), values, 0.0f);
    for (Voice& v : voices_)
        if (v.active) mixVoice(v, frames);

    for (size_t i = 0; i < values; ++i) {
        // A NaN fails the first clamp test below and ends as -32768.
        float m = float(musicBuffer_[i]) * config_.musicGain + effectsBuffer_[i] * config_.effectsGain;
        // Clamp before rounding: out-of-range values saturate, never wrap.
        if (!(m > -32768.0f))
            m = -32768.0f;
        else if (m > 32767.0f)
            m = 32767.0f;
        out[i] = int16_t(std::lroundf(m));
    }
}

void Mixer::mixVoice(Voice& v, int frames) {
    const PcmSound& s = *v.sound;
    const uint64_t c = uint64_t(s.channels);
    const uint64_t total = s.samples.size() / c;
    // A hand-made sound may name a loop beyond its samples: keep it inside.
    const uint64_t end = std::min(s.loopEnd, total);
    const bool loops = s.loopStart < end;
    const uint64_t last = loops ? end : total;
    const uint64_t start = loops ? s.loopStart : 0;
    const int16_t* x = s.samples.data();
    float* fx = effectsBuffer_.data();

    for (int k = 0; k < frames; ++k) {
        const uint64_t i = uint64_t(v.position);
        const float t = float(v.position - double(i));
        // For interpolation, the next frame wraps to the loop start inside a loop and repeats the
        // last frame at the end of a one-shot sound.
        const uint64_t j = i + 1 < last ? i + 1 : (loops ? start : i);
        if (c == 1) {
            const float a = x[i], b = x[j];
            const float val = (b - a) * t + a;
            fx[2 * k] += val * v.leftGain;
            fx[2 * k + 1] += val * v.rightGain;
        } else {
            const float a0 = x[i * c], b0 = x[j * c];
            const float a1 = x[i * c + 1], b1 = x[j * c + 1];
            fx[2 * k] += ((b0 - a0) * t + a0) * v.leftGain;
            fx[2 * k + 1] += ((b1 - a1) * t + a1) * v.rightGain;
        }
        v.position += v.step;
        if (v.position >= double(last)) {
            if (!loops) {
                // A one-shot sound ends mid-chunk: the voice is freed and adds nothing to the
                // frames that remain.
                freeVoice(v);
                return;
            }
            // Overshoot wraps into the loop: with start 100, last 1000 and position 1001.5, the
            // position becomes 100 + 1.5 = 101.5.
            v.position = double(start) + std::fmod(v.position - double(last), double(last - start));
            if (v.position >= double(last)) v.position = double(start);  // rounding at the loop's end
        }
    }
}

}  // namespace mt::audio
