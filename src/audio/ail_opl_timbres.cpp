// The synthesiser's timbre cache: 192 entries within a 3584-byte budget,
// least recently used unprotected timbres evicted first.
#include <algorithm>

#include "audio/ail_opl_synth.h"

namespace mt::audio {

// Scans every entry, and only in-use entries match, so a cleared entry never answers. Returns -1
// when the pair is not cached.
int AilOplSynth::findTimbre(uint8_t bank, uint8_t patch) const {
    for (int i = 0; i < kCacheEntries; ++i) {
        const CachedTimbre& t = cache_[i];
        if (t.inUse && t.bank == bank && t.patch == patch) return i;
    }
    return -1;
}

void AilOplSynth::installTimbre(uint8_t bank, uint8_t patch, const uint8_t* data, uint64_t length) {
    int index = findTimbre(bank, patch);
    if (index < 0) {
        // Only a missing timbre needs data. Null data, or fewer than two bytes, leaves the cache
        // and the channels untouched.
        if (!data || length < 2) return;
        const uint16_t field = uint16_t(data[0] | (data[1] << 8));
        // The first two bytes are a little-endian size (0x0E 0x00 gives 14). Zero means the whole
        // given length.
        const uint64_t size = field == 0 ? length : field;
        // One round per cache entry (and one more): each failed round evicts
        // one timbre, so this ends with room or with nothing left to evict.
        for (int round = 0; round < kCacheEntries + 1 && index < 0; ++round) {
            int free = -1;
            for (int i = 0; i < kCacheEntries && free < 0; ++i)
                if (!cache_[i].inUse) free = i;
            if (free >= 0 && uint64_t(cachedBytes_) + size <= uint64_t(kCacheBudget))
                index = free;
            else
                evictTimbre();
        }
        // When every remaining timbre is protected, evictTimbre frees nothing and the rounds run
        // out, so nothing is installed.
        if (index < 0) return;
        CachedTimbre& t = cache_[index];
        t.inUse = 1;
        t.isProtected = 0;
        t.bank = bank;
        t.patch = patch;
        t.lastUse = useCounter_++;
        // The entry is zero-filled to the declared size, then as much data as fits is copied, so a
        // shorter buffer leaves a zero tail.
        t.data.assign(size, 0);
        std::copy_n(data, std::min(length, size), t.data.begin());
        cachedBytes_ += int(size);
    }
    // This also runs on a cache hit, so every channel on this bank and program is pointed at the
    // entry.
    for (Channel& ch : channels_)
        if (ch.bank == bank && ch.program == patch) ch.timbre = uint8_t(index);
}

void AilOplSynth::evictTimbre() {
    int victim = -1;
    for (int i = 0; i < kCacheEntries; ++i) {
        const CachedTimbre& t = cache_[i];
        if (!t.inUse || t.isProtected) continue;
        // The smallest lastUse wins, and with <= a tie goes to the later entry.
        if (victim < 0 || t.lastUse <= cache_[victim].lastUse) victim = i;
    }
    if (victim < 0) return;
    cachedBytes_ -= int(cache_[victim].data.size());
    cache_[victim] = CachedTimbre{};
    for (Channel& ch : channels_)
        if (ch.timbre == victim) ch.timbre = kNone;
    for (uint8_t& p : percussion_)
        if (p == victim) p = kNone;
    // Notes still sounding with the evicted timbre are released and their slots freed, because
    // their register data is gone.
    for (int i = 0; i < slotCount_; ++i) {
        if (slots_[i].status != 1 || slots_[i].timbre != victim) continue;
        releaseVoice(i);
        slots_[i].status = 0;
    }
}

// Bytes 3..13 of a two-operator timbre into the slot's operator fields.
void AilOplSynth::loadTimbre(Slot& s) {
    const std::vector<uint8_t>& d = cache_[s.timbre].data;
    for (int op = 0; op < 2; ++op) {
        const uint8_t* o = &d[3 + 6 * op];
        s.op20[op] = o[0];
        s.keyScale[op] = o[1] & 0xC0;
        s.level[op] = 63 - (o[1] & 0x3F);
        s.attackDecay[op] = o[2];
        s.sustainRelease[op] = o[3];
        s.waveform[op] = o[4];
    }
    s.feedback = d[8];
    // updateSlot scales the level of each operator whose mask bit is set: operator 1 always, and
    // operator 0 too when bit 0 of the feedback byte is set.
    s.scaleMask = 0x02 | (s.feedback & 0x01);
}

}  // namespace mt::audio
