// The sound service's effects: distance volume, the digital voice's
// priority rule, channel bookkeeping and the per-frame update, observed
// through the mixer (no output device).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/base/error.h"
#include "sound_rig.h"

namespace audio = mt::audio;
using mt::engine::Sound;
using soundtest::RigOptions;
using soundtest::SoundRig;

namespace {

using soundtest::snd;

// The relative volume (percent) of the one effect sequence, -1 for none.
int effectPercent() {
    return SoundRig::withMixer([](audio::Mixer& m) {
        const int slot = soundtest::effectSlot(m);
        return slot < 0 ? -1 : m.musicSlot(slot).volume;
    });
}

audio::Mixer::Voice digitalVoice() {
    return SoundRig::withMixer([](audio::Mixer& m) { return m.voices().at(0); });
}

// The gains the mixer gives a digital voice at this volume, centred.
std::pair<float, float> gainsFor(int volume) {
    audio::MixerConfig config;
    config.gainMode = 1;
    audio::Mixer reference(config);
    audio::Mixer::Voice v;
    reference.computeGains(v, volume, 64);
    return {v.leftGain, v.rightGain};
}

constexpr int kUnit = 256;  // world units in a distance unit

fx::SfxTable volumeTable() {
    auto t = fx::sfxTable();
    t[2].range = 0;       // id 3
    t[3].range = 0x8000;  // id 4: non-positional and silent
    t[4].flags = 0x02;    // id 5: extends while its sequence plays
    return t;
}

TEST(SoundEffects, FmVolumeFollowsDistanceRangeAndTheEffectsSetting) {
    RigOptions o;
    o.table = volumeTable();
    SoundRig rig(o);
    rig.init();
    snd().loadSfxBank();

    struct Case {
        int id;
        int listenerX;
        int x, z;
        bool positional;
        int sfxVolume;
        int percent;  // of the effect sequence; -1 when it does not start
    };
    const Case cases[] = {
        {2, 0, 1024 * kUnit, 0, true, 100, 50},           // d 1024 of 2048: volume 64
        {2, 0, 256 * kUnit, 256 * kUnit, true, 100, 83},  // d 256 + 96 = 352: volume 106
        {2, 1024 * kUnit, 0, 0, true, 100, 50},           // the listener away instead
        {2, 0, 0, 0, true, 100, 90},                      // volume 127 plays at 90 %
        {2, 0, 0, 0, true, 50, 45},                       // scaled by sfx_volume
        {2, 0, 0, 0, true, 150, 90},                      // above 100 leaves it
        {2, 0, 0, 0, true, -5, 0},                        // below 0 silences
        {2, 0, 3000 * kUnit, 0, true, 100, 0},            // beyond the range: starts silent
        {3, 0, 0, 0, true, 100, 90},                      // range 0 heard where it is: full
        {3, 0, kUnit, 0, true, 100, 0},                   // range 0 a unit away: silent
        {2, 0, 0, 0, false, 100, 90},                     // non-positional
        {4, 0, 0, 0, false, 100, 0},                      // non-positional, range as -32768
        {5, 0, 3000 * kUnit, 0, true, 100, -1},           // extending effect out of hearing
        {2, 0, 40000 * kUnit, 0, true, 100, 0},           // past 16 bits counts as far
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "id " << c.id << " x " << c.x << " z " << c.z << " sfx " << c.sfxVolume);
        mt::settings().sfx_volume = c.sfxVolume;
        const int listener[3] = {c.listenerX, 0, 0};
        snd().setListener(listener);
        const int pos[3] = {c.x, 77, c.z};
        const int ch = snd().playSfx(c.id, 512, c.positional ? pos : nullptr, 0, nullptr);
        if (c.percent < 0) {
            EXPECT_EQ(ch, -1);
            EXPECT_EQ(snd().channel(0).flags, 0);
        } else {
            EXPECT_EQ(ch, 0);
            EXPECT_EQ(effectPercent(), c.percent);
        }
        snd().stopAllSfx();
        EXPECT_EQ(effectPercent(), -1);
    }
}

