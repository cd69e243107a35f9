/*
 * Exercises the process-wide audio front end in three states: no mixer at all, a mixer without an
 * SDL device where feed() renders it by hand, and an SDL device on the dummy driver whose callback
 * pulls audio itself. AudioDriver sets SDL_AUDIODRIVER for one test and calls shutdown in its
 * destructor, so no mixer carries over into the next test. The helpers build VOC, XMI and timbre
 * library bytes in memory, and console messages are captured to check what init and failed init
 * print.
 */
#include "audio/audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "fixtures/timbre_writer.h"
#include "fixtures/voc_writer.h"
#include "fixtures/xmi_writer.h"

namespace audio = mt::audio;

namespace {

// Runs with SDL_AUDIODRIVER set to `driver`, restoring the old value after.
class AudioDriver {
   public:
    // The old value is kept only if it existed, so the destructor can tell restoring from
    // unsetting.
    explicit AudioDriver(const char* driver) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        had_ = old != nullptr;
        if (had_) old_ = old;
        setenv("SDL_AUDIODRIVER", driver, 1);
    }
    // Shutdown comes first, so every test using this guard ends with no mixer and no open device.
    ~AudioDriver() {
        audio::shutdown();
        if (had_)
            setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

   private:
    bool had_ = false;
    std::string old_;
};

// One 8-bit mono sound at 49716 Hz with every sample equal to value; the unsigned byte maps to
// (value - 128) * 256, so 0xC0 plays as 16384.
std::vector<uint8_t> voc(size_t samples, uint8_t value) {
    return fx::VocWriter().newSound(49716, 8, 1, 0, std::vector<uint8_t>(samples, value)).end().bytes();
}

// Channel 1 selects program 5 and holds one note for 300 ticks; the sequence names bank 0 patch 5
// as its timbre, which library() supplies.
std::vector<uint8_t> song() {
    fx::XmiSequence seq;
    seq.events = fx::XmiEvents().program(1, 5).note(1, 60, 127, 300).wait(300).end().bytes();
    seq.timbres = {{5, 0}};
    return fx::xmiFile({seq});
}

std::vector<uint8_t> library() { return fx::timbreLibrary({{5, 0, fx::OplTimbre{}.bytes()}}); }

// Gain mode 0 applies unit gain whatever the volume and pan, so sample values reach the output
// unchanged.
audio::Config config(audio::MusicDevice device) {
    audio::Config c;
    c.device = device;
    c.mixer.gainMode = 0;
    return c;
}

// The buffer is filled with 0x5A5A first, so any sample feed leaves unwritten shows up; the byte
// count is frames times two channels times two bytes.
std::vector<int16_t> feed(int frames) {
    std::vector<int16_t> out(2 * size_t(frames), 0x5A5A);
    audio::feed(nullptr, reinterpret_cast<uint8_t*>(out.data()), int(out.size() * 2));
    return out;
}

// With no mixer every call must return its failure value or do nothing.
TEST(AudioFront, WithoutAMixerEverythingIsANoOpAndTheFeedIsSilent) {
    audio::shutdown();
    EXPECT_EQ(audio::musicDevice(), audio::MusicDevice::None);
    EXPECT_FALSE(audio::loadTimbreBank(library()));
    EXPECT_FALSE(audio::playMusic(song(), 0, true));
    EXPECT_FALSE(audio::musicPlaying());
    EXPECT_EQ(audio::playSequence(audio::loadXmi(song()), 0, false, 127), 0);
    EXPECT_EQ(audio::playSample(voc(100, 0xC0), 127, 64), 0);
    EXPECT_FALSE(audio::samplePlaying(1));
    audio::setMusicVolume(50);
    audio::stopMusic();
    audio::stopSequence(8);
    audio::stopSample(1);
    audio::setDigitalEnabled(true);

    // An odd byte count is filled to its last byte too.
    std::vector<uint8_t> raw(4099, 0xAB);
    // feed zeroes the whole buffer, including the last byte of an odd count.
    audio::feed(nullptr, raw.data(), int(raw.size()));
    EXPECT_EQ(raw, std::vector<uint8_t>(4099, 0));
}

// An unknown driver makes SDL init fail: init returns false and logs the error, yet the mixer
// stays with the requested device and feed renders it.
TEST(AudioFront, WithoutSdlAudioTheMixerStaysAndTheFeedRendersIt) {
    AudioDriver driver("no_such_driver");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(audio::init(config(audio::MusicDevice::Opl3)));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("audio: SDL audio init failed: "), std::string::npos);
    EXPECT_EQ(audio::musicDevice(), audio::MusicDevice::Opl3);

