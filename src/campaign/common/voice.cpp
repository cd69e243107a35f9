// Voice clips: the archive names come from a base text whose fourth
// character is the clip's digit and whose fifth tells the parts apart.
#include "campaign/common/voice.h"

#include <string>
#include <vector>

#include "audio/audio.h"
#include "campaign/game_state.h"
#include "platform/files/exeimage.h"
#include "platform/files/krlib.h"

namespace mt::game::front::voice {

namespace {

// The base text must run past kPartAt; the character at kDigitAt becomes the clip's digit, and the
// one at kPartAt becomes 'b' for part B.
constexpr uint16_t kBaseNameText = 16270;  // e.g. a five-letter stem
constexpr uint16_t kExtensionText = 16276;
constexpr size_t kDigitAt = 3;
constexpr size_t kPartAt = 4;
constexpr int kVolume = 127;
constexpr int kCentre = 64;

// Every entry point returns at once while this is zero, so no clip is loaded, played or freed
// then.
bool allowed() { return g().digitalSound != 0; }

std::shared_ptr<const audio::PcmSound> loadPart(const std::string& name) {
    std::vector<uint8_t> bytes;
    const EntryRead r = resources().fetch(name, bytes, Lookup::Optional);
    // A clip that is not found gives an empty pointer, which play and tick take as no part.
    if (!r.read) return {};
    return audio::loadVoc(bytes, r.located(name));  // a damaged clip's lines name its archive
}

}  // namespace

VoiceState& state() {
    static VoiceState s;
    return s;
}

void load(int n) {
    if (!allowed()) return;
    // The previous clip's parts are dropped first, so a part the new clip lacks stays empty rather
    // than the old one.
    free();
    std::string name = exe().dgString(kBaseNameText);
    if (name.size() <= kPartAt) return;
    // Clip n gets the digit '1' + n: n = 0 gives '1' and n = 2 gives '3'.
    name[kDigitAt] = char('1' + n);
    name += exe().dgString(kExtensionText);
    VoiceState& s = state();
    s.a = loadPart(name);
    // Part A keeps the base text's own character here; part B's name differs from it only in this
    // 'b'.
    name[kPartAt] = 'b';
    s.b = loadPart(name);
}

void play() {
    if (!allowed()) return;
    VoiceState& s = state();
    if (!g().sfxOn || !s.a) return;
    s.aPlaying = true;
    // The last handle is stopped before starting, so only one sample of these clips sounds at a
    // time.
    audio::stopSample(s.handle);
    s.handle = audio::playSample(s.a, kVolume, kCentre);
}

void tick(int) {
    if (!allowed()) return;
    VoiceState& s = state();
    // This waits until part A's sample has ended; clearing aPlaying then starts part B once only.
    if (!s.aPlaying || audio::samplePlaying(s.handle)) return;
    s.aPlaying = false;
    if (s.a) audio::stopSample(s.handle);
    if (s.b) s.handle = audio::playSample(s.b, kVolume, kCentre);
}

void stop() {
    if (!allowed()) return;
    VoiceState& s = state();
    s.aPlaying = false;
    // With aPlaying cleared, a later tick never starts part B.
    if (s.a) audio::stopSample(s.handle);
}

void free() {
    if (!allowed()) return;
    VoiceState& s = state();
    s.a.reset();
    s.b.reset();
}

}  // namespace mt::game::front::voice
