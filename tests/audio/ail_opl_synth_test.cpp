/*
 * Checks the two-operator synthesiser at register level. The Rig fixture drives it with MIDI-style
 * calls, and take() hands back the register writes logged so far, so each test drains its setup
 * writes first and then compares exact bank, register and value triples. The tests cover reset,
 * note on and off, which channels play, which timbres play, controllers, level scaling, how voices
 * map to banks and operators, and round-robin voice handout.
 */
#include "audio/ail_opl_synth.h"

#include <gtest/gtest.h>

#include "synth_rig.h"

using mt::audio::AilOplSynth;
using mt::audio::OplMode;
using synthtest::Rig;
using synthtest::Write;

namespace {

// Builds the expected write sequence of a reset: on OPL3, bank 1 registers 5 and 4 first, then
// registers 1 to 245 of each bank in ascending order; OPL2 writes only bank 0.
std::vector<Write> expectedResetImage(bool opl3) {
    auto value = [](int bank, int reg) {
        // Operator register ranges get fixed values (0x3F in the level group is full attenuation);
        // every register not matched below is written as zero.
        if (reg >= 0x20 && reg <= 0x35) return 0x01;
        if (reg >= 0x40 && reg <= 0x55) return 0x3F;
        if (reg >= 0x60 && reg <= 0x75) return 0xFF;
        if (reg >= 0x80 && reg <= 0x95) return 0x0F;
        if (bank == 0 && reg == 0x01) return 0x20;
        if (bank == 0 && reg == 0x04) return 0x60;
        if (bank == 0 && reg == 0xBD) return 0xC0;
        if (bank == 1 && reg == 0x05) return 0x01;
        return 0;
    };
    std::vector<Write> w;
    if (opl3) w = {{1, 0x05, 0x01}, {1, 0x04, 0x00}};
    for (int bank = 0; bank < (opl3 ? 2 : 1); ++bank)
        for (int reg = 1; reg <= 245; ++reg) w.push_back({bank, reg, value(bank, reg)});
    return w;
}

// Reset follows a sounding note, so it must also drop voices, cached timbres and channel state:
// volume 0 and program 255, meaning none.
TEST(AilOplSynth, ResetWritesThePowerOnImage) {
    for (OplMode mode : {OplMode::Opl3, OplMode::Opl2}) {
        Rig rig(mode);
        rig.ready(1);
        rig.on(1, 60);
        rig.take();
        rig.synth.reset();
        EXPECT_EQ(rig.take(), expectedResetImage(mode == OplMode::Opl3)) << int(mode);
        EXPECT_EQ(rig.synth.activeVoices(), 0);
        EXPECT_EQ(rig.synth.cachedBytes(), 0);
        EXPECT_EQ(rig.synth.findTimbre(0, 0), -1);
        EXPECT_EQ(rig.synth.channel(1).volume, 0);
        EXPECT_EQ(rig.synth.channel(1).program, 255);
    }
}

TEST(AilOplSynth, NoteOnWritesEveryGroupInOrderAndNoteOffKeysOff) {
    Rig rig(OplMode::Opl3);
    rig.ready(1);
    rig.take();
    rig.on(1, 60, 127);
    // The timbre from ready(1) on the first voice. 0xB2 plus the low two bits of 0x2E give
    // F-number 0x2B2 = 690; (0x2E >> 2) & 7 = 3 is the block and 0x20 the key-on bit.
    const std::vector<Write> on = {
        {0, 0x20, 0x21}, {0, 0x23, 0x21},                                    // modulation group
        {0, 0x40, 0x3F}, {0, 0x43, 0x00},                                    // levels
        {0, 0x60, 0xF0}, {0, 0x63, 0xF0}, {0, 0x80, 0x0F}, {0, 0x83, 0x0F},  // envelopes
        {0, 0xE3, 0x00}, {0, 0xE0, 0x00},                                    // waveforms, carrier first
        {0, 0xC0, 0x30},                                                     // feedback, both outputs
        {0, 0xA0, 0xB2}, {0, 0xB0, 0x2E},                                    // F-number 690, block 3, key on
    };
    EXPECT_EQ(rig.take(), on);
    EXPECT_EQ(rig.synth.activeVoices(), 1);
    rig.off(1, 60);
    // Note off rewrites only B0 with the key-on bit cleared: 0x2E & ~0x20 = 0x0E.
    EXPECT_EQ(rig.take(), (std::vector<Write>{{0, 0xB0, 0x0E}}));
    EXPECT_EQ(rig.synth.activeVoices(), 0);
    EXPECT_EQ(rig.synth.slot(0).status, 0);
}

TEST(AilOplSynth, VelocityZeroIsANoteOff) {
    Rig rig(OplMode::Opl3);
    rig.ready(3);
    rig.on(3, 64);
    rig.take();
    rig.on(3, 64, 0);
    // Clearing bit 0x20 of the last B0 value: a zero velocity gives the same single key-off write
    // as off().
    EXPECT_EQ(rig.take(), (std::vector<Write>{{0, 0xB0, rig.synth.slot(0).lastBlock & 0xDF}}));
    EXPECT_EQ(rig.synth.activeVoices(), 0);
}

// Every channel gets a timbre, yet channel 0 and channels 10 to 15 must write nothing.
TEST(AilOplSynth, OnlyChannelsOneToNinePlay) {
    Rig rig(OplMode::Opl3);
    for (int ch = 0; ch < 16; ++ch) rig.ready(ch);
    rig.take();
    for (int ch : {0, 10, 11, 15}) {
        rig.on(ch, 60);
        EXPECT_TRUE(rig.take().empty()) << ch;
    }
    EXPECT_EQ(rig.synth.activeVoices(), 0);
}

TEST(AilOplSynth, NotesWithoutAPlayableTimbreAreSilent) {
    Rig rig(OplMode::Opl3);
    rig.loud(1);
    rig.take();
    rig.on(1, 60);  // no program
    rig.install(0, 5, fx::rawTimbre(24, 0x11));
    rig.program(1, 0, 5);
    rig.on(1, 60);  // a four-operator-sized timbre
    rig.install(0, 6, {15, 0, 0, 0x21, 0, 0xF0, 0x0F, 0, 0, 0x21, 0, 0xF0, 0x0F, 0, 0});
    rig.program(1, 0, 6);
    rig.on(1, 60);  // 15 bytes: size field not 14
    // None of the three attempts writes a register or takes a slot.
    EXPECT_TRUE(rig.take().empty());
    for (int i = 0; i < rig.synth.slotCount(); ++i) EXPECT_EQ(rig.synth.slot(i).status, 0);
}

// Each case starts from a fresh note on channel 2 and expects exactly the listed writes.
// Controller 1 from 64 up sets bit 0x40 in both 0x20 registers. Pan (10) picks the C0 output bits:
// 0 to 27 give 0x20, 28 to 99 give 0x30, 100 to 127 give 0x10; on OPL2 pan rewrites the levels
// instead. Controllers 112, 114 and 5 write nothing to a sounding note.
TEST(AilOplSynth, ControllersRewriteOnlyTheirRegisterGroups) {
    const struct {
        OplMode mode;
        int controller, value;
        std::vector<Write> writes;
    } cases[] = {
        {OplMode::Opl3, 1, 64, {{0, 0x20, 0x61}, {0, 0x23, 0x61}}},
        {OplMode::Opl3, 1, 63, {{0, 0x20, 0x21}, {0, 0x23, 0x21}}},
        {OplMode::Opl3, 7, 0, {{0, 0x40, 0x3F}, {0, 0x43, 0x3F}}},
        {OplMode::Opl3, 11, 64, {{0, 0x40, 0x3F}, {0, 0x43, 0x3F - 31}}},  // composite 64: 63 * 64 / 127 = 31
        {OplMode::Opl3, 10, 0, {{0, 0xC0, 0x20}}},
        {OplMode::Opl3, 10, 27, {{0, 0xC0, 0x20}}},
        {OplMode::Opl3, 10, 28, {{0, 0xC0, 0x30}}},
        {OplMode::Opl3, 10, 99, {{0, 0xC0, 0x30}}},
        {OplMode::Opl3, 10, 100, {{0, 0xC0, 0x10}}},
        {OplMode::Opl3, 10, 127, {{0, 0xC0, 0x10}}},
        {OplMode::Opl2, 10, 0, {{0, 0x40, 0x3F}, {0, 0x43, 0x00}}},
        {OplMode::Opl3, 112, 127, {}},
        {OplMode::Opl3, 114, 3, {}},
        {OplMode::Opl3, 5, 100, {}},
    };
    for (const auto& c : cases) {
        Rig rig(c.mode);
        rig.ready(2);
        rig.on(2, 60);
        rig.take();
        rig.cc(2, c.controller, c.value);
        EXPECT_EQ(rig.take(), c.writes) << "controller " << c.controller << " = " << c.value;
    }
}

// An additive timbre scales the modulator the same way: level 0x20 is attenuation 32, loudness 31;
// at velocity level 106 that is 31 * 106 / 127 = 25, so attenuation 63 - 25 = 38.
TEST(AilOplSynth, LevelsFollowVolumeExpressionAndVelocity) {
    // Carrier level 63 scaled by the composite level; an additive timbre
    // scales the modulator too.
    const struct {
        int volume, expression, velocity;
        uint8_t connection;
        int mod, car;
    } cases[] = {
        {127, 127, 127, 0, 0x3F, 0x00},  // composite 127
        {127, 127, 64, 0, 0x3F, 0x0B},   // velocity level 106: 63 * 106 / 127 = 52
        {127, 127, 1, 0, 0x3F, 0x17},    // velocity level 82: composite 82, level 40
        {1, 127, 127, 0, 0x3F, 0x3F},    // volume x expression below 128: silent
        {127, 127, 64, 1, 0x3F, 0x0B},   // additive: silent modulator stays silent
    };
    for (const auto& c : cases) {
        Rig rig(OplMode::Opl3);
        fx::OplTimbre t;
        t.feedbackConnection = c.connection;
        // The FM connection keeps the modulator at 0x3F; the additive case gives it a level that
        // scaling can change.
        t.modulator.level = c.connection ? 0x20 : 0x3F;
        rig.install(0, 0, t.bytes());
        rig.program(1, 0, 0);
        rig.cc(1, 7, c.volume);
        rig.cc(1, 11, c.expression);
        rig.on(1, 60, c.velocity);
        auto log = rig.take();
        ASSERT_GE(log.size(), 4u);
        int mod = c.connection ? (63 - (31 * 106 / 127)) : c.mod;
        EXPECT_EQ(log[2], (Write{0, 0x40, mod})) << c.velocity << " " << int(c.connection);
        EXPECT_EQ(log[3], (Write{0, 0x43, c.car})) << c.velocity << " " << c.volume;
    }
}

// The top two bits of each level byte (key scale) pass through untouched while the low six carry
// the attenuation: carrier 0x40 | 0x10 at full loudness stays 0x50.
TEST(AilOplSynth, KeyScaleLevelBitsRideOnTheLevelRegisters) {
    Rig rig(OplMode::Opl2);
    fx::OplTimbre t;
    t.modulator.level = 0x80 | 0x3F;
    t.carrier.level = 0x40 | 0x10;
    rig.install(0, 0, t.bytes());
    rig.program(1, 0, 0);
    rig.loud(1);
    rig.take();
    rig.on(1, 60);
    auto log = rig.take();
    EXPECT_EQ(log[2], (Write{0, 0x40, 0xBF}));
    EXPECT_EQ(log[3], (Write{0, 0x43, 0x50}));
}

// Eighteen notes fill both banks: voice k lands in bank k / 9 on channel k % 9, and opOffset(k) is
// its modulator's operator offset, with the carrier at +3.
TEST(AilOplSynth, VoicesMapOntoBothBanksAndTheirOperators) {
    Rig rig(OplMode::Opl3);
    rig.ready(1);
    // Controller 112 at 127 protects the channel's voices.
    rig.cc(1, 112, 127);  // keep every note
    for (int k = 0; k < 18; ++k) {
        rig.take();
        rig.on(1, 40 + k);
        auto log = rig.take();
        ASSERT_EQ(log.size(), 13u) << k;
        const int bank = k / 9, c = k % 9, o = synthtest::opOffset(k);
        EXPECT_EQ(log[0], (Write{bank, 0x20 + o, 0x21})) << k;
        EXPECT_EQ(log[3], (Write{bank, 0x43 + o, 0x00})) << k;
        EXPECT_EQ(log[8].reg, 0xE3 + o) << k;
        EXPECT_EQ(log[10], (Write{bank, 0xC0 + c, 0x30})) << k;
        EXPECT_EQ(log[12].bank, bank) << k;
        EXPECT_EQ(log[12].reg, 0xB0 + c) << k;
    }
    EXPECT_EQ(rig.synth.activeVoices(), 18);
}

// Voices go out in turn, not lowest-free first.
TEST(AilOplSynth, VoicesAreHandedOutRoundRobin) {
    Rig rig(OplMode::Opl2);
    rig.ready(1);
    rig.on(1, 60);
    rig.off(1, 60);
    rig.on(1, 62);
    // After voice 0 is freed, the next note still takes voice 1.
    EXPECT_EQ(rig.voiceOf(0), 1);  // not the voice just freed
    for (int k = 0; k < 8; ++k) rig.on(1, 70 + k);
    EXPECT_EQ(rig.synth.activeVoices(), 9);
    // Nine voices sound on OPL2; the last of the sixteen slots holds no voice, shown as 255.
    EXPECT_EQ(rig.voiceOf(rig.synth.slotCount() - 1), 255);
    // Voice 0 came round last.
    int holder = -1;
    // The eight notes from key 70 take voices 2 to 8 and then wrap to voice 0, so key 77 holds
    // voice 0.
    for (int i = 0; i < rig.synth.slotCount(); ++i)
        if (rig.voiceOf(i) == 0) holder = i;
    ASSERT_GE(holder, 0);
    EXPECT_EQ(rig.synth.slot(holder).key, 77);
}

}  // namespace