    EXPECT_TRUE(audio::loadTimbreBank(library()));
    EXPECT_TRUE(audio::playMusic(song(), 0, false));
    EXPECT_TRUE(audio::musicPlaying());
    audio::setMusicVolume(0);
    audio::stopMusic();
    EXPECT_FALSE(audio::musicPlaying());

    // 0xC0 maps to (0xC0 - 128) * 256 = 16384 with gain mode 0.
    const int sample = audio::playSample(voc(100, 0xC0), 127, 64);  // (0xC0 - 128) * 256
    ASSERT_GT(sample, 0);
    // The 100 frames carry 16384 on both sides up to frame 99 (index 2 * 99 + 1 is its right
    // sample) and silence from frame 100, after which the sample has finished.
    auto out = feed(150);
    EXPECT_EQ(out[0], 16384);
    EXPECT_EQ(out[2 * 99 + 1], 16384);
    EXPECT_EQ(out[2 * 100], 0);
    EXPECT_FALSE(audio::samplePlaying(sample));

    const int seq = audio::playSequence(audio::loadXmi(song()), 0, true, 127);
    EXPECT_TRUE(audio::sequencePlaying(seq));
    audio::setSequenceVolume(seq, 64);
    audio::setSequenceRelativeVolume(seq, 20, 100);
    audio::stopSequence(seq);
    EXPECT_FALSE(audio::sequencePlaying(seq));

    // With digital output off, playSample refuses sounds, as it always refuses a null sound.
    audio::setDigitalEnabled(false);
    EXPECT_EQ(audio::playSample(voc(100, 0xC0), 127, 64), 0);
    EXPECT_EQ(audio::playSample(std::shared_ptr<const audio::PcmSound>(), 127, 64), 0);

    // After shutdown feed writes silence again.
    audio::shutdown();
    EXPECT_EQ(audio::musicDevice(), audio::MusicDevice::None);
    EXPECT_EQ(feed(10), std::vector<int16_t>(20, 0));
}

// The dummy driver's callback pulls audio on its own thread; the loop only polls, up to 10
// seconds, for the sample to end.
TEST(AudioDevice, TheDeviceCallbackDrivesTheMixer) {
    AudioDriver driver("dummy");
    testing::internal::CaptureStdout();
    ASSERT_TRUE(audio::init(config(audio::MusicDevice::Opl2)));
    EXPECT_NE(testing::internal::GetCapturedStdout().find("audio: 49716 Hz output, music OPL2"), std::string::npos);
    ASSERT_TRUE(audio::loadTimbreBank(library()));
    ASSERT_TRUE(audio::playMusic(song(), 0, true));
    const int sample = audio::playSample(voc(2000, 0x90), 127, 64);
    ASSERT_GT(sample, 0);
    // 2000 frames last 40 ms; the device pulls them within a few buffers.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (audio::samplePlaying(sample) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_FALSE(audio::samplePlaying(sample));
    EXPECT_TRUE(audio::musicPlaying());
    audio::shutdown();
    EXPECT_FALSE(audio::musicPlaying());
}

TEST(AudioDevice, RestartAndShutdownWhileTheCallbackRuns) {
    AudioDriver driver("dummy");
    auto sound = audio::loadVoc(voc(40000, 0xA0));
    auto music = audio::loadXmi(song());
    for (int round = 0; round < 8; ++round) {
        testing::internal::CaptureStdout();
        // Alternates the music device each round while the callback may still be running.
        const bool ok = audio::init(config(round % 2 ? audio::MusicDevice::Opl3 : audio::MusicDevice::Opl2));
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ok);
        audio::loadTimbreBank(library());
        audio::playMusic(music, 0, true);
        audio::playSample(sound, 100, round * 16);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));
        // Rounds that skip shutdown leave the next init to replace the running mixer and device.
        if (round % 3 == 0) audio::shutdown();  // otherwise the next init shuts down
    }
}

TEST(AudioDeathTest, LeavingTheProcessWithTheDeviceOpenIsClean) {
    // The threadsafe style runs the death test in a freshly started child process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    AudioDriver driver("dummy");
    EXPECT_EXIT(
        {
            // Runs after the audio state is destroyed (it is registered
            // before the state exists): a device left open would call back
            // into the destroyed state during this pause.
            std::atexit([] { std::this_thread::sleep_for(std::chrono::milliseconds(120)); });
            audio::init(config(audio::MusicDevice::Opl3));
            audio::loadTimbreBank(library());
            audio::playMusic(song(), 0, true);
            audio::playSample(voc(40000, 0xA0), 127, 64);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            std::exit(3);  // as after a fatal error: no shutdown call
        },
        testing::ExitedWithCode(3), "");
}

}  // namespace
