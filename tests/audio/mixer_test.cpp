/*
 * Tests the Mixer that combines an OPL synth driven by a sequencer with digital sample voices into
 * 16-bit stereo. A Mixer is built from a MixerConfig; setMusicDevice creates the synth and
 * sequencer (before that sequencer() is null and music is refused), and loadTimbreBank supplies
 * the timbres that playMusic and playSequence install before they play. Music advances on a timer:
 * pitTick counts timer ticks and runs sequencer services at the rate timerRate sets, service runs
 * one step directly, and render places those steps at their frames. Sample voices are scaled by
 * the gains computeGains sets and summed with saturation.
 */
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures/timbre_writer.h"
#include "fixtures/xmi_writer.h"

using mt::audio::Mixer;
using mt::audio::MixerConfig;
using mt::audio::MusicDevice;
using mt::audio::PcmSound;

namespace {

// Sounds made at this rate advance one source frame per output frame.
constexpr double kRate = Mixer::kChipRate;

// A single-sequence XMI file; a failed load fails the test but the null result is still returned.
std::shared_ptr<const mt::audio::XmiFile> xmi(const fx::XmiEvents& events,
                                              std::vector<std::pair<uint8_t, uint8_t>> timbres = {}) {
    fx::XmiSequence seq;
    seq.events = events.bytes();
    seq.timbres = std::move(timbres);
    auto file = mt::audio::loadXmi(fx::xmiFile({seq}));
    EXPECT_NE(file, nullptr);
    return file;
}

// A sequence that holds one note for `ticks` and then ends.
std::shared_ptr<const mt::audio::XmiFile> longNote(uint32_t ticks) {
    return xmi(fx::XmiEvents().note(1, 60, 100, ticks).wait(ticks).end());
}

// Defaults give a mono sound at the output rate, so each sample is one output frame.
std::shared_ptr<const PcmSound> sound(std::vector<int16_t> samples, double rate = kRate, int channels = 1) {
    auto s = std::make_shared<PcmSound>();
    s->samples = std::move(samples);
    s->rate = rate;
    s->channels = channels;
    return s;
}

// The 0x5A5A fill exposes any sample render leaves unwritten.
std::vector<int16_t> render(Mixer& m, int frames) {
    std::vector<int16_t> out(2 * size_t(frames), 0x5A5A);
    m.render(out.data(), frames);
    return out;
}

// An effects gain of 1 with gain mode 0 lets sample values pass unchanged.
MixerConfig config(int gainMode = 0, int voices = 1, int timerRate = 256) {
    MixerConfig c;
    c.gainMode = gainMode;
    c.digitalVoices = voices;
    c.timerRate = timerRate;
    c.effectsGain = 1.0f;
    return c;
}

// Music services, counted through a held note's remaining duration: it
// falls by one on every sequencer tick after the one that started it.
TEST(MixerClock, TimerRateSetsThePeriodAndTheServiceRate) {
    // services counts sequencer steps over 8333 calls of pitTick: the period is spent per
    // 8333-unit timer tick, so 8333 ticks give exactly period services.
    struct Case {
        int rate;
        uint32_t period;
        double samplesPerTick;
        int services;  // over 8333 timer ticks
    };
    // Rates 0, negative and 60 all fall back to a period of 8333 and so to one service per timer
    // tick.
    const Case cases[] = {{256, 3906, 49715.90277777778 / (1193182.0 / 4661), 3906},
                          {0, 8333, 414.29155, 8333},
                          {-5, 8333, 414.29155, 8333},
                          {60, 8333, 414.29155, 8333}};
    for (const auto& c : cases) {
        Mixer m(config(0, 1, c.rate));
        EXPECT_EQ(m.timerPeriod(), c.period) << c.rate;
        EXPECT_NEAR(m.samplesPerTick(), c.samplesPerTick, 1e-5) << c.rate;
        m.setMusicDevice(MusicDevice::Opl2);
        ASSERT_GT(m.playSequence(longNote(100000), 0, false, 127, {}), 0);
        for (int i = 0; i < 8333; ++i) m.pitTick();
        const auto* seq = m.sequencer()->seq(0);
        ASSERT_NE(seq, nullptr);
        // The held note lost one tick per service after its first.
        EXPECT_EQ(seq->notes[0].ticksLeft, 100000 - c.services) << c.rate;
    }
    // The default timer rate of 256 gives 194.208 samples per timer tick.
    EXPECT_NEAR(Mixer(config()).samplesPerTick(), 194.208, 1e-3);
}

// A timbre library holding patch 5 of bank 0, and a sequence that selects
// it on channel 1 and plays a note after `wait` sequencer ticks.
struct MusicRig {
    Mixer mixer;
    // Timer rate 0 falls back to one service per timer tick.
    explicit MusicRig(MusicDevice device, int timerRate = 256) : mixer(config(0, 1, timerRate)) {
        mixer.setMusicDevice(device);
        EXPECT_TRUE(mixer.loadTimbreBank(fx::timbreLibrary({{5, 0, fx::OplTimbre{}.bytes()}})));
    }
    // Channel 1 selects patch 5, waits `wait` ticks if nonzero, then plays key 60 for 60 ticks and
    // waits 200 more before the end.
    static std::shared_ptr<const mt::audio::XmiFile> song(uint32_t wait) {
        fx::XmiEvents e;
        e.program(1, 5);
        if (wait) e.wait(wait);
        e.note(1, 60, 127, 60).wait(200).end();
        return xmi(e, {{5, 0}});
    }
};

// Renders the same song in chunks of different sizes; every size must give the same samples as
// one-frame chunks.
TEST(MixerClock, EventsLandOnTheirFrameWhateverTheBufferSize) {
    constexpr int kFrames = 6000;
    std::vector<int16_t> reference;
    for (int buffer : {1, 7, 64, 389, 1000, 4096}) {
        MusicRig rig(MusicDevice::Opl3);
        ASSERT_TRUE(rig.mixer.playMusic(MusicRig::song(3), 0, false));
        int keyOnFrame = -1, done = 0;
        // done is the first frame of the chunk being rendered, so the recorded key-on frame is
        // exact only with one-frame chunks, which is why only that case checks it.
        rig.mixer.synth()->setRegisterObserver([&](int, int reg, int value) {
            if (reg >= 0xB0 && reg <= 0xB8 && (value & 0x20) && keyOnFrame < 0) keyOnFrame = done;
        });
        std::vector<int16_t> out(2 * kFrames);
        while (done < kFrames) {
            const int n = std::min(buffer, kFrames - done);
            rig.mixer.render(out.data() + 2 * done, n);
            done += n;
        }
        if (buffer == 1) {
            // Services run on timer ticks 3, 5, 7, 9 ... (3906 us of 8333);
            // tick k falls on frame ceil((k - 1) * 194.208...). The note
            // follows 3 waiting ticks after the first service: the 4th service,
            // timer tick 9, frame ceil(8 * 194.208) = 1554.
            EXPECT_EQ(keyOnFrame, 1554);
            reference = out;
            // Counts leading frames whose left sample is zero.
            int firstSound = 0;
            while (firstSound < kFrames && out[2 * firstSound] == 0) ++firstSound;
            EXPECT_GE(firstSound, 1554);
            EXPECT_LT(firstSound, 1554 + 50);
        } else {
            // Compares against the one-frame chunks rendered in the first pass.
            EXPECT_EQ(out, reference) << "buffer of " << buffer << " frames";
        }
    }
}

// Handles stay unique while slots are reused: a stopped sequence frees its slot, the next one
// takes it under a new handle, and the old handle maps to no slot.
TEST(MixerMusic, HandlesOfStoppedSequencesAreRejected) {
    MusicRig rig(MusicDevice::Opl2);
    Mixer& m = rig.mixer;
    const int first = m.playSequence(longNote(1000), 0, false, 127, {});
    ASSERT_GT(first, 0);
    EXPECT_EQ(m.slotOf(first), 0);
    EXPECT_TRUE(m.sequencePlaying(first));
    m.stopSequence(first);
    EXPECT_FALSE(m.sequencePlaying(first));

    const int second = m.playSequence(longNote(1000), 0, false, 127, {});
    ASSERT_GT(second, 0);
    EXPECT_NE(second, first);
    EXPECT_EQ(m.slotOf(second), 0);  // the same sequencer slot
    EXPECT_EQ(m.slotOf(first), -1);
    EXPECT_FALSE(m.sequencePlaying(first));

    // Calls with the stale handle are ignored and leave the new sequence alone; its volume starts
    // at 100.
    m.setSequenceVolume(first, 0);
    m.stopSequence(first);
    EXPECT_TRUE(m.sequencePlaying(second));
    EXPECT_EQ(m.musicSlot(0).volume, 100);
    m.setSequenceVolume(second, 0);
    EXPECT_EQ(m.musicSlot(0).volume, 0);
    m.setSequenceRelativeVolume(second, 150, 0);
    EXPECT_EQ(m.sequencer()->relativeVolume(0), 150);

    // Zero, negative, 7 and 8000 are not handles of any sequence.
    for (int h : {0, -8, 7, 8 * 1000}) EXPECT_EQ(m.slotOf(h), -1) << h;

    // A device change frees every slot; the counter keeps counting.
    m.setMusicDevice(MusicDevice::Opl3);
    // The device change stopped the sequence, yet the next handle still counts up from the last
    // one.
    EXPECT_FALSE(m.sequencePlaying(second));
    const int third = m.playSequence(longNote(1000), 0, false, 127, {});
    EXPECT_GT(third, second);
}

// playMusic replaces only the sequence held as current music; other sequences keep playing.
TEST(MixerMusic, NewMusicStopsTheOldButNotEffectSequences) {
    MusicRig rig(MusicDevice::Opl2);
    Mixer& m = rig.mixer;
    ASSERT_TRUE(m.playMusic(longNote(1000), 0, true));
    const int oldMusic = m.currentMusic();
    const int effect = m.playSequence(longNote(1000), 0, false, 64, {});
    ASSERT_GT(effect, 0);
    // A volume of 64 out of 127 becomes relative volume 64 * 100 / 127 = 50.
    EXPECT_EQ(m.sequencer()->relativeVolume(m.slotOf(effect)), 64 * 100 / 127);

    ASSERT_TRUE(m.playMusic(longNote(1000), 0, false));
    EXPECT_NE(m.currentMusic(), oldMusic);
    EXPECT_FALSE(m.sequencePlaying(oldMusic));
    EXPECT_TRUE(m.sequencePlaying(effect));
    EXPECT_TRUE(m.sequencePlaying(m.currentMusic()));

    // 300 is clamped to 127, which is volume 100; 64 gives 64 * 100 / 127 = 50.
    m.setMusicVolume(300);  // clamped to 127: 100 %
    EXPECT_EQ(m.musicSlot(m.slotOf(m.currentMusic())).volume, 100);
    m.setMusicVolume(64);
    EXPECT_EQ(m.sequencer()->relativeVolume(m.slotOf(m.currentMusic())), 50);

    m.stopMusic();
    EXPECT_EQ(m.currentMusic(), 0);
    EXPECT_TRUE(m.sequencePlaying(effect));
    // A null file, a sequence index the file lacks and a negative index are all refused.
    EXPECT_FALSE(m.playMusic(nullptr, 0, false));
    EXPECT_FALSE(m.playMusic(longNote(10), 3, false));  // no such sequence
    EXPECT_EQ(m.playSequence(longNote(10), -1, false, 127, {}), 0);
}

TEST(MixerMusic, FinishedSequencesLoopOrAreReleased) {
    MusicRig rig(MusicDevice::Opl2, 0);  // one service per timer tick
    Mixer& m = rig.mixer;
    // The note lasts 2 ticks and the sequence ends after 3, well within 20 services.
    auto shortSong = xmi(fx::XmiEvents().note(1, 60, 100, 2).wait(3).end());
    ASSERT_TRUE(m.playMusic(shortSong, 0, true));
    const int music = m.currentMusic();
    const int effect = m.playSequence(shortSong, 0, false, 127, {});
    // The relative volume set here must survive the loop.
    m.setSequenceRelativeVolume(music, 70, 0);
    for (int i = 0; i < 20; ++i) m.service();
    EXPECT_TRUE(m.sequencePlaying(music));
    EXPECT_EQ(m.currentMusic(), music);
    EXPECT_EQ(m.sequencer()->relativeVolume(m.slotOf(music)), 70);
    // A non-looping sequence that ends frees its slot and its handle.
    EXPECT_FALSE(m.sequencePlaying(effect));
    EXPECT_EQ(m.slotOf(effect), -1);

    // Non-looping music that ends resets currentMusic to 0.
    ASSERT_TRUE(m.playMusic(shortSong, 0, false));
    for (int i = 0; i < 20; ++i) m.service();
    EXPECT_EQ(m.currentMusic(), 0);
}

TEST(MixerMusic, WithoutADeviceMusicIsRefusedAndSilentButSamplesStillMix) {
    Mixer m(config());
    EXPECT_FALSE(m.playMusic(longNote(100), 0, false));
    EXPECT_EQ(m.playSequence(longNote(100), 0, false, 127, {}), 0);
    EXPECT_EQ(m.sequencer(), nullptr);
    auto out = render(m, 300);
    EXPECT_EQ(out, std::vector<int16_t>(600, 0));
    ASSERT_GT(m.playSample(sound(std::vector<int16_t>(100, 1234)), 127, 64), 0);
    out = render(m, 2);
    EXPECT_EQ(out, (std::vector<int16_t>{1234, 1234, 1234, 1234}));
}

// Forty timbres of bank 0 and two 3000-byte ones of bank 3 that the byte budget cannot hold
// together.
TEST(MixerMusic, InstallsTheSequencesTimbresAndLogsMissingOnes) {
    Mixer m(config());
    m.setMusicDevice(MusicDevice::Opl3);
    std::vector<fx::TimbreLibraryEntry> lib;
    for (uint8_t p = 0; p < 40; ++p) lib.push_back({p, 0, fx::OplTimbre{}.bytes()});
    // Two timbres too big to be cached together.
    lib.push_back({1, 3, fx::rawTimbre(3000)});
    lib.push_back({2, 3, fx::rawTimbre(3000)});
    ASSERT_TRUE(m.loadTimbreBank(fx::timbreLibrary(lib)));

    std::vector<std::pair<uint8_t, uint8_t>> wanted;
    for (uint8_t p = 0; p < 10; ++p) wanted.push_back({p, 0});
    // Pairs are (patch, bank): patch 9 of bank 7 and patch 200 of bank 0 are not in the library,
    // so two timbres are reported missing.
    wanted.push_back({9, 7});
    wanted.push_back({200, 0});
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m.playMusic(xmi(fx::XmiEvents().wait(10).end(), wanted), 0, false));
    const std::string log = testing::internal::GetCapturedStderr();
    for (uint8_t p = 0; p < 10; ++p) EXPECT_GE(m.synth()->findTimbre(0, p), 0) << int(p);
    EXPECT_NE(log.find("audio: timbre bank 7 patch 9 not in the timbre library"), std::string::npos) << log;
    EXPECT_NE(log.find("audio: 2 timbres of the sequence are missing in total"), std::string::npos) << log;

