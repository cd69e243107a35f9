// The synthesiser's timbre cache: budget, least-recently-used eviction,
// protection, and what eviction does to channels and sounding notes.
#include <gtest/gtest.h>

#include "synth_rig.h"

using mt::audio::AilOplSynth;
using mt::audio::OplMode;
using synthtest::Rig;

namespace {

// A channel whose program arrives first stays unbound (255) until a timbre of that bank and
// program is installed, and the install binds it then.
TEST(AilOplTimbreCache, InstallBindsChannelsWithThatBankAndProgram) {
    Rig rig(OplMode::Opl3);
    rig.program(2, 1, 7);  // program arrives before the timbre
    EXPECT_EQ(rig.synth.channel(2).timbre, 255);
    rig.install(1, 7, fx::OplTimbre{}.bytes());
    const int index = rig.synth.findTimbre(1, 7);
    ASSERT_GE(index, 0);
    EXPECT_EQ(rig.synth.channel(2).timbre, index);
    // The default timbre's size field counts 14 bytes.
    EXPECT_EQ(rig.synth.cachedBytes(), 14);

    // Installing the same bank and program again adds nothing.
    rig.install(1, 7, fx::OplTimbre{}.bytes());  // already there: no second copy
    EXPECT_EQ(rig.synth.cachedBytes(), 14);
    rig.program(3, 1, 7);
    EXPECT_EQ(rig.synth.channel(3).timbre, index);
    // A binding matches bank and program together; the same program in bank 0 finds nothing.
    rig.program(3, 0, 7);  // another bank
    EXPECT_EQ(rig.synth.channel(3).timbre, 255);
}

// Null data, a buffer too short for its size field and a timbre larger than the whole budget are
// all refused, and nothing is cached.
TEST(AilOplTimbreCache, RejectsUnusableInput) {
    Rig rig(OplMode::Opl3);
    const uint8_t one = 14;
    rig.synth.installTimbre(0, 1, nullptr, 14);
    rig.synth.installTimbre(0, 2, &one, 1);
    rig.install(0, 3, fx::rawTimbre(AilOplSynth::kCacheBudget + 1));
    EXPECT_EQ(rig.synth.findTimbre(0, 1), -1);
    EXPECT_EQ(rig.synth.findTimbre(0, 2), -1);
    EXPECT_EQ(rig.synth.findTimbre(0, 3), -1);
    EXPECT_EQ(rig.synth.cachedBytes(), 0);
}

// The first byte is the size: 20 with four bytes given is padded with zeros to 20, while size 0
// takes the data's own length, 5, for 25 bytes cached in total.
TEST(AilOplTimbreCache, ShortDataIsZeroPaddedAndSizeZeroMeansTheLength) {
    Rig rig(OplMode::Opl3);
    std::vector<uint8_t> cut{20, 0, 5, 6};
    rig.install(0, 1, cut);
    const auto& padded = rig.synth.cacheEntry(rig.synth.findTimbre(0, 1)).data;
    EXPECT_EQ(padded.size(), 20u);
    EXPECT_EQ(padded[3], 6);
    EXPECT_EQ(padded[19], 0);
    rig.install(0, 2, {0, 0, 9, 9, 9});
    EXPECT_EQ(rig.synth.cacheEntry(rig.synth.findTimbre(0, 2)).data.size(), 5u);
    EXPECT_EQ(rig.synth.cachedBytes(), 25);
}

// Three 1000-byte timbres fill 3000 of the budget.
TEST(AilOplTimbreCache, EvictsTheLeastRecentlyUsedUnprotectedTimbres) {
    Rig rig(OplMode::Opl3);
    const auto big = fx::rawTimbre(1000);
    for (uint8_t p : {1, 2, 3}) rig.install(0, p, big);
    EXPECT_EQ(rig.synth.cachedBytes(), 3000);

    // A note touches patch 1 (it plays nothing: not a two-operator timbre).
    rig.program(1, 0, 1);
    rig.loud(1);
    rig.on(1, 60);
    // The note on channel 1 made patch 1 the most recently used, so patch 2, the oldest untouched
    // one, goes.
    rig.install(0, 4, big);  // 4000 > 3584: patch 2 goes
    EXPECT_EQ(rig.synth.findTimbre(0, 2), -1);
    for (uint8_t p : {1, 3, 4}) EXPECT_GE(rig.synth.findTimbre(0, p), 0) << int(p);
    EXPECT_EQ(rig.synth.cachedBytes(), 3000);

    // Controller 113 protects the channel's timbre; patch 3 and 4 go next.
    rig.cc(1, 113, 64);
    // 1000 + 1000 + 1000 + 2500 = 5500 does not fit, so both unprotected timbres 3 and 4 go,
    // leaving 1000 + 2500 = 3500.
    rig.install(0, 5, fx::rawTimbre(2500));
    EXPECT_GE(rig.synth.findTimbre(0, 1), 0);
    EXPECT_EQ(rig.synth.findTimbre(0, 3), -1);
    EXPECT_EQ(rig.synth.findTimbre(0, 4), -1);
    EXPECT_EQ(rig.synth.cachedBytes(), 3500);

    // Nothing evictable is left: the next one does not fit and is dropped.
    rig.program(2, 0, 5);
    // Both cached timbres are now protected, so there is nothing to evict for patch 6.
    rig.cc(2, 113, 127);
    rig.install(0, 6, fx::rawTimbre(100));
    EXPECT_EQ(rig.synth.findTimbre(0, 6), -1);
    EXPECT_EQ(rig.synth.cachedBytes(), 3500);
    // A value below 64 lifts the protection; patch 5 can then be evicted to fit patch 6.
    rig.cc(2, 113, 63);  // unprotected again
    rig.install(0, 6, fx::rawTimbre(100));
    EXPECT_EQ(rig.synth.findTimbre(0, 5), -1);
    EXPECT_GE(rig.synth.findTimbre(0, 6), 0);
}

TEST(AilOplTimbreCache, TheCacheHolds192Timbres) {
    Rig rig(OplMode::Opl3);
    // 193 two-byte timbres stay far below the byte budget, so only the 192-entry limit evicts; the
    // last, i = 192, is bank 1 program 64.
    for (int i = 0; i < 193; ++i) rig.install(uint8_t(i / 128), uint8_t(i % 128), {2, 0});
    EXPECT_EQ(rig.synth.findTimbre(0, 0), -1);  // the oldest made room
    EXPECT_GE(rig.synth.findTimbre(1, 64), 0);
    EXPECT_EQ(rig.synth.cachedBytes(), 192 * 2);
}

TEST(AilOplTimbreCache, EvictionSilencesItsNotesAndUnbindsChannels) {
    Rig rig(OplMode::Opl3);
    rig.ready(1, 0);
    rig.on(1, 60);
    rig.on(1, 64);
    ASSERT_EQ(rig.synth.activeVoices(), 2);
    rig.take();
    // 3584 - 13 bytes plus the 14 of channel 1's timbre is one byte over the budget, so that
    // timbre is evicted: its two notes are keyed off, the channel is unbound and a later note
    // stays silent.
    rig.install(0, 9, fx::rawTimbre(3584 - 13));
    auto log = rig.take();
    ASSERT_EQ(log.size(), 2u);  // both notes keyed off
    EXPECT_EQ(log[0].reg, 0xB0);
    EXPECT_EQ(log[0].value & 0x20, 0);
    EXPECT_EQ(log[1].reg, 0xB1);
    EXPECT_EQ(rig.synth.activeVoices(), 0);
    EXPECT_EQ(rig.synth.slot(0).status, 0);
    EXPECT_EQ(rig.synth.channel(1).timbre, 255);
    EXPECT_EQ(rig.synth.channel(1).voices, 0);
    rig.on(1, 60);
    EXPECT_TRUE(rig.take().empty());
}

}  // namespace
