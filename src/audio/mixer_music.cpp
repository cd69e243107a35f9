#include <algorithm>
#include <bitset>
#include <climits>
#include <vector>

#include "audio/mixer.h"
#include "platform/base/log.h"

namespace mt::audio {

namespace {

int percentOf(int volume) { return std::clamp(volume, 0, 127) * 100 / 127; }

// Installations one sequence may trigger: each can evict a timbre installed
// before it, so the walk restarts; this bounds it.
constexpr int kMaxInstalls = 512;

}  // namespace

int Mixer::slotOf(int handle) const {
    if (handle < 1) return -1;
    const int slot = handle & 7;
    return slots_[size_t(slot)].handle == handle ? slot : -1;
}

bool Mixer::loadTimbreBank(std::vector<uint8_t> bytes, std::string_view name) {
    return timbres_.parse(std::move(bytes), name);
}

void Mixer::installTimbres(const XmiFile::Sequence& sequence) {
    if (!synth_) return;
    // A damaged file's list can name 65,535 timbres, mostly repeats, and each
    // pass of the walk below starts again at its head. Only the first entry
    // of a bank and patch can ever be the one installed, and only when the
    // library has it, so the walk runs over those alone (at most 193 of them
    // are looked at before an uncached one, the cache holding 192), and the
    // library is searched once for each bank and patch.
    std::bitset<65536> seen, missing;  // by bank << 8 | patch
    std::vector<XmiFile::Timbre> usable;
    for (const auto& t : sequence.timbres) {
        const size_t key = size_t(t.bank) << 8 | t.patch;
        if (seen[key]) continue;
        seen[key] = true;
        uint64_t size = 0;
        if (timbres_.find(t.bank, t.patch, size))
            usable.push_back(t);
        else
            missing[key] = true;
    }
    int installs = 0;
    for (bool again = true; again && installs < kMaxInstalls;) {
        again = false;
        for (const auto& t : usable) {
            if (synth_->findTimbre(t.bank, t.patch) >= 0) continue;
            uint64_t size = 0;
            const uint8_t* data = timbres_.find(t.bank, t.patch, size);
            synth_->installTimbre(t.bank, t.patch, data, size);
            ++installs;
            again = true;
            break;
        }
    }
    int missed = 0;
    for (const auto& t : sequence.timbres) {
        if (!missing[size_t(t.bank) << 8 | t.patch]) continue;
        if (missed++ == 0) logWarn("audio: timbre bank %d patch %d not in the timbre library", t.bank, t.patch);
    }
    if (missed > 1) logWarn("audio: %d timbres of the sequence are missing in total", missed);
}

void Mixer::preloadTimbres(const XmiFile& file, int count) {
    if (!synth_) return;
    const int n = std::min(count, file.sequenceCount());
    for (int i = 0; i < n; ++i) installTimbres(*file.sequence(i));
}

void Mixer::startSlot(int slot, bool loop, int volumePercent) {
    sequencer_->start(slot);
    MusicSlot& s = slots_[size_t(slot)];
    // A handle is slot + 8 * counter; the counter wraps long before the
    // handle would overflow, and handles stay unique across 2^28 starts.
    if (handleCounter_ > (INT_MAX - 7) / 8) handleCounter_ = 1;
    s.handle = slot + 8 * handleCounter_++;
    s.loop = loop;
    s.volume = volumePercent;
    sequencer_->setRelativeVolume(slot, volumePercent, 0);
}

void Mixer::releaseSlot(int slot) {
    sequencer_->stop(slot);
    sequencer_->releaseSequence(slot);
    resetSlot(slot);
}

bool Mixer::playMusic(std::shared_ptr<const XmiFile> file, int index, bool loop) {
    stopMusic();
    if (!sequencer_ || !file) return false;
    const int slot = sequencer_->registerSequence(std::move(file), index, {});
    if (slot < 0) return false;
    if (synth_) installTimbres(*sequencer_->sequenceInfo(slot));
    startSlot(slot, loop, percentOf(musicVolume_));
    currentMusic_ = slots_[size_t(slot)].handle;
    return true;
}

int Mixer::playSequence(std::shared_ptr<const XmiFile> file, int index, bool loop, int volume,
                        std::vector<uint8_t> indirect) {
    if (!sequencer_ || !file) return 0;
    const int slot = sequencer_->registerSequence(std::move(file), index, std::move(indirect));
    if (slot < 0) return 0;
    if (synth_) installTimbres(*sequencer_->sequenceInfo(slot));
    startSlot(slot, loop, percentOf(volume));
    return slots_[size_t(slot)].handle;
}

void Mixer::stopMusic() {
    const int slot = slotOf(currentMusic_);
    if (slot >= 0) releaseSlot(slot);
    currentMusic_ = 0;
}

void Mixer::stopSequence(int handle) {
    const int slot = slotOf(handle);
    if (slot < 0) return;
    releaseSlot(slot);
    if (currentMusic_ == handle) currentMusic_ = 0;
}

bool Mixer::sequencePlaying(int handle) const {
    const int slot = slotOf(handle);
    return slot >= 0 && sequencer_ && sequencer_->status(slot) == SeqStatus::Playing;
}

void Mixer::setMusicVolume(int volume) {
    musicVolume_ = std::clamp(volume, 0, 127);
    const int slot = slotOf(currentMusic_);
    if (slot < 0) return;
    slots_[size_t(slot)].volume = percentOf(musicVolume_);
    sequencer_->setRelativeVolume(slot, slots_[size_t(slot)].volume, 0);
}

void Mixer::setSequenceVolume(int handle, int volume) {
    const int slot = slotOf(handle);
    if (slot < 0) return;
    slots_[size_t(slot)].volume = percentOf(volume);
    sequencer_->setRelativeVolume(slot, slots_[size_t(slot)].volume, 0);
}

void Mixer::setSequenceRelativeVolume(int handle, int percent, int ms) {
    const int slot = slotOf(handle);
    if (slot < 0) return;
    slots_[size_t(slot)].volume = percent;
    sequencer_->setRelativeVolume(slot, percent, ms);
}

void Mixer::service() {
    if (!sequencer_) return;
    sequencer_->service();
    for (int slot = 0; slot < kMusicSlots; ++slot) {
        MusicSlot& s = slots_[size_t(slot)];
        if (s.handle == 0 || sequencer_->status(slot) != SeqStatus::Finished) continue;
        if (s.loop) {
            sequencer_->start(slot);
            sequencer_->setRelativeVolume(slot, s.volume, 0);
            continue;
        }
        sequencer_->releaseSequence(slot);
        if (currentMusic_ == s.handle) currentMusic_ = 0;
        resetSlot(slot);
    }
}

}  // namespace mt::audio
