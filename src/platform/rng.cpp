/*
 * Lagged additive generator: init loads the 32 little-endian seed words and sets the lags to 0 and
 * 15; next stores words[i] + words[j] mod 65536 at i and moves both lags on mod 32.
 */
#include "platform/rng.h"

#include "platform/files/byte_reader.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"

namespace mt::engine {

Rng& rng() {
    static Rng generator;
    return generator;
}

void Rng::init() {
    auto table = exe().table(kSeedTable, 0x0000, words.size() * 2);
    if (table.empty()) fatal("random table missing from mt.exe");
    for (size_t k = 0; k < words.size(); ++k) words[k] = loadLE16(table.data() + 2 * k);
    i = 0;
    j = 15;
}

uint16_t Rng::next() {
    uint16_t v = uint16_t(words[size_t(i)] + words[size_t(j)]);
    words[size_t(i)] = v;
    i = (i + 1) % 32;
    j = (j + 1) % 32;
    return v;
}

int Rng::range(int n) {
    if (n <= 0) return 0;
    // The top bit is dropped before the modulo: word 0x8005 gives 5, so range(3) returns 2.
    return (next() & 0x7FFF) % n;
}

}  // namespace mt::engine
