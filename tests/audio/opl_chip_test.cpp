/*
 * Checks the emulated FM chip in both OPL3 and OPL2 modes by listening to it through the probe
 * helpers. sineCarrier programs one keyed-on sine voice, run pulls frames through generate, and
 * peak and frequency measure the result. Every check builds a fresh chip, so no register state
 * carries between cases.
 */
#include "audio/opl_chip.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "opl_probe.h"

using mt::audio::OplChip;
using mt::audio::OplMode;

namespace {

TEST(OplChip, FullLevelSineKeepsTheDriverLevelConvention) {
    // The driver halves OPL3 outputs and passes OPL2's through; music must
    // keep its balance against the digital effects on both chips.
    const struct {
        OplMode mode;
        double expected;
    } cases[] = {{OplMode::Opl3, 8168}, {OplMode::Opl2, 4088}};
    for (const auto& c : cases) {
        OplChip chip(c.mode);
        opltest::sineCarrier(chip);
        auto f = opltest::run(chip, 20000);
        // The tolerance is 1 % of the expected peak, for example 8168 ± 81.68.
        EXPECT_NEAR(opltest::peak(f.left), c.expected, c.expected * 0.01) << int(c.mode);
        EXPECT_NEAR(opltest::peak(f.right), c.expected, c.expected * 0.01) << int(c.mode);
    }
}

TEST(OplChip, FNumber690AtBlock3IsMiddleC) {
    for (OplMode mode : {OplMode::Opl3, OplMode::Opl2}) {
        OplChip chip(mode);
        opltest::sineCarrier(chip);
        // F-number 690 at block 3 gives 690 × 49716 / 2^17 ≈ 261.7 Hz, so a second of frames holds
        // about 261 rising crossings.
        auto f = opltest::run(chip, 49716);
        EXPECT_NEAR(opltest::frequency(f.left), 261.7, 261.7 * 0.01) << int(mode);
    }
}

TEST(OplChip, Opl3OutputBitsPickTheOutputs) {
    const std::tuple<int, bool, bool> cases[] = {{0x10, true, false}, {0x20, false, true}, {0x30, true, true}};
    // Bit 0x10 routes to output A (left) and 0x20 to output B (right). A peak above 4000 counts as
    // sounding.
    for (auto [routing, left, right] : cases) {
        OplChip chip(OplMode::Opl3);
        opltest::sineCarrier(chip, 0, routing);
        auto f = opltest::run(chip, 4000);
        EXPECT_EQ(opltest::peak(f.left) > 4000, left) << routing;
        EXPECT_EQ(opltest::peak(f.right) > 4000, right) << routing;
    }
}

TEST(OplChip, Opl3SecondBankSoundsAndOpl2IgnoresIt) {
    OplChip opl3(OplMode::Opl3);
    opltest::sineCarrier(opl3, 1);
    EXPECT_GT(opltest::peak(opltest::run(opl3, 4000).left), 4000);

    OplChip opl2(OplMode::Opl2);
    std::vector<std::tuple<int, int, int>> seen;
    opl2.setWriteObserver([&](int bank, int reg, int value) { seen.emplace_back(bank, reg, value); });
    opltest::sineCarrier(opl2, 1);
    EXPECT_EQ(opltest::peak(opltest::run(opl2, 4000).left), 0);
    // The observer still hears the dropped writes.
    ASSERT_FALSE(seen.empty());
    // The key-on write comes last: 0x20 | (3 << 2) | (690 >> 8) = 0x2E.
    EXPECT_EQ(seen.back(), std::make_tuple(1, 0xB0, 0x2E));
}

TEST(OplChip, WritesToEveryAddressOfBothBanksAreHarmless) {
    for (OplMode mode : {OplMode::Opl3, OplMode::Opl2}) {
        OplChip chip(mode);
        for (int bank = 0; bank < 2; ++bank)
            for (int reg = 0; reg < 256; ++reg) chip.write(bank, reg, reg == 5 ? 1 : 0);
        auto silent = opltest::run(chip, 2000);
        EXPECT_EQ(opltest::peak(silent.left), 0) << int(mode);
        opltest::sineCarrier(chip);
        EXPECT_GT(opltest::peak(opltest::run(chip, 4000).left), 2000) << int(mode);
    }
}

TEST(OplChip, ResetSilencesTheChip) {
    for (OplMode mode : {OplMode::Opl3, OplMode::Opl2}) {
        OplChip chip(mode);
        opltest::sineCarrier(chip);
        // Sounding for 1000 frames first means reset has a live note to silence.
        opltest::run(chip, 1000);
        chip.reset();
        EXPECT_EQ(opltest::peak(opltest::run(chip, 2000).left), 0) << int(mode);
    }
}

}  // namespace