TEST(SoundEffects, DigitalVolumeFollowsDistanceAndTheLivePosition) {
    SoundRig rig;
    rig.init();
    snd().loadSfxBank();

    int pos[3] = {1024 * kUnit, 0, 0};
    ASSERT_EQ(snd().playSfx(1, 512, pos, 0, pos), 0);
    EXPECT_EQ(snd().channel(0).flags, Sound::kActive | Sound::kOnDigital);
    // The sample starts at the volume worked out before the channel took
    // the digital voice (the FM law, 127 - 63); the next frame applies the
    // digital law, 80 - 40.
    auto v = digitalVoice();
    ASSERT_TRUE(v.active);
    EXPECT_EQ(std::make_pair(v.leftGain, v.rightGain), gainsFor(64));
    snd().updateSfx();
    v = digitalVoice();
    EXPECT_EQ(std::make_pair(v.leftGain, v.rightGain), gainsFor(40));

    // The emitter walks to the listener; the next frame hears it at full level.
    pos[0] = 0;
    snd().clock = 10;
    snd().updateSfx();
    EXPECT_EQ(snd().channel(0).x, 0);
    v = digitalVoice();
    EXPECT_EQ(std::make_pair(v.leftGain, v.rightGain), gainsFor(80));

    // And the listener walks away, out of its range.
    const int far[3] = {0, 0, 2100 * kUnit};
    snd().setListener(far);
    snd().updateSfx();
    v = digitalVoice();
    EXPECT_EQ(v.leftGain, 0.0f);
    EXPECT_EQ(v.rightGain, 0.0f);
    snd().setListener(nullptr);
    snd().updateSfx();
    EXPECT_EQ(digitalVoice().leftGain, gainsFor(80).first);
}

TEST(SoundEffects, TheDigitalVoiceGoesByPriority) {
    RigOptions o;
    auto& t = o.table;
    t[5] = {2048, 0, 1, 1, 10};  // id 6: digital and FM, priority 10
    t[6] = {2048, 0, 0, 1, 10};  // id 7: digital only, priority 10
    t[7] = {2048, 0, 1, 1, 20};  // id 8: digital and FM, priority 20
    t[8] = {2048, 0, 0, 1, 30};  // id 9: digital only, priority 30
    SoundRig rig(o);
    rig.init();
    snd().loadSfxBank();

    enum Outcome { TakesVoice, PlaysFm, DoesNotStart };
    struct Case {
        int first, second;
        Outcome outcome;
    };
    const Case cases[] = {
        {1, 9, TakesVoice},    // equal priority 30: the newer one
        {6, 6, PlaysFm},       // equal priority 10: kept; the newer one on FM
        {7, 7, DoesNotStart},  // ... and without an FM sequence not at all
        {1, 8, PlaysFm},       // lower priority
        {8, 1, TakesVoice},    // higher priority
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " then " << c.second);
        ASSERT_EQ(snd().playSfx(c.first, 512, nullptr, 0, nullptr), 0);
        const int firstSample = digitalVoice().handle;
        const int ch = snd().playSfx(c.second, 512, nullptr, 0, nullptr);
        switch (c.outcome) {
            case TakesVoice:
                EXPECT_EQ(ch, 1);
                EXPECT_EQ(snd().channel(0).flags, 0);
                EXPECT_TRUE(snd().channel(1).flags & Sound::kOnDigital);
                EXPECT_NE(digitalVoice().handle, firstSample);
                EXPECT_EQ(effectPercent(), -1);
                break;
            case PlaysFm:
                EXPECT_EQ(ch, 1);
                EXPECT_TRUE(snd().channel(0).flags & Sound::kOnDigital);
                EXPECT_EQ(snd().channel(1).flags & Sound::kOnDigital, 0);
                EXPECT_EQ(digitalVoice().handle, firstSample);
                EXPECT_EQ(effectPercent(), 90);
                break;
            case DoesNotStart:
                EXPECT_EQ(ch, -1);
                EXPECT_EQ(snd().channel(1).flags, 0);
                EXPECT_EQ(digitalVoice().handle, firstSample);
                break;
        }
        snd().stopAllSfx();
        EXPECT_FALSE(digitalVoice().active);
    }
}