    // A list whose timbres cannot all fit evicts and reinstalls in turn;
    // the walk ends after its bounded number of installations.
    auto crowded = xmi(fx::XmiEvents().wait(10).end(), {{1, 3}, {2, 3}});
    // The two big timbres evict each other in turn; the bound of 5 installations ends the walk
    // with exactly one of them cached.
    m.preloadTimbres(*crowded, 5);
    EXPECT_NE(m.synth()->findTimbre(3, 1) >= 0, m.synth()->findTimbre(3, 2) >= 0);
}

// Even indices name bank 9 patch 7, which is missing, and odd indices name patches i % 5 of bank
// 0, for 30000 missing entries.
TEST(MixerMusic, ALongListOfRepeatsInstallsWhatItsFirstEntriesName) {
    // A damaged list: 60,000 entries naming a missing timbre in turn with
    // ones the library has, then every timbre of the library. No pass of
    // the walk goes over the whole list again.
    Mixer m(config());
    m.setMusicDevice(MusicDevice::Opl2);
    std::vector<fx::TimbreLibraryEntry> lib;
    for (uint8_t p = 0; p < 200; ++p) lib.push_back({p, 0, fx::OplTimbre{}.bytes()});
    ASSERT_TRUE(m.loadTimbreBank(fx::timbreLibrary(lib)));
    std::vector<std::pair<uint8_t, uint8_t>> wanted;
    for (int i = 0; i < 60000; ++i) wanted.push_back(i % 2 ? std::pair<uint8_t, uint8_t>{uint8_t(i % 5), 0}
                                                           : std::pair<uint8_t, uint8_t>{7, 9});
    for (uint8_t p = 0; p < 200; ++p) wanted.push_back({p, 0});
    testing::internal::CaptureStderr();
    ASSERT_TRUE(m.playMusic(xmi(fx::XmiEvents().wait(10).end(), wanted), 0, false));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("audio: 30000 timbres of the sequence are missing in total"), std::string::npos) << log;

    // The cache ends as the list of first entries leaves it: 192 timbres,
    // the first ones evicted by the last ones.
    Mixer short_(config());
    short_.setMusicDevice(MusicDevice::Opl2);
    ASSERT_TRUE(short_.loadTimbreBank(fx::timbreLibrary(lib)));
    // The order in which the long list first names each timbre: odd i = 1, 3, 5, 7, 9 give patches
    // 1, 3, 0, 2, 4, then 5 to 199 from the tail. 200 timbres exceed the 192-entry limit, so both
    // caches must end alike.
    std::vector<std::pair<uint8_t, uint8_t>> firsts = {{1, 0}, {3, 0}, {0, 0}, {2, 0}, {4, 0}};
    for (uint8_t p = 5; p < 200; ++p) firsts.push_back({p, 0});
    ASSERT_TRUE(short_.playMusic(xmi(fx::XmiEvents().wait(10).end(), firsts), 0, false));
    for (uint8_t p = 0; p < 200; ++p)
        EXPECT_EQ(m.synth()->findTimbre(0, p), short_.synth()->findTimbre(0, p)) << int(p);
}

