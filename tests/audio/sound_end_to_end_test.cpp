// Audio end to end: the sound service started from the settings under the
// dummy output driver, on a synthetic archive and effect table; three
// seconds pulled frame by frame through the mixer, with the chip's register
// writes observed as they happen.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "sound_rig.h"

namespace audio = mt::audio;
using mt::engine::Sound;
using soundtest::RigOptions;
using soundtest::SoundRig;

namespace {

constexpr int kOutputRate = audio::Mixer::kOutputRate;
constexpr int kDistanceUnit = 256;  // world units in a distance unit

int frameAt(double seconds) { return int(seconds * kOutputRate); }

struct Write {
    int frame, bank, reg, value;
};

// The output, the chip's register writes and the music clock's service
// frames of one run, pulled one frame at a time.
class Pull {
   public:
    explicit Pull(int device) : device_(device) {}

    // Pauses the device so that only this run pulls from the mixer, then
    // sets the music device again: a fresh synthesiser and sequencer with
    // the timer clock at frame 0 (the library stays loaded).
    void takeOver() {
        SDL_PauseAudioDevice(audio::detail::state().device, 1);
        audio::setMusicDevice(device_ ? audio::MusicDevice::Opl3 : audio::MusicDevice::Opl2);
        SoundRig::withMixer([this](audio::Mixer& m) {
            m.synth()->setRegisterObserver([this](int bank, int reg, int value) {
                writes.push_back({int(out.size() / 2), bank, reg, value});
            });
            period_ = m.timerPeriod();
            samplesPerTick_ = m.samplesPerTick();
            return 0;
        });
    }
    void release() {
        SoundRig::withMixer([](audio::Mixer& m) {
            m.synth()->setRegisterObserver(nullptr);
            return 0;
        });
    }

    void pullUntil(int frame) {
        SoundRig::withMixer([&](audio::Mixer& m) {
            int16_t f[2];
            while (int(out.size() / 2) < frame) {
                m.render(f, 1);
                out.push_back(f[0]);
                out.push_back(f[1]);
            }
            return 0;
        });
    }

    // Frames at which the emulated timer runs the 120 Hz music service,
    // from a fresh clock: a timer tick whenever the frames owed to the
    // previous one have been rendered, and a service whenever the ticks'
    // periods add up past 8333 us.
    std::vector<int> serviceFrames(int frames) const {
        std::vector<int> at;
        double left = 0;
        uint32_t accum = 0;
        for (int f = 0; f < frames; ++f) {
            while (left <= 0) {
                accum += period_;
                if (accum > 8332) {
                    accum -= 8333;
                    at.push_back(f);
                }
                left += samplesPerTick_;
            }
            left -= 1;
        }
        return at;
    }

    // Key-on and key-off writes (register 0xB0 + c, bit 0x20) of any voice.
    std::vector<Write> keys(bool on) const {
        std::vector<Write> r;
        for (const Write& w : writes)
            if (w.reg >= 0xB0 && w.reg <= 0xB8 && bool(w.value & 0x20) == on) r.push_back(w);
        return r;
    }
    // The frequency in Hz that a key-on write starts, with the F-number's
    // low byte written before it.
    double keyFrequency(const Write& key) const {
        int low = 0;
        for (const Write& w : writes) {
            if (&w == &key) break;
            if (w.bank == key.bank && w.reg == key.reg - 0x10) low = w.value;
        }
        const int fnum = ((key.value & 3) << 8) | low;
        const int block = (key.value >> 2) & 7;
        return fnum * audio::Mixer::kChipRate / double(1 << (20 - block));
    }
    // The last carrier attenuation written for the voice of a key-on write.
    int carrierAttenuation(const Write& key) const {
        const int c = key.reg - 0xB0;
        const int reg = 0x43 + c % 3 + 8 * (c / 3);
        int value = -1;
        for (const Write& w : writes) {
            if (&w == &key) break;
            if (w.bank == key.bank && w.reg == reg) value = w.value & 0x3F;
        }
        return value;
    }