TEST(SoundEffects, CallsThatStartNothing) {
    SoundRig rig;
    rig.init();
    EXPECT_EQ(snd().playSfx(2, 512, nullptr, 0, nullptr), -1);  // before the bank
    snd().loadSfxBank();

    for (int id : {0, 54, -1}) EXPECT_EQ(snd().playSfx(id, 512, nullptr, 0, nullptr), -1) << id;
    snd().timeCompression = true;
    EXPECT_EQ(snd().playSfx(2, 512, nullptr, 0, nullptr), -1);
    snd().timeCompression = false;
    snd().effectsEnabled = false;
    EXPECT_EQ(snd().playSfx(2, 512, nullptr, 0, nullptr), -1);
    snd().effectsEnabled = true;
    for (int i = 0; i < Sound::kChannels; ++i) EXPECT_EQ(snd().channel(i).flags, 0);
    EXPECT_EQ(effectPercent(), -1);

    // Six channels, and the seventh effect finds none.
    for (int i = 0; i < Sound::kChannels; ++i) EXPECT_EQ(snd().playSfx(2 + i, 512, nullptr, 0, nullptr), i);
    EXPECT_EQ(snd().playSfx(9, 512, nullptr, 0, nullptr), -1);
    const int count = SoundRig::withMixer([](audio::Mixer& m) {
        int n = 0;
        for (int s = 0; s < audio::Mixer::kMusicSlots; ++s) n += m.musicSlot(s).handle != 0;
        return n;
    });
    EXPECT_EQ(count, Sound::kChannels);

    EXPECT_EQ(snd().channel(-1).id, 0);
    EXPECT_EQ(snd().channel(6).id, 0);
    const auto c = snd().channel(5);
    EXPECT_EQ(c.id, 7);
    EXPECT_EQ(c.flags, Sound::kActive | Sound::kNonPositional);

    // A mission start forgets the channels without stopping their sound.
    snd().resetChannels();
    EXPECT_EQ(snd().channel(0).flags, 0);
    EXPECT_NE(effectPercent(), -1);
}

using soundtest::render;

TEST(SoundEffects, ChannelsEndWithTheirDurationOrTheirSequence) {
    RigOptions o;
    o.table = volumeTable();
    SoundRig rig(o);
    rig.init();
    snd().loadSfxBank();

    // A digital effect holds its channel and the voice for its duration.
    snd().clock = 1000;
    ASSERT_EQ(snd().playSfx(1, 100, nullptr, 0, nullptr), 0);
    snd().clock = 1100;
    snd().updateSfx();
    EXPECT_EQ(snd().channel(0).id, 1);
    snd().clock = 1101;
    snd().updateSfx();
    EXPECT_EQ(snd().channel(0).flags, 0);
    EXPECT_FALSE(digitalVoice().active);

    // An FM effect ends with its duration even while its sequence plays ...
    ASSERT_EQ(snd().playSfx(2, 10, nullptr, 0, nullptr), 0);
    snd().clock = 1112;
    snd().updateSfx();
    EXPECT_EQ(snd().channel(0).flags, 0);
    EXPECT_EQ(effectPercent(), -1);

    // ... unless it extends, in steps of 256 ticks ...
    ASSERT_EQ(snd().playSfx(5, 10, nullptr, 0, nullptr), 0);
    snd().clock = 1112 + 600;
    snd().updateSfx();
    EXPECT_EQ(snd().channel(0).duration, 10 + 3 * 256);
    // ... for as long as the sequence plays. The low 16 bits of the duration
    // count, as a signed number.
    ASSERT_EQ(snd().playSfx(2, 0x10000 + 5000, nullptr, 0, nullptr), 1);
    EXPECT_EQ(snd().channel(1).duration, 5000);
    render(1.0);  // the effect sequences end after 90 ticks
    snd().updateSfx();
    EXPECT_EQ(snd().channel(0).flags, 0);
    EXPECT_EQ(snd().channel(1).flags, 0);
}