// Mode 0 is unit gain. Mode 1 steps volume in 2 dB steps and sends pan 127 to the left only and 0
// to the right only. Mode 2 reverses the sides, leaves the right side whole at centre and scales
// both by volume / 127.
TEST(MixerGains, GainLaws) {
    struct Case {
        int mode, volume, pan;
        float left, right;
    };
    const float g9 = float(std::pow(10.0, -0.6));  // 2 dB a step, 6 steps below 15
    const Case cases[] = {
        {0, 10, 0, 1.0f, 1.0f},
        {1, 127, 64, 1.0f, 1.0f},
        {1, 80, 64, g9, g9},
        {1, 127, 127, 1.0f, 0.0f},
        {1, 127, 0, 0.0f, 1.0f},
        {1, 300, -4, 0.0f, 1.0f},  // clamped to 127 and 0
        {1, 0, 64, 0.0f, 0.0f},
        {2, 127, 127, 0.0f, 1.0f},
        {2, 127, 0, 1.0f, 0.0f},
        {2, 127, 64, 63.0f / 63.5f, 1.0f},
        {2, 127 / 2, 64, 63.0f / 63.5f * 63 / 127, 63.0f / 127},
    };
    for (const auto& c : cases) {
        Mixer m(config(c.mode));
        Mixer::Voice v;
        m.computeGains(v, c.volume, c.pan);
        EXPECT_NEAR(v.leftGain, c.left, 1e-6) << c.mode << " " << c.volume << " " << c.pan;
        EXPECT_NEAR(v.rightGain, c.right, 1e-6) << c.mode << " " << c.volume << " " << c.pan;
    }
    // Gain mode 9 has no law, so the preset gains must stay as they were.
    Mixer m(config(9));
    Mixer::Voice v;
    v.leftGain = 0.25f;
    v.rightGain = 0.5f;
    m.computeGains(v, 127, 64);  // an unknown law leaves the gains alone
    EXPECT_EQ(v.leftGain, 0.25f);
    EXPECT_EQ(v.rightGain, 0.5f);
}

