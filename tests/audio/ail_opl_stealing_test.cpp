// Voice stealing by channel priority when the chip runs out of voices.
#include <gtest/gtest.h>

#include "synth_rig.h"

using mt::audio::OplMode;
using synthtest::Rig;
using synthtest::Write;

namespace {

int slotWithKey(const Rig& rig, int channel, int key) {
    for (int i = 0; i < rig.synth.slotCount(); ++i) {
        const auto& s = rig.synth.slot(i);
        if (s.status == 1 && s.channel == channel && s.key == key) return i;
    }
    return -1;
}

TEST(AilOplStealing, TenthOpl2NoteTakesAVoiceOfTheBusiestUnprotectedChannel) {
    Rig rig(OplMode::Opl2);
    rig.ready(1);
    rig.ready(2);
    rig.ready(3);
    for (int k = 0; k < 5; ++k) rig.on(1, 50 + k);  // slots 0..4
    for (int k = 0; k < 4; ++k) rig.on(2, 60 + k);  // slots 5..8
    ASSERT_EQ(rig.synth.activeVoices(), 9);
    const int victimVoice = rig.voiceOf(4);  // channel 1's later slot among equals
    rig.take();

    rig.on(3, 70);
    auto log = rig.take();
    const int c = victimVoice % 9;
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.front().reg, 0xB0 + c);  // the robbed note is keyed off first
    EXPECT_EQ(log.front().value & 0x20, 0);
    EXPECT_EQ(log.back(), (Write{0, 0xB0 + c, 0x20 | (log.back().value & 0x1F)}));
    EXPECT_EQ(slotWithKey(rig, 1, 54), -1);  // dropped, not queued
    EXPECT_EQ(rig.voiceOf(slotWithKey(rig, 3, 70)), victimVoice);
    EXPECT_EQ(rig.synth.channel(1).voices, 4);
    EXPECT_EQ(rig.synth.channel(3).voices, 1);
    EXPECT_EQ(rig.synth.activeVoices(), 9);
}

TEST(AilOplStealing, ProtectedChannelsLoseVoicesOnlyToProtectedChannels) {
    Rig rig(OplMode::Opl2);
    for (int ch : {1, 2, 3, 4}) rig.ready(ch);
    rig.cc(1, 112, 64);
    rig.cc(4, 112, 127);
    for (int k = 0; k < 5; ++k) rig.on(1, 50 + k);
    for (int k = 0; k < 4; ++k) rig.on(2, 60 + k);

    // An unprotected newcomer robs the unprotected channel, however busy the
    // protected one is.
    rig.on(3, 70);
    EXPECT_EQ(rig.synth.channel(1).voices, 5);
    EXPECT_EQ(rig.synth.channel(2).voices, 3);
    EXPECT_EQ(rig.synth.channel(3).voices, 1);

    rig.cc(2, 123, 0);
    rig.cc(3, 123, 0);
    for (int k = 0; k < 3; ++k) rig.on(1, 30 + k);
    // Now all nine voices are protected: an unprotected note waits silently.
    rig.on(1, 33);
    ASSERT_EQ(rig.synth.channel(1).voices, 9);
    rig.take();
    rig.on(2, 90);
    EXPECT_TRUE(rig.take().empty());
    const int waiting = slotWithKey(rig, 2, 90);
    ASSERT_GE(waiting, 0);
    EXPECT_EQ(rig.voiceOf(waiting), 255);
    // A protected channel with fewer voices does steal.
    rig.on(4, 91);
    EXPECT_EQ(rig.synth.channel(4).voices, 1);
    EXPECT_EQ(rig.synth.channel(1).voices, 8);
}

TEST(AilOplStealing, EqualPrioritiesSteal) {
    // Nine notes of one channel: the tenth of the same channel has the same
    // priority as the sounding ones and takes the last slot's voice.
    Rig rig(OplMode::Opl2);
    rig.ready(1);
    for (int k = 0; k < 9; ++k) rig.on(1, 50 + k);
    const int lastVoice = rig.voiceOf(8);
    rig.on(1, 70);
    EXPECT_EQ(slotWithKey(rig, 1, 58), -1);
    EXPECT_EQ(rig.voiceOf(slotWithKey(rig, 1, 70)), lastVoice);
}

TEST(AilOplStealing, NotesBeyondTheSlotsAreDropped) {
    // Sixteen slots on OPL2: with every voice protected against the
    // newcomers, seven notes wait and the 17th finds no slot.
    Rig rig(OplMode::Opl2);
    rig.ready(1);
    rig.ready(2);
    rig.cc(1, 112, 127);
    for (int k = 0; k < 9; ++k) rig.on(1, 40 + k);
    for (int k = 0; k < 8; ++k) rig.on(2, 60 + k);
    int occupied = 0;
    for (int i = 0; i < rig.synth.slotCount(); ++i) occupied += rig.synth.slot(i).status;
    EXPECT_EQ(rig.synth.slotCount(), 16);
    EXPECT_EQ(occupied, 16);
    EXPECT_EQ(slotWithKey(rig, 2, 67), -1);
}

}  // namespace