TEST(SoundEffects, DigitalEffectsOnTheFmChipWhenDigitalSoundIsOff) {
    for (int road = 0; road < 2; ++road) {
        SCOPED_TRACE(road == 0 ? "digital_sfx off" : "digital sound not allowed");
        RigOptions o;
        o.digitalSfx = road != 0;
        SoundRig rig(o);
        if (road == 1) snd().digitalSoundAllowed = [] { return false; };
        rig.init();
        snd().loadSfxBank();
        EXPECT_EQ(snd().playSfx(1, 512, nullptr, 0, nullptr), 0);
        EXPECT_EQ(snd().channel(0).flags & Sound::kOnDigital, 0);
        EXPECT_EQ(effectPercent(), 90);
        EXPECT_EQ(audio::playSample(audio::loadVoc(fx::sfxVoc(10)), 127, 64), 0);  // digital output off
    }
}

TEST(SoundEffects, SuppressedMissionsKeepTheBookkeepingSilently) {
    SoundRig rig;
    rig.init();
    snd().loadSfxBank();
    snd().suppressed = true;
    EXPECT_EQ(snd().playSfx(1, 512, nullptr, 0, nullptr), 0);
    EXPECT_EQ(snd().playSfx(2, 512, nullptr, 0, nullptr), 1);
    EXPECT_TRUE(snd().channel(0).flags & Sound::kOnDigital);
    EXPECT_FALSE(digitalVoice().active);
    EXPECT_EQ(effectPercent(), -1);
    // Without a sequence the FM channel runs for its duration.
    snd().clock = 600;
    snd().updateSfx();
    EXPECT_EQ(snd().channel(1).flags, 0);
}

TEST(SoundEffects, UnloadingTheBankStopsEverything) {
    SoundRig rig;
    rig.init();
    snd().loadSfxBank();
    snd().play(0);
    ASSERT_EQ(snd().playSfx(1, 512, nullptr, 0, nullptr), 0);
    ASSERT_EQ(snd().playSfx(2, 512, nullptr, 0, nullptr), 1);
    snd().unloadSfxBank();
    EXPECT_EQ(snd().channel(0).flags, 0);
    EXPECT_EQ(snd().channel(1).flags, 0);
    EXPECT_FALSE(digitalVoice().active);
    EXPECT_FALSE(audio::musicPlaying());
    // The bank stays loaded, without sounds or sequences: a digital effect
    // still holds a channel, an FM one does not start.
    EXPECT_EQ(snd().playSfx(1, 512, nullptr, 0, nullptr), 0);
    EXPECT_FALSE(digitalVoice().active);
    EXPECT_EQ(snd().playSfx(2, 512, nullptr, 0, nullptr), -1);
}

TEST(SoundEffects, FmEffectsComeOnlyFromTheFirstMusicFile) {
    RigOptions o;
    o.withFirstMusic = false;
    SoundRig rig(o);
    rig.init();
    ASSERT_TRUE(snd().loadMusic(1, 0));  // a screen's music, 64 sequences
    testing::internal::CaptureStderr();
    snd().loadSfxBank();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("audio: msc01.xmi not found"), std::string::npos);
    EXPECT_EQ(snd().musicFileNumber, 2);
    EXPECT_EQ(snd().playSfx(2, 512, nullptr, 0, nullptr), -1);
    EXPECT_EQ(effectPercent(), -1);
    EXPECT_EQ(snd().playSfx(1, 512, nullptr, 0, nullptr), 0);  // digital effects are unaffected
    EXPECT_TRUE(digitalVoice().active);
}

TEST(SoundEffects, AMissingEffectTableIsFatal) {
    SoundRig rig;
    rig.init();
    fx::ScopedExe saved;
    mt::exe() = mt::ExeImage{};
    try {
        snd().loadSfxBank();
        FAIL() << "no fatal error";
    } catch (const mt::FatalError& e) {
        EXPECT_STREQ(e.what(), "sound effect table missing from mt.exe");
    }
}

TEST(SoundEffects, WithoutTheServiceNothingHappens) {
    mt::engine::sound().shutdown();
    EXPECT_EQ(snd().playSfx(1, 512, nullptr, 0, nullptr), -1);
    snd().loadSfxBank();
    snd().updateSfx();
    snd().stopChannel(0);
    snd().stopAllSfx();
    snd().resetChannels();
    snd().setListener(nullptr);
    snd().unloadSfxBank();
    EXPECT_EQ(snd().channel(0).id, 0);
    EXPECT_FALSE(snd().loadMusic(0, 1));
}

}  // namespace