// A 1 kHz tone at volume 80 under mode 1 with effects gain 0.5: every output sample must equal the
// input times 10^-0.6 * 0.5 to within rounding.
TEST(MixerSamples, KnownToneAtKnownGain) {
    MixerConfig c = config(1);
    c.effectsGain = 0.5f;
    Mixer m(c);
    std::vector<int16_t> tone(400);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = int16_t(std::lround(20000 * std::sin(2 * std::numbers::pi * 1000 * i / kRate)));
    ASSERT_GT(m.playSample(sound(tone), 80, 64), 0);
    auto out = render(m, 400);
    const double gain = std::pow(10.0, -0.6) * 0.5;
    for (size_t i = 0; i < tone.size(); ++i) {
        EXPECT_NEAR(out[2 * i], tone[i] * gain, 0.51) << i;
        EXPECT_NEAR(out[2 * i + 1], tone[i] * gain, 0.51) << i;
    }
}

TEST(MixerSamples, VoicesPlayTheirFramesThenStop) {
    Mixer m(config());
    const int h = m.playSample(sound(std::vector<int16_t>(100, 1000)), 127, 64);
    ASSERT_GT(h, 0);
    // After 99 frames one frame is left, so the sound is still playing.
    auto out = render(m, 99);
    EXPECT_TRUE(m.samplePlaying(h));
    out = render(m, 50);
    EXPECT_EQ(out[0], 1000);
    EXPECT_EQ(out[2], 0);  // exactly 100 frames
    EXPECT_FALSE(m.samplePlaying(h));
    // A finished voice drops its sound.
    EXPECT_EQ(m.voices()[0].sound, nullptr);

    // Half the output rate: linear interpolation, the last frame held.
    ASSERT_GT(m.playSample(sound({0, 1000}, kRate / 2), 127, 64), 0);
    // Two source frames at half rate span four output frames: 0, 500, 1000, then the last frame
    // held once more, then silence.
    out = render(m, 5);
    EXPECT_EQ(out, (std::vector<int16_t>{0, 0, 500, 500, 1000, 1000, 1000, 1000, 0, 0}));

    // Stereo: channel 0 left, channel 1 right.
    ASSERT_GT(m.playSample(sound({100, -100, 200, -200}, kRate, 2), 127, 64), 0);
    // Two stereo frames, then silence.
    out = render(m, 3);
    EXPECT_EQ(out, (std::vector<int16_t>{100, -100, 200, -200, 0, 0}));
}

