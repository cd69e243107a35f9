// The sound service's effects: the executable's effect table, the six
// positional channels, the one digital voice and the FM-sequence effects.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "audio/audio.h"
#include "audio/sound.h"
#include "platform/files/byte_reader.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/files/krlib.h"
#include "platform/base/settings.h"

namespace mt::engine {

namespace {

// Effect id k plays sequence k + 10 of the first music file.
constexpr int kSequenceBase = 10;
// A new digital effect of equal priority takes the voice only from this
// priority up; below it the one playing is kept.
constexpr int kEqualPriorityTakes = 24;

}  // namespace

void Sound::loadSfxBank() {
    if (!state_) return;
    const auto table = exe().table(kTableSegment, kTableOffset, size_t(kEffects) * kRecordSize);
    if (table.size() != size_t(kEffects) * kRecordSize) fatal("sound effect table missing from mt.exe");
    for (int k = 0; k < kEffects; ++k) {
        const uint8_t* r = table.data() + size_t(k) * kRecordSize;
        Effect& e = state_->effects[size_t(k)];
        e = Effect{};
        e.range = loadLE16(r);
        e.flags = loadLE16(r + 2);
        e.fm = r[4] != 0;
        e.digital = r[5] != 0;
        e.priority = loadLE16(r + 18);
    }
    state_->bankLoaded = true;
    // The original plays FM effects from whatever music file is loaded, so a
    // missing first file would play a screen's music sequences as effects.
    // Without the first file the FM effects stay unavailable.
    const bool effectMusic = loadMusic(0, 1);
    for (int id = kEffects; id >= 1; --id) {
        Effect& e = state_->effects[size_t(id - 1)];
        if (state_->digitalEnabled && e.digital) {
            char name[32];
            std::snprintf(name, sizeof name, "sfx%02d.voc", id);
            std::vector<uint8_t> bytes;
            // A damaged file's lines name its archive.
            if (const EntryRead r = resources().fetch(name, bytes, Lookup::Optional); r.read)
                e.sound = audio::loadVoc(bytes, r.located(name));
        }
        if (e.fm && effectMusic) e.sequenceAvailable = true;
    }
}

void Sound::unloadSfxBank() {
    if (!state_) return;
    stopAllSfx();
    for (Effect& e : state_->effects) {
        e.sound.reset();
        e.sequenceAvailable = false;
    }
    if (!suppressed) audio::stopMusic();
}

int Sound::channelVolume(int index) {
    Slot& c = state_->channels[size_t(index)];
    const Effect& e = effectOf(c);
    if (c.live) {
        c.x = c.live[0];
        c.y = c.live[1];
        c.z = c.live[2];
    }
    if (c.flags & kNonPositional) return int16_t(e.range) >= -1 ? 127 : 0;

    const int64_t dx = std::llabs(int64_t(state_->listener[0]) - c.x);
    const int64_t dz = std::llabs(int64_t(state_->listener[2]) - c.z);
    // The original's octagonal distance in 16 bits; beyond that it counts as
    // as far as can be.
    int d = int16_t((std::max(dx, dz) + ((3 * std::min(dx, dz)) >> 3)) >> 8);
    if (d < 0) d = 0x7FFF;
    if (d > e.range) return 0;
    const int level = (c.flags & kOnDigital) ? 80 : 127;
    // The original divides by the range here; an effect of range 0 heard
    // where it is would divide by zero. It gets full volume.
    if (e.range == 0) return level;
    return std::max(0, level - d * level / e.range);
}

void Sound::applyVolume(int index, int volume) {
    if (suppressed) return;
    const Slot& c = state_->channels[size_t(index)];
    const Effect& e = effectOf(c);
    if (state_->digitalEnabled && e.digital && (c.flags & kOnDigital) && c.sample != 0) {
        audio::setSampleVolume(c.sample, volume, 64);
        return;
    }
    if (!e.fm || c.sequence == 0) return;
    int percent = volume <= 115 ? volume * 100 / 127 : 90;
    const int sfx = settings().sfx_volume;
    if (sfx < 0)
        percent = 0;
    else if (sfx <= 100)
        percent = percent * sfx / 100;
    audio::setSequenceRelativeVolume(c.sequence, percent, 0);
}

int Sound::playSfx(int id, int duration, const int* position, int parameter, const int* livePosition) {
    if (!state_ || !state_->bankLoaded || timeCompression || !effectsEnabled || id < 1 || id > kEffects) return -1;
    int index = -1;
    for (int i = 0; i < kChannels && index < 0; ++i)
        if (state_->channels[size_t(i)].flags == 0) index = i;
    if (index < 0) return -1;

    const Effect& e = state_->effects[size_t(id - 1)];
    Slot& c = state_->channels[size_t(index)];
    c = Slot{};
    c.id = id;
    c.flags = uint16_t(e.flags | kActive);
    c.parameter = uint8_t(parameter);
    c.startTick = clock;
    c.duration = int16_t(duration);
    if (position) {
        c.x = position[0];
        c.y = position[1];
        c.z = position[2];
    } else {
        c.flags |= kNonPositional;
    }
    c.live = livePosition;

    const int volume = channelVolume(index);
    if ((c.flags & kExtend) && volume == 0) {
        freeSlot(index);
        return -1;
    }

    if (state_->digitalEnabled && e.digital) {
        bool keepVoice = false;
        if (state_->digitalBusy) {
            const int p = e.priority;
            const int q = effectOf(state_->channels[size_t(state_->owner)]).priority;
            keepVoice = p < q || (p == q && p < kEqualPriorityTakes);
            if (!keepVoice) stopChannel(state_->owner);
        }
        if (!keepVoice) {
            state_->digitalBusy = true;
            state_->owner = index;
            c.flags |= kOnDigital;
            if (e.sound && !suppressed) c.sample = audio::playSample(e.sound, volume, 64);
            return index;
        }
    }

    if (state_->musicOk && e.fm && e.sequenceAvailable) {
        if (suppressed) return index;
        const std::vector<uint8_t> indirect = {c.parameter, 127};
        c.sequence = audio::playSequence(state_->music, id + kSequenceBase, false, 127, indirect);
        if (c.sequence != 0) {
            applyVolume(index, volume);
            return index;
        }
        // The original answers the freed channel here; nothing plays on it,
        // and a caller stopping it later would stop some other effect.
    }
    freeSlot(index);
    return -1;
}

void Sound::updateSfx() {
    if (!state_) return;
    for (int i = 0; i < kChannels; ++i) {
        Slot& c = state_->channels[size_t(i)];
        if (!(c.flags & kActive)) continue;
        const Effect& e = effectOf(c);
        // A digital effect holds its channel (and the digital voice) for its
        // whole duration, sounding or not.
        if (e.digital || c.sequence == 0) {
            if (c.startTick + c.duration < clock)
                stopChannel(i);
            else
                applyVolume(i, channelVolume(i));
            continue;
        }
        const bool playing = audio::sequencePlaying(c.sequence);
        if (playing && c.startTick + c.duration < clock && (c.flags & kExtend)) {
            // Grown in steps of 256 ticks until it reaches the clock again.
            const int over = clock - (c.startTick + c.duration);
            c.duration += 256 * ((over + 255) / 256);
        }
        if (playing && c.startTick + c.duration >= clock)
            applyVolume(i, channelVolume(i));
        else
            stopChannel(i);
    }
}

void Sound::stopChannel(int index) {
    if (!state_ || index < 0 || index >= kChannels) return;
    Slot& c = state_->channels[size_t(index)];
    if (c.flags == 0) return;
    if (c.flags & kOnDigital) {
        state_->owner = -1;
        state_->digitalBusy = false;
        if (c.sample != 0) audio::stopSample(c.sample);
    } else if (state_->musicOk && effectOf(c).fm && c.sequence != 0) {
        audio::stopSequence(c.sequence);
    }
    freeSlot(index);
}

void Sound::stopAllSfx() {
    for (int i = 0; i < kChannels; ++i) stopChannel(i);
}

void Sound::resetChannels() {
    if (!state_) return;
    for (Slot& c : state_->channels) c = Slot{};
    state_->digitalBusy = false;
    state_->owner = -1;
}

void Sound::setListener(const int* position) {
    if (!state_) return;
    for (int k = 0; k < 3; ++k) state_->listener[k] = position ? position[k] : 0;
}

Sound::Channel Sound::channel(int index) const {
    if (!state_ || index < 0 || index >= kChannels) return {};
    const Slot& c = state_->channels[size_t(index)];
    return {c.id, c.flags, c.startTick, c.duration, c.x, c.y, c.z};
}

}  // namespace mt::engine
