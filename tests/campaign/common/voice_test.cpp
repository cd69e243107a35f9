// Two-part voice clips through the mixer, rendered by hand (no device).
#include "campaign/common/voice.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "../front_rig.h"
#include "audio/audio.h"
#include "fixtures/voc_writer.h"
#include "fixtures/voice_clips.h"

namespace fronttest {
namespace {

namespace voice = mt::game::front::voice;
namespace audio = mt::audio;

// The sample values of the clips and what the mixer makes of them.
constexpr uint8_t kPartA = 0xC0, kPartB = 0x90, kBaseAsIs = 0xA0, kFourLetters = 0xB0;
int16_t mixed(uint8_t value) { return int16_t((value - 128) * 256); }
constexpr size_t kSamples = 100;

class Voice : public FrontTest {
   protected:
    void SetUp() override {
        FrontTest::SetUp();
        const char* old = std::getenv("SDL_AUDIODRIVER");
        if (old) oldDriver_ = old;
        // No device: the mixer stays and renders only what the test feeds.
        setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
        audio::Config config;
        config.mixer.gainMode = 0;
        testing::internal::CaptureStderr();
        audio::init(config);
        testing::internal::GetCapturedStderr();
        installArchive([](fx::KrlibWriter& lib) {
            fx::addVoiceClip(lib, 2, 'a', kPartA, kSamples);
            fx::addVoiceClip(lib, 2, 'b', kPartB, kSamples);
            fx::addVoiceClip(lib, 5, 'a', kPartA, kSamples);  // no part B
            lib.add("vox0a.voc",
                    fx::VocWriter().newSound(49716, 8, 1, 0, std::vector<uint8_t>(kSamples, kBaseAsIs)).end().bytes());
            lib.add(
                "vox3.voc",
                fx::VocWriter().newSound(49716, 8, 1, 0, std::vector<uint8_t>(kSamples, kFourLetters)).end().bytes());
        });
    }
    void TearDown() override {
        g::g().digitalSound = 1;
        voice::free();
        audio::shutdown();
        if (oldDriver_.empty())
            unsetenv("SDL_AUDIODRIVER");
        else
            setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
        FrontTest::TearDown();
    }

    // The first sample of each of `frames` frames, left channel.
    static std::vector<int16_t> feed(int frames) {
        std::vector<int16_t> out(2 * size_t(frames), 0x5A5A);
        audio::feed(nullptr, reinterpret_cast<uint8_t*>(out.data()), int(out.size() * 2));
        std::vector<int16_t> left;
        for (int i = 0; i < frames; ++i) left.push_back(out[2 * size_t(i)]);
        return left;
    }

   private:
    std::string oldDriver_;
};

TEST_F(Voice, PartBFollowsPartA) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        int clip;
        int16_t a, b;  // what plays first, and after part A has ended and a tick
    } cases[] = {
        {"both parts", [] {}, 2, mixed(kPartA), mixed(kPartB)},
        {"a missing part B", [] {}, 5, mixed(kPartA), 0},
        {"a base of 4 characters", [] {}, -1, 0, 0},
        {"no digital sound", [] { g::g().digitalSound = 0; }, 2, 0, 0},
        {"sound effects off", [] { g::g().sfxOn = 0; }, 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g::g() = g::GameState{};
        voice::free();
        voice::stop();
        feed(2 * int(kSamples));
        c.setUp();
        if (c.clip >= 0) {
            voice::load(c.clip);
        } else {
            exe_.dgText(fx::kVoiceBaseText, "vox0");
            installExe();
            voice::load(2);
        }
        voice::play();
        auto out = feed(int(kSamples) / 2);
        EXPECT_EQ(out.front(), c.a);
        voice::tick(1);  // part A has not ended
        out = feed(int(kSamples) / 2 + 10);
        EXPECT_EQ(out.front(), c.a);
        EXPECT_EQ(out.back(), 0);
        voice::tick(1);
        out = feed(10);
        EXPECT_EQ(out.front(), c.b);
        if (c.clip < 0) {
            exe_.dgText(fx::kVoiceBaseText, fx::kVoiceBase);
            installExe();
        }
    }
}

TEST_F(Voice, ALoadReleasesTheOldParts) {
    voice::load(2);
    voice::load(5);
    EXPECT_TRUE(voice::state().a);
    EXPECT_FALSE(voice::state().b);
    // Without digital sound nothing changes, not even a release.
    g::g().digitalSound = 0;
    voice::free();
    EXPECT_TRUE(voice::state().a);
}

}  // namespace
}  // namespace fronttest