TEST(MixerSamples, LoopingSoundsWrapToTheLoopStart) {
    Mixer m(config());
    auto s = std::make_shared<PcmSound>(*sound({100, 200, 300, 400, 999}));
    s->loopStart = 2;
    s->loopEnd = 4;
    const int h = m.playSample(s, 127, 64);
    auto out = render(m, 8);
    std::vector<int16_t> left;
    for (size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    // Loop end is exclusive: frames 2 and 3 repeat after the first pass, and the fifth sample,
    // 999, is never played.
    EXPECT_EQ(left, (std::vector<int16_t>{100, 200, 300, 400, 300, 400, 300, 400}));
    EXPECT_TRUE(m.samplePlaying(h));

    // Interpolation across the loop seam reads the loop start.
    m.stopSample(h);
    EXPECT_FALSE(m.samplePlaying(h));
    s = std::make_shared<PcmSound>(*sound({0, 1000}, kRate / 2));
    s->loopStart = 0;
    s->loopEnd = 2;
    m.playSample(s, 127, 64);
    out = render(m, 6);
    // out[6] is the left sample of frame 3, source position 1.5; out[10] is frame 5, position 2.5,
    // wrapped to 0.5 inside the loop.
    EXPECT_EQ(out[6], 500);   // frame 1.5: between 1000 and the loop start's 0
    EXPECT_EQ(out[10], 500);  // and wrapped to 0.5 after it

    // A loop end beyond the samples stays inside them.
    s = std::make_shared<PcmSound>(*sound({7, 8}));
    // A loop end past the two samples is held inside them, so frame 3 (out[6]) repeats the last
    // sample, 8.
    s->loopStart = 1;
    s->loopEnd = 50;
    m.playSample(s, 127, 64);
    out = render(m, 4);
    EXPECT_EQ(out[6], 8);
}

// Two voices of 30000 sum past the 16-bit range and must clip to 32767, and two of -30000 to
// -32768.
TEST(MixerSamples, OutputSaturates) {
    Mixer m(config(0, 2));
    m.playSample(sound(std::vector<int16_t>(4, 30000)), 127, 64);
    m.playSample(sound(std::vector<int16_t>(4, 30000)), 127, 64);
    EXPECT_EQ(render(m, 1), (std::vector<int16_t>{32767, 32767}));
    // Turning digital output off and on again clears the voices for the negative pair.
    m.setDigitalEnabled(false);
    m.setDigitalEnabled(true);
    m.playSample(sound(std::vector<int16_t>(4, -30000)), 127, 64);
    m.playSample(sound(std::vector<int16_t>(4, -30000)), 127, 64);
    EXPECT_EQ(render(m, 1), (std::vector<int16_t>{-32768, -32768}));
}

// With two voices, handles count up by one per sample played.
TEST(MixerSamples, VoiceChoiceAndRefusals) {
    Mixer m(config(0, 2));
    auto s = sound(std::vector<int16_t>(1000, 10));
    const int a = m.playSample(s, 127, 64), b = m.playSample(s, 127, 64);
    EXPECT_EQ(b, a + 1);
    // Both voices are busy, so the oldest, a, is taken.
    const int c = m.playSample(s, 127, 64);  // steals the oldest
    EXPECT_FALSE(m.samplePlaying(a));
    EXPECT_TRUE(m.samplePlaying(b));
    EXPECT_TRUE(m.samplePlaying(c));
    m.setSampleVolume(c, 127, 64);
    m.stopSample(b);
    EXPECT_FALSE(m.samplePlaying(b));
    // The voice freed by stopSample is reused, and the handle still counts up from c.
    EXPECT_EQ(m.playSample(s, 127, 64), c + 1);  // into the free voice

    // A voice count below 1 gives one voice, which each new sample takes from the one before.
    Mixer one(config(0, 0));  // fewer than 1 voice counts as 1
    EXPECT_EQ(one.voices().size(), 1u);
    const int x = one.playSample(s, 127, 64);
    const int y = one.playSample(s, 127, 64);
    EXPECT_FALSE(one.samplePlaying(x));
    EXPECT_TRUE(one.samplePlaying(y));

    // Disabling digital output stops the playing voice and refuses new samples until it is enabled
    // again.
    one.setDigitalEnabled(false);
    EXPECT_FALSE(one.samplePlaying(y));
    EXPECT_EQ(one.playSample(s, 127, 64), 0);
    EXPECT_FALSE(one.voices()[0].active);
    one.setDigitalEnabled(true);

    auto empty = sound({});
    auto noRate = sound({1, 2}, 0);
    auto oddStereo = sound({1}, kRate, 2);
    // A null sound, no samples, a zero rate and a stereo sound with an odd sample count are each
    // refused with handle 0.
    for (const auto& bad : {std::shared_ptr<const PcmSound>(), empty, noRate, oddStereo})
        EXPECT_EQ(one.playSample(bad, 127, 64), 0);
    // Handle 0 never counts as playing.
    EXPECT_FALSE(one.samplePlaying(0));
}

}  // namespace