    double energy(int channel, int from, int to) const {
        double e = 0;
        for (int f = from; f < to; ++f)
            e += double(out[2 * size_t(f) + size_t(channel)]) * out[2 * size_t(f) + size_t(channel)];
        return e;
    }
    double mean(int channel, int from, int to) const {
        double s = 0;
        for (int f = from; f < to; ++f) s += out[2 * size_t(f) + size_t(channel)];
        return s / (to - from);
    }
    // The strongest frequency of left + right over the window: a coarse
    // scan, then a fine one around its best, Hann-windowed.
    double peak(int from, int to, double low, double high) const {
        auto power = [&](double hz) {
            const int n = to - from;
            const double w = 2 * std::cos(2 * std::numbers::pi * hz / kOutputRate);
            double s1 = 0, s2 = 0;
            for (int i = 0; i < n; ++i) {
                const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * i / (n - 1));
                const double x = hann * (double(out[2 * size_t(from + i)]) + out[2 * size_t(from + i) + 1]);
                const double s0 = x + w * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            return s1 * s1 + s2 * s2 - w * s1 * s2;
        };
        auto best = [&](double a, double b, double step) {
            double at = a, top = -1;
            for (double hz = a; hz <= b; hz += step)
                if (const double p = power(hz); p > top) top = p, at = hz;
            return at;
        };
        const double coarse = best(low, high, 2.0);
        return best(coarse - 2.0, coarse + 2.0, 0.05);
    }

    std::vector<int16_t> out;  // interleaved left, right
    std::vector<Write> writes;

