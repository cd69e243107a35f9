// The one audio file that talks to SDL: the output device and its callback.
#include "audio/audio.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "audio/audio_state.h"
#include "platform/base/log.h"

namespace mt::audio {

namespace detail {

State& state() {
    static State s;
    return s;
}

State::~State() {
    // The same order as shutdown: the device first (no callback runs after
    // it is closed), then the mixer. After SDL_Quit both SDL calls are
    // harmless no-ops.
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
    if (sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    sdlAudio = false;
    std::lock_guard lock(mutex);
    mixer.reset();
}

}  // namespace detail

using detail::state;

namespace {

const char* musicName(MusicDevice device) {
    switch (device) {
        case MusicDevice::Opl3: return "OPL3";
        case MusicDevice::Opl2: return "OPL2";
        default: return "off";
    }
}

}  // namespace

void feed(void*, uint8_t* stream, int length) {
    if (length <= 0) return;
    auto& st = state();
    const int frames = (length + 3) / 4;
    // Resized outside the lock: only this thread touches the feed buffer.
    st.feed.resize(2 * size_t(frames));
    {
        std::unique_lock lock(st.mutex);
        if (!st.mixer) {
            lock.unlock();
            std::memset(stream, 0, size_t(length));
            return;
        }
        st.mixer->render(st.feed.data(), frames);
    }
    std::memcpy(stream, st.feed.data(), size_t(length));
}

bool init(const Config& config) {
    shutdown();
    auto& st = state();
    {
        std::lock_guard lock(st.mutex);
        st.mixer = std::make_unique<Mixer>(config.mixer);
        st.mixer->setMusicDevice(config.device);
        st.mixer->setDigitalEnabled(config.digitalEnabled);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        logWarn("audio: SDL audio init failed: %s", SDL_GetError());
        return false;
    }
    st.sdlAudio = true;

    SDL_AudioSpec want{}, have{};
    want.freq = kOutputRate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = uint16_t(config.sampleFrames > 0 ? std::clamp(config.sampleFrames, 64, 16384) : 1024);
    want.callback = feed;
    // No allowed changes: SDL converts to whatever the hardware takes.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        logWarn("audio: cannot open audio device: %s", SDL_GetError());
        return false;
    }
    st.device = device;
    SDL_PauseAudioDevice(device, 0);
    logInfo("audio: %d Hz output, music %s", kOutputRate, musicName(config.device));
    return true;
}

void shutdown() {
    auto& st = state();
    // Closing waits for a running callback; that callback may be waiting for
    // the lock, so the lock must not be held here.
    if (st.device != 0) SDL_CloseAudioDevice(st.device);
    st.device = 0;
    if (st.sdlAudio) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    st.sdlAudio = false;
    std::lock_guard lock(st.mutex);
    st.mixer.reset();
}

}  // namespace mt::audio
