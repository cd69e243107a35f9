/*
 * Tests the engine's random generator seeded from a table in the executable image. The helper
 * builds an image whose table holds 1..32, with optional replacements for its first words, and
 * seeds a generator from it. The tests compare its outputs with the lagged sum x(k) = x(k-32) +
 * x(k-17) mod 65536. They also check range's 15-bit reduction and that a missing table is fatal.
 */
#include "platform/rng.h"

#include <gtest/gtest.h>

#include "fixtures/exe_builder.h"
#include "platform/base/error.h"

namespace {

mt::engine::Rng seeded(std::initializer_list<uint16_t> firstWords = {}) {
    fx::ExeBuilder exe;
    std::vector<uint16_t> words(32);
    for (int k = 0; k < 32; ++k) words[size_t(k)] = uint16_t(k + 1);
    size_t k = 0;
    // Only the leading words given are replaced; the rest keep k + 1.
    for (uint16_t w : firstWords) words[k++] = w;
    exe.put16s(0x5382, 0, words);
    fx::ScopedExe scoped(exe);
    mt::engine::Rng r;
    // init runs while scoped is alive, since it reads the table from the image that scoped holds.
    r.init();
    return r;
}

TEST(Rng, SeedsFromTheExecutableAndFollowsTheLaggedSum) {
    mt::engine::Rng r = seeded();
    EXPECT_EQ(r.i, 0);
    EXPECT_EQ(r.j, 15);
    // word 0 = 1 + 16 = 17, the first output.
    EXPECT_EQ(r.range(100), 17);
    EXPECT_EQ(r.words[0], 17);
    // Against the sequence definition x(k) = x(k-32) + x(k-17) mod 65536.
    std::vector<uint32_t> x(32);
    for (int k = 0; k < 32; ++k) x[size_t(k)] = uint32_t(k + 1);
    x.push_back(17);
    for (int step = 0; step < 1000; ++step) {
        size_t k = x.size();
        // k is the new index: step 0 gives x[33] = x[1] + x[16] = 2 + 17 = 19.
        x.push_back((x[k - 32] + x[k - 17]) & 0xFFFF);
        EXPECT_EQ(r.next(), x.back()) << "step " << step;
    }
}

TEST(Rng, RangeReducesTheLow15BitsAndOnlyStepsForPositiveN) {
    mt::engine::Rng r = seeded({0xFFF0});  // word 0 = 0xFFF0 + 16 = 0x0000 after the wrap
    mt::engine::Rng copy = r;
    EXPECT_EQ(r.range(0), 0);
    EXPECT_EQ(r.range(-5), 0);
    EXPECT_EQ(r.words, copy.words);
    EXPECT_EQ(r.i, 0);
    EXPECT_EQ(r.range(1), 0);  // steps although the answer is fixed
    EXPECT_EQ(r.i, 1);
    EXPECT_EQ(r.words[0], 0);

    mt::engine::Rng high = seeded({0x8000 - 16 + 5});  // output 0x8005: the top bit is dropped
    // 0x8005 keeps 5 in its low 15 bits, and 5 reduced by 1000 stays 5.
    EXPECT_EQ(high.range(1000), 5);
}

TEST(Rng, MissingSeedTableIsFatal) {
    fx::ScopedExe saved;
    mt::exe() = mt::ExeImage{};  // nothing loaded
    mt::engine::Rng r;
    try {
        r.init();
        FAIL();
    } catch (const mt::FatalError& e) {
        EXPECT_STREQ(e.what(), "random table missing from mt.exe");
    }
}

}  // namespace
