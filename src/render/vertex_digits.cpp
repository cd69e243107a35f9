#include "render/vertex_digits.h"

#include <algorithm>
#include <cstdlib>

#include "render/fixed16.h"

namespace mt::render {

int vertexExponent(int maxAbs) {
    if (maxAbs > 16383) return 14;
    if (maxAbs <= 0) return -1;
    int e = 0;
    while ((maxAbs >> (e + 1)) != 0) ++e;
    return e;
}

void encodeDigits(int16_t offset, int exponent, int8_t (&digits)[15]) {
    std::fill(std::begin(digits), std::end(digits), int8_t(0));
    if (exponent < 0) return;
    const int s = offset < 0 ? -1 : 1;
    const int magnitude = std::abs(int(offset));  // 32768 for -32768
    int d[15] = {};
    for (int b = 0; b <= 15; ++b) {
        if (!((magnitude >> b) & 1)) continue;
        if (b <= exponent && b <= 14)
            d[b] = s;
        else
            // Only bit exponent + 1 occurs in real data (a difference of two
            // coordinates); it adds 2 at the exponent. The original's rule for
            // higher bits is kept as it was.
            d[exponent] += (b - exponent + 1) * s;
    }
    // A run of ones 2^m + ... + 2^(a-1) becomes 2^a - 2^m when that saves digits.
    for (int m = 0; m < exponent; ++m) {
        if (d[m] == 0 || (d[m] < 0) != (s < 0)) continue;
        int a = exponent;
        for (int j = m + 1; j <= exponent; ++j) {
            if (d[j] == 0 || (d[j] < 0) != (s < 0)) {
                a = j;
                break;
            }
        }
        if (a - m >= 3) {
            d[m] -= 2 * s;
            for (int j = m + 1; j < a; ++j) d[j] -= s;
            d[a] += s;
        }
    }
    for (int b = 0; b < 15; ++b) digits[b] = int8_t(d[b]);
}

std::vector<VertexRecord> buildVertexRecords(const PntLod& lod, int& exponent) {
    const size_t n = lod.coords.size();
    int maxAbs = 0;
    for (const auto& c : lod.coords)
        for (int16_t v : c) maxAbs = std::max(maxAbs, std::abs(int(v)));
    exponent = vertexExponent(maxAbs);
    std::vector<VertexRecord> out(n);
    for (size_t v = 0; v < n; ++v) {
        VertexRecord& rec = out[v];
        const uint8_t p = lod.parents[v];
        rec.parent = p;
        const bool hasParent = p != 255 && p < n;
        for (int c = 0; c < 3; ++c) {
            const int16_t own = lod.coords[v][size_t(c)];
            rec.offset[c] = hasParent ? s16(int(own) - lod.coords[p][size_t(c)]) : own;
            encodeDigits(rec.offset[c], exponent, rec.digits[c]);
        }
    }
    return out;
}

}  // namespace mt::render