   private:
    int device_;
    uint32_t period_ = 0;
    double samplesPerTick_ = 0;
};

class SoundEndToEnd : public testing::TestWithParam<int> {
   protected:
    RigOptions options(bool digital) {
        RigOptions o;
        o.driver = "dummy";
        o.musicDevice = GetParam();
        o.digitalSfx = digital;
        return o;
    }
    static const char* deviceName(int device) { return device ? "OPL3" : "OPL2"; }
    static Sound& snd() { return mt::engine::sound(); }
};

// The digital voice's level for a service volume, centred: 2 dB a step of
// (127 * volume) >> 10 below 15.
double digitalGain(int volume) {
    const int k = (127 * volume) >> 10;
    return std::pow(10.0, -2.0 * (15 - k) / 20.0);
}

TEST_P(SoundEndToEnd, MusicAndAPositionalDigitalEffect) {
    SoundRig rig(options(true));
    const std::string log = rig.init();
    ASSERT_NE(log.find(std::string("audio: 49716 Hz output, music ") + deviceName(GetParam())), std::string::npos)
        << log;
    ASSERT_TRUE(snd().musicAvailable);
    Pull run(GetParam());
    run.takeOver();

    snd().loadSfxBank();
    snd().play(0);
    run.pullUntil(frameAt(2.0));

    // The tune's note keys on at the first music service and off exactly
    // its 200 ticks later; nothing else touches the chip's keys.
    const auto services = run.serviceFrames(frameAt(3.0));
    const auto on = run.keys(true);
    ASSERT_EQ(on.size(), 1u);
    EXPECT_EQ(on[0].frame, services[0]);
    EXPECT_NEAR(run.keyFrequency(on[0]), 261.7, 0.05);
    const auto off = run.keys(false);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(off[0].reg, on[0].reg);
    EXPECT_EQ(off[0].frame, services[fx::kTuneNoteTicks]);

    // Middle C is heard at middle C: the sequencer centres the pitch bend
    // before any note, so the music is not an octave low.
    EXPECT_NEAR(run.peak(frameAt(0.2), frameAt(0.7), 100, 1000), 261.7, 0.3);

    // Hard left, then hard right on the OPL3's two outputs; the OPL2 is mono.
    const int a0 = frameAt(0.2), a1 = frameAt(0.95), b0 = frameAt(1.05), b1 = frameAt(1.6);
    ASSERT_GT(run.energy(0, a0, a1), 1e9);
    if (GetParam() == 1) {
        EXPECT_EQ(run.energy(1, a0, a1), 0.0);
        EXPECT_EQ(run.energy(0, b0, b1), 0.0);
        EXPECT_GT(run.energy(1, b0, b1), 1e9);
    } else {
        EXPECT_EQ(run.energy(0, a0, a1), run.energy(1, a0, a1));
        EXPECT_EQ(run.energy(0, b0, b1), run.energy(1, b0, b1));
    }
    EXPECT_EQ(run.energy(0, frameAt(1.8), frameAt(2.0)), 0.0);  // released

    // A digital effect 1024 distance units away within its range of 2048:
    // volume 80 - 40. The emitter then comes to the listener: volume 80.
    int emitter[3] = {1024 * kDistanceUnit, 0, 0};
    snd().clock = 512;
    ASSERT_EQ(snd().playSfx(1, 256, emitter, 0, emitter), 0);
    snd().updateSfx();
    run.pullUntil(frameAt(2.3));
    const double level = (0xC0 - 128) * 256;
    for (int ch = 0; ch < 2; ++ch) EXPECT_NEAR(run.mean(ch, frameAt(2.05), frameAt(2.3)), level * digitalGain(40), 1.0);
    emitter[0] = 0;
    snd().clock = 590;
    snd().updateSfx();
    run.pullUntil(frameAt(3.0));
    for (int ch = 0; ch < 2; ++ch) {
        // 80 at the centre is step 9: 12 dB down, 10^-0.6 of full level.
        EXPECT_NEAR(run.mean(ch, frameAt(2.35), frameAt(2.75)), level * std::pow(10.0, -0.6), 1.0);
        EXPECT_NEAR(run.mean(ch, frameAt(2.35), frameAt(2.75)), level * digitalGain(80), 1.0);
    }
    // The sound lasts 40000 frames; its channel holds on for the duration.
    EXPECT_EQ(run.energy(0, frameAt(2.0) + 40000 + 10, frameAt(3.0)), 0.0);
    EXPECT_EQ(snd().channel(0).id, 1);
    snd().clock = 769;
    snd().updateSfx();
    EXPECT_EQ(snd().channel(0).flags, 0);
    EXPECT_EQ(run.keys(true).size(), 1u);  // the digital effect never touched the chip
    run.release();
}

TEST_P(SoundEndToEnd, WithoutDigitalSoundEffectsPlayOnTheChip) {
    SoundRig rig(options(false));
    rig.init();
    Pull run(GetParam());
    run.takeOver();
    snd().loadSfxBank();
    run.pullUntil(frameAt(0.5));
    EXPECT_TRUE(run.writes.empty());

    // Effect 1 at 1024 of its 2048 distance units: volume 64, played at
    // 50 % of the sequence's volume 127, so controller 7 goes out as 63.
    const int far[3] = {1024 * kDistanceUnit, 0, 0};
    snd().clock = 128;
    ASSERT_EQ(snd().playSfx(1, 256, far, 0, nullptr), 0);
    EXPECT_EQ(snd().channel(0).flags & Sound::kOnDigital, 0);
    run.pullUntil(frameAt(1.5));
    const auto services = run.serviceFrames(frameAt(3.0));
    size_t first = 0;
    while (services[first] < frameAt(0.5)) ++first;

    auto on = run.keys(true);
    auto off = run.keys(false);
    ASSERT_EQ(on.size(), 1u);
    ASSERT_EQ(off.size(), 1u);
    EXPECT_EQ(on[0].frame, services[first]);
    EXPECT_EQ(off[0].frame, services[first + fx::kEffectNoteTicks]);
    EXPECT_NEAR(run.keyFrequency(on[0]), 523.4, 0.1);  // the percussion timbre's note 72
    EXPECT_NEAR(run.peak(frameAt(0.55), frameAt(0.95), 100, 1000), 523.4, 0.3);
    // A full-level carrier scaled by the composite level 63 (volume 63,
    // expression 127, velocity level 127): 63 * 63 / 127 = 31, attenuation 32.
    EXPECT_EQ(run.carrierAttenuation(on[0]), 32);
    EXPECT_FALSE(SoundRig::withMixer([](audio::Mixer& m) { return m.voices()[0].active; }));

    // The same effect where the listener stands: volume 127 plays at 90 %,
    // controller 7 as 114, level 63 * 114 / 127 = 56, attenuation 7.
    // The table marks the effect digital, so it holds its channel for its
    // whole duration even though its sequence has ended.
    snd().clock = 384;
    snd().updateSfx();
    EXPECT_EQ(snd().channel(0).id, 1);
    snd().clock = 385;
    snd().updateSfx();
    EXPECT_EQ(snd().channel(0).flags, 0);
    const int here[3] = {0, 0, 0};
    ASSERT_EQ(snd().playSfx(1, 256, here, 0, nullptr), 0);
    run.pullUntil(frameAt(3.0));
    on = run.keys(true);
    ASSERT_EQ(on.size(), 2u);
    EXPECT_EQ(run.carrierAttenuation(on[1]), 7);
    const double nearEnergy = run.energy(0, on[1].frame + 2000, on[1].frame + 20000);
    const double farEnergy = run.energy(0, on[0].frame + 2000, on[0].frame + 20000);
    // 25 steps of 0.75 dB: 18.75 dB.
    EXPECT_NEAR(10 * std::log10(nearEnergy / farEnergy), 18.75, 0.5);
    run.release();
}

INSTANTIATE_TEST_SUITE_P(Devices, SoundEndToEnd, testing::Values(0, 1),
                         [](const testing::TestParamInfo<int>& info) { return info.param ? "Opl3" : "Opl2"; });

}  // namespace
