#pragma once
// A synthetic game for the sound service: the effect table in mt::exe(), the
// sound files in one archive of mt::resources(), the audio settings, and
// the service's public fields back at their start values afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "audio/audio.h"
#include "audio/audio_state.h"
#include "audio/sound.h"
#include "fixtures/sound_fixtures.h"
#include "platform/files/krlib.h"
#include "platform/gfx/palette_fade.h"
#include "platform/base/settings.h"

namespace soundtest {

inline mt::engine::Sound& snd() { return mt::engine::sound(); }

struct RigOptions {
    fx::SfxTable table = fx::sfxTable();
    bool withFirstMusic = true;
    bool withTimbres = true;
    int musicDevice = 0;  // the setting: 0 OPL2, 1 OPL3
    bool digitalSfx = true;
    int sfxVolume = 100;
    int musicVolume = 100;
    // "dummy" opens a device whose callback pulls from the mixer on its own
    // thread; any unknown name keeps the mixer without a device.
    const char* driver = "no_such_driver";
};

class SoundRig {
   public:
    explicit SoundRig(const RigOptions& o = {}) : saved_(mt::settings()) {
        const char* old = std::getenv("SDL_AUDIODRIVER");
        if (old) oldDriver_ = old;
        hadDriver_ = old != nullptr;
        setenv("SDL_AUDIODRIVER", o.driver, 1);

        fx::ExeBuilder builder;
        fx::putSfxTable(builder, o.table);
        exe_ = std::make_unique<fx::ScopedExe>(builder);

        fx::KrlibWriter lib;
        fx::addSoundFiles(lib, o.table, o.withFirstMusic);
        if (!o.withTimbres) {
            fx::KrlibWriter bare;
            bare.add("msc01.xmi", fx::firstMusicFile()).add("sfx01.voc", fx::sfxVoc());
            lib = bare;
        }
        mt::KRLib parsed;
        EXPECT_TRUE(parsed.parse("SOUND.LIB", lib.bytes()));
        mt::resources().clear();
        mt::resources().add(std::move(parsed));

        auto& s = mt::settings();
        s.music_device = o.musicDevice ? mt::MusicChip::Opl3 : mt::MusicChip::Opl2;
        s.digital_sfx = o.digitalSfx;
        s.sfx_volume = o.sfxVolume;
        s.music_volume = o.musicVolume;
    }

    ~SoundRig() {
        auto& snd = mt::engine::sound();
        snd.shutdown();
        snd.musicEnabled = true;
        snd.startedOnce = false;
        snd.musicFileNumber = -1;
        snd.effectsEnabled = true;
        snd.suppressed = false;
        snd.sequence = 0;
        snd.musicRequested = false;
        snd.timeCompression = false;
        snd.clock = 0;
        snd.digitalSoundAllowed = {};
        mt::engine::paletteFade().level = 0;
        mt::resources().clear();
        mt::settings() = saved_;
        if (hadDriver_)
            setenv("SDL_AUDIODRIVER", oldDriver_.c_str(), 1);
        else
            unsetenv("SDL_AUDIODRIVER");
    }

    // Sound::init with its log lines captured; returns them.
    std::string init() {
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        mt::engine::sound().init();
        std::string out = testing::internal::GetCapturedStdout();
        return out + testing::internal::GetCapturedStderr();
    }

    // Runs `f(mixer)` under the audio lock.
    template <typename F>
    static auto withMixer(F&& f) {
        auto& st = mt::audio::detail::state();
        std::lock_guard lock(st.mutex);
        return f(*st.mixer);
    }

   private:
    mt::Settings saved_;
    std::unique_ptr<fx::ScopedExe> exe_;
    bool hadDriver_ = false;
    std::string oldDriver_;
};

// Renders `seconds` of output straight through the mixer.
inline void render(double seconds) {
    SoundRig::withMixer([&](mt::audio::Mixer& m) {
        std::vector<int16_t> out(2 * size_t(seconds * mt::audio::Mixer::kOutputRate));
        m.render(out.data(), int(out.size() / 2));
        return 0;
    });
}

// The sequencer slot of the one effect sequence playing besides the music,
// or -1.
inline int effectSlot(mt::audio::Mixer& m) {
    for (int slot = 0; slot < mt::audio::Mixer::kMusicSlots; ++slot) {
        const int h = m.musicSlot(slot).handle;
        if (h != 0 && h != m.currentMusic()) return slot;
    }
    return -1;
}

}  // namespace soundtest
