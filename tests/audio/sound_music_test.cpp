// The sound service's start-up and music: the audio configuration from the
// settings, the timbre library, music files by number, play, startOnce and
// done.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/krlib_writer.h"
#include "fixtures/timbre_writer.h"
#include "fixtures/xmi_writer.h"
#include "platform/files/byte_reader.h"
#include "sound_rig.h"

namespace audio = mt::audio;
using mt::engine::Sound;
using soundtest::RigOptions;
using soundtest::SoundRig;

namespace {

using soundtest::snd;

using soundtest::render;

TEST(SoundMusic, TheMusicVolumeSettingMapsTo122) {
    // Saves the global settings so the loop can overwrite the music volume; they are restored
    // whole at the end, so the later tests start from the same values.
    const mt::Settings saved = mt::settings();
    // Each pair is a setting and the volume it must give: 0 to 100 scales onto 0 to 122 with
    // truncation (50 gives 61, 1 gives 1), and values outside that range clamp to 0 or 122.
    const std::pair<int, int> cases[] = {{50, 61}, {100, 122}, {150, 122}, {0, 0}, {-5, 0}, {1, 1}};
    for (auto [setting, volume] : cases) {
        mt::settings().music_volume = setting;
        EXPECT_EQ(Sound::musicVolume(), volume) << setting;
    }
    mt::settings() = saved;
}

// The rig's default driver name is unknown to SDL, so start-up finds no output device and keeps
// going silently, while music still comes up on the chosen chip.
TEST(SoundMusic, StartUpFollowsTheSettings) {
    for (int device : {0, 1}) {
        SCOPED_TRACE(device);
        RigOptions o;
        o.musicDevice = device;
        o.sfxVolume = 250;
        o.musicVolume = 50;
        SoundRig rig(o);
        const std::string log = rig.init();
        EXPECT_NE(log.find("audio: no output device, continuing silently"), std::string::npos);
        EXPECT_TRUE(snd().musicAvailable);
        EXPECT_EQ(audio::musicDevice(), device ? audio::MusicDevice::Opl3 : audio::MusicDevice::Opl2);
        EXPECT_TRUE(snd().loadMusic(0, 1));
        snd().play(0);
        EXPECT_TRUE(audio::musicPlaying());
        SoundRig::withMixer([](audio::Mixer& m) {
            // The setting 50 maps to 61, and the expected slot volume is 61 * 100 / 127, which
            // integer division makes 48; the slot is picked by the low three bits of the current
            // music handle.
            EXPECT_EQ(m.musicSlot(m.currentMusic() & 7).volume, 61 * 100 / 127);
            return 0;
        });
        // Shutdown must undo all of start-up: music unavailable, nothing playing and no music
        // device.
        snd().shutdown();
        EXPECT_FALSE(snd().musicAvailable);
        EXPECT_FALSE(audio::musicPlaying());
        EXPECT_EQ(audio::musicDevice(), audio::MusicDevice::None);
    }
}

TEST(SoundMusic, WithoutTheTimbreLibraryMusicIsOffAndEffectsStillPlay) {
    for (int device : {0, 1}) {
        RigOptions o;
        o.withTimbres = false;
        o.musicDevice = device;
        SoundRig rig(o);
        const std::string log = rig.init();
        // The timbre library's file name depends on the chip: SAMPLE.OPL for OPL3, SAMPLE.AD for
        // OPL2.
        const char* name = device ? "SAMPLE.OPL" : "SAMPLE.AD";
        EXPECT_NE(log.find(std::string("audio: ") + name + " timbre bank not available, music disabled"),
                  std::string::npos);
        EXPECT_FALSE(snd().musicAvailable);
        EXPECT_FALSE(snd().musicEnabled);
        // A music file still loads with music off, but play records no request and nothing starts.
        EXPECT_TRUE(snd().loadMusic(0, 1));
        snd().play(0);
        EXPECT_FALSE(snd().musicRequested);
        EXPECT_FALSE(audio::musicPlaying());
        snd().loadSfxBank();
        // Effect 1 is a digital sample and plays without the music; effect 2 is refused with -1.
        EXPECT_EQ(snd().playSfx(1, 512, nullptr, 0, nullptr), 0);
        EXPECT_TRUE(audio::samplePlaying(1));
        EXPECT_EQ(snd().playSfx(2, 512, nullptr, 0, nullptr), -1);  // FM effects need the music
    }
}

// A music file that is there but damaged is named with its archive and
// what is wrong, not as one not found; the music loaded before stays.
TEST(SoundMusic, ADamagedMusicFileIsNamedWithItsArchive) {
    SoundRig rig;
    rig.init();
    ASSERT_TRUE(snd().loadMusic(0, 1));
    // A second archive with two broken files: msc05.xmi is an IFF form of the wrong type, and
    // msc03.xmi is stored with a method number the archive reader does not know.
    fx::KrlibWriter damaged;
    damaged.add("msc05.xmi", fx::iffChunk("FORM", {'A', 'I', 'F', 'F', 0, 0, 0, 0, 0, 0, 0, 0}))
        .addStored("msc03.xmi", 9, fx::firstMusicFile());
    mt::KRLib lib;
    ASSERT_TRUE(lib.parse("LIB04.LIB", damaged.bytes()));
    mt::resources().add(std::move(lib));
    const struct {
        // The file number is 1-based, as in the msc0N.xmi name; loadMusic takes it zero-based.
        int number;  // loadMusic(number - 1, 0)
        const char* log;
    } cases[] = {
        {5, "[warn] audio: msc05.xmi in LIB04.LIB is damaged: not XMIDI music (no \"XMID\" form)\n"},
        {3, "[error] LIB04.LIB/msc03.xmi: unknown method 9\n[warn] audio: msc03.xmi in LIB04.LIB is damaged\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(snd().loadMusic(c.number - 1, 0));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.log);
        // A failed load keeps the number of the file loaded before it.
        EXPECT_EQ(snd().musicFileNumber, 1);
    }
}

// A timbre library or an effect's sound that is there but damaged is told
// once, with its archive, not logged without it; a library that gave no
// music is not searched again for the timbres of every music file loaded
// after it ("timbre bank 0 patch 0 not in the timbre library" at each
// screen). The first archive opened answers, as in the game.
TEST(SoundMusic, ADamagedTimbreLibraryOrEffectIsToldOnceWithItsArchive) {
    std::vector<uint8_t> cutTimbre = fx::soundTimbreLibrary();
    // Overwrites the stored offset of the library's second entry; the expected log prints this
    // value in decimal as 4294967280.
    mt::storeLE32(&cutTimbre[6 + 2], 0xFFFFFFF0u);  // entry 1, the percussion timbre the effects play
    const struct {
        const char* what;
        fx::KrlibWriter lib;
        std::string log;  // after the lines of the missing output device
    } cases[] = {
        {"a library of a method no archive knows",
         fx::KrlibWriter().addStored("SAMPLE.AD", 9, fx::soundTimbreLibrary()),
         "[error] LIB00.LIB/SAMPLE.AD: unknown method 9\n[warn] audio: SAMPLE.AD in LIB00.LIB is damaged; music "
         "disabled\n"},
        {"a library without a timbre", fx::KrlibWriter().add("SAMPLE.AD", fx::timbreLibrary({})),
         "[warn] audio: SAMPLE.AD in LIB00.LIB is damaged: it holds no timbre; music disabled\n"},
        {"a library with a timbre cut off", fx::KrlibWriter().add("SAMPLE.AD", cutTimbre),
         "[warn] audio: SAMPLE.AD in LIB00.LIB is damaged: timbre bank 127 patch 36 (entry 1) at offset 4294967280 "
         "is truncated (file has " +
             std::to_string(cutTimbre.size()) + " bytes)\n"},
        {"an effect's sound that is no voice file",
         fx::KrlibWriter().add("sfx01.voc", "no Creative Voice File, but long enough for its header"),
         "[warn] VOC: sfx01.voc in LIB00.LIB: not a Creative Voice File\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SoundRig rig;
        mt::KRLib first;
        // Each case builds its damaged LIB00.LIB first, then moves the rig's own archives in
        // behind it, so the damaged file is the one found first.
        ASSERT_TRUE(first.parse("LIB00.LIB", c.lib.bytes()));
        std::vector<mt::KRLib> after = mt::resources().libs();
        mt::resources().clear();
        mt::resources().add(std::move(first));
        for (mt::KRLib& lib : after) mt::resources().add(std::move(lib));
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        snd().init();
        snd().loadSfxBank();
        // Three music loads stand for three screens; the expected log holds each warning only
        // once.
        for (int screen = 0; screen < 3; ++screen) snd().loadMusic(1, 0);
        const std::string log = testing::internal::GetCapturedStderr();
        // Stdout is captured only to keep it off the test output, and its text is dropped.
        testing::internal::GetCapturedStdout();
        const std::string device = "[warn] audio: no output device, continuing silently\n";
        ASSERT_NE(log.find(device), std::string::npos) << log;
        // Everything after the missing-device line must match exactly, so a repeated or extra
        // warning fails the case.
        EXPECT_EQ(log.substr(log.find(device) + device.size()), c.log);
    }
}

TEST(SoundMusic, MusicFilesByNumber) {
    SoundRig rig;
    rig.init();
    EXPECT_TRUE(snd().loadMusic(0, 1));
    EXPECT_EQ(snd().musicFileNumber, 1);
    // musicFileNumber is always the index passed plus one; loading the same file again with the
    // second argument set leaves it at 2.
    EXPECT_TRUE(snd().loadMusic(1, 0));
    EXPECT_EQ(snd().musicFileNumber, 2);
    EXPECT_TRUE(snd().loadMusic(1, 1));
    EXPECT_EQ(snd().musicFileNumber, 2);

    testing::internal::CaptureStderr();
    // Index 4 asks for msc05.xmi, which the rig's archive does not hold.
    EXPECT_FALSE(snd().loadMusic(4, 0));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("audio: msc05.xmi not found"), std::string::npos);
    EXPECT_EQ(snd().musicFileNumber, 2);  // the old file stays
    snd().play(0);
    EXPECT_TRUE(audio::musicPlaying());

    // Unloading clears the file number to -1, after which play no longer records a request.
    snd().unload();
    EXPECT_FALSE(audio::musicPlaying());
    EXPECT_EQ(snd().musicFileNumber, -1);
    snd().play(0);
    EXPECT_FALSE(snd().musicRequested);
}

TEST(SoundMusic, StartOnceWaitsForTheFadeAndPlaysOncePerFile) {
    SoundRig rig;
    rig.init();
    ASSERT_TRUE(snd().loadMusic(1, 0));
    // A palette fade still in progress (level not 0) holds startOnce back, with startedOnce left
    // false.
    mt::engine::paletteFade().level = 128;
    snd().startOnce(0);
    EXPECT_FALSE(snd().startedOnce);
    EXPECT_FALSE(audio::musicPlaying());
    mt::engine::paletteFade().level = 0;
    snd().startOnce(0);
    EXPECT_TRUE(snd().startedOnce);
    EXPECT_TRUE(audio::musicPlaying());
    // After a stop, startOnce does not start the same file again; only a new load lets it play
    // once more.
    snd().stop();
    snd().startOnce(0);
    EXPECT_FALSE(audio::musicPlaying());
    ASSERT_TRUE(snd().loadMusic(1, 0));
    snd().startOnce(0);
    EXPECT_TRUE(audio::musicPlaying());
}

TEST(SoundMusic, DoneAnswersWhenTheRequestedMusicHasEnded) {
    SoundRig rig;
    rig.init();
    ASSERT_TRUE(snd().loadMusic(0, 1));
    // done is false before any play, since no music has been requested.
    EXPECT_FALSE(snd().done());
    snd().play(0);
    EXPECT_EQ(snd().sequence, 0);
    EXPECT_FALSE(snd().done());
    render(1.5);
    EXPECT_FALSE(snd().done());
    render(0.6);  // the tune ends after 240 ticks, 2 s
    EXPECT_TRUE(snd().done());

    // Suppressed: no sound, and done at once.
    ASSERT_TRUE(snd().loadMusic(0, 1));
    snd().suppressed = true;
    // Suppression alone does not make done true; the request has to be made first.
    EXPECT_FALSE(snd().done());
    snd().play(0);
    // A suppressed play still marks the music requested but starts nothing, so done answers at
    // once.
    EXPECT_TRUE(snd().musicRequested);
    EXPECT_FALSE(audio::musicPlaying());
    EXPECT_TRUE(snd().done());
}

TEST(SoundMusic, ShutdownWithoutInitIsSafe) {
    // With no init before it, a second shutdown must also return; loadMusic then fails, and done
    // stays false, since no music was requested.
    snd().shutdown();
    snd().shutdown();
    EXPECT_FALSE(snd().loadMusic(0, 1));
    snd().play(0);
    snd().stop();
    snd().unload();
    EXPECT_FALSE(snd().done());
}

}  // namespace
