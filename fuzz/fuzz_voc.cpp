// VOC decoding on arbitrary bytes, then the invariants the mixer relies on.
#include <cstdint>
#include <cstdlib>

#include "audio/voc.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    mt::audio::PcmSound s;
    const bool ok = mt::audio::decodeVoc(data, size, s, "fuzz input");
    if (s.samples.size() > mt::audio::kVocMaxSamples) std::abort();
    if (!ok) return 0;
    if (s.samples.empty() || !(s.rate > 0) || s.channels < 1 || s.channels > 255) std::abort();
    if (s.loops() && s.loopEnd > s.frames()) std::abort();
    // The last sample is there to read (the sanitizers see to the rest).
    volatile int16_t last = s.samples.back();
    (void)last;
    return 0;
}
