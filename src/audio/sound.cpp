// The sound service's start-up, shutdown and music.
#include "audio/sound.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "audio/audio.h"
#include "platform/files/krlib.h"
#include "platform/base/log.h"
#include "platform/gfx/palette_fade.h"
#include "platform/base/settings.h"

namespace mt::engine {

Sound& sound() {
    static Sound s;
    return s;
}

Sound::Sound() = default;
Sound::~Sound() = default;

int Sound::musicVolume() {
    const int v = settings().music_volume;
    if (v < 0) return 0;
    if (v > 100) return 122;
    return v * 122 / 100;
}

void Sound::init() {
    state_ = std::make_unique<State>();

    const bool opl3 = settings().music_device == MusicChip::Opl3;
    audio::Config config;
    config.device = opl3 ? audio::MusicDevice::Opl3 : audio::MusicDevice::Opl2;
    config.digitalEnabled = true;
    config.mixer.digitalVoices = 1;
    config.mixer.gainMode = 1;
    config.mixer.timerRate = 256;
    config.mixer.musicGain = 1.0f;
    config.mixer.effectsGain = std::clamp(float(settings().sfx_volume) / 100.0f, 0.0f, 1.0f);
    config.mixer.swapStereo = false;
    config.sampleFrames = 1024;
    if (!audio::init(config)) logWarn("audio: no output device, continuing silently");

    const char* bankName = opl3 ? "SAMPLE.OPL" : "SAMPLE.AD";
    std::vector<uint8_t> bank;
    const EntryRead r = resources().fetch(bankName, bank);
    musicAvailable = r.read && audio::loadTimbreBank(bank, r.located(bankName));
    if (!musicAvailable) {
        // A library that is there but damaged is told as such, with its
        // archive (whose own line has said what is wrong with an entry it
        // could not read), once: no timbre is looked for in it later.
        if (!r.found())
            logWarn("audio: %s timbre bank not available, music disabled", bankName);
        else
            logWarn("audio: %s; music disabled", r.damaged(bankName, r.read ? "it holds no timbre" : "").c_str());
        musicEnabled = false;
    }
    audio::setMusicVolume(musicVolume());

    state_->musicOk = musicAvailable;
    const bool allowed = !digitalSoundAllowed || digitalSoundAllowed();
    state_->digitalEnabled = allowed && settings().digital_sfx;
    audio::setDigitalEnabled(state_->digitalEnabled);
    resetChannels();
}

void Sound::shutdown() {
    if (state_) stopAllSfx();
    audio::shutdown();
    state_.reset();
    musicAvailable = false;
}

bool Sound::loadMusic(int a, int b) {
    if (!state_) return false;
    const int number = b != 0 ? a + b : a + 1;
    char name[32];
    std::snprintf(name, sizeof name, "msc%02d.xmi", number);
    std::vector<uint8_t> bytes;
    const EntryRead r = resources().fetch(name, bytes);
    if (!r.found()) {
        logWarn("audio: %s not found", name);
        return false;
    }
    if (!r.read) {
        logWarn("audio: %s", r.damaged(name).c_str());  // the archive said what is wrong
        return false;
    }
    state_->music = audio::loadXmi(bytes, name, r);
    if (!state_->music) return false;
    // Without a timbre library no music plays, and every timbre would be
    // told missing anew at each screen's music.
    if (musicAvailable) audio::preloadTimbres(state_->music, b != 0 ? 11 : 16);
    musicFileNumber = number;
    startedOnce = false;
    musicRequested = false;
    return true;
}

void Sound::unload() {
    if (!suppressed) audio::stopMusic();
    if (state_) state_->music.reset();
    musicFileNumber = -1;
    musicRequested = false;
}

void Sound::play(int seq) {
    if (!musicAvailable || !musicEnabled || !state_ || !state_->music) return;
    sequence = seq;
    musicRequested = true;
    if (suppressed) return;
    audio::playMusic(state_->music, seq, false);
    audio::setMusicVolume(musicVolume());
}

void Sound::startOnce(int seq) {
    // Screens call this every frame; it waits for the fade-in to finish.
    if (startedOnce || paletteFade().level != 0) return;
    startedOnce = true;
    play(seq);
}

void Sound::stop() {
    if (!suppressed) audio::stopMusic();
}

bool Sound::done() const {
    if (!musicRequested) return false;
    if (suppressed) return true;
    return !audio::musicPlaying();
}

}  // namespace mt::engine
