// Percussion, the sustain pedal, channel resets and pitch.
#include <gtest/gtest.h>

#include <cmath>

#include "synth_rig.h"

using mt::audio::OplMode;
using synthtest::Rig;
using synthtest::Write;

namespace {

// Frequency in Hz of the last A0/B0 pair written for chip channel c.
double soundingFrequency(const std::vector<Write>& log, int c = 0) {
    int a = -1, b = -1;
    for (const Write& w : log) {
        if (w.reg == 0xA0 + c) a = w.value;
        if (w.reg == 0xB0 + c) b = w.value;
    }
    if (a < 0 || b < 0) return 0;
    const int fnum = a | ((b & 3) << 8), block = (b >> 2) & 7;
    return fnum * 49716.0 / double(1 << (20 - block));
}

double midiFrequency(double note) { return 261.63 * std::pow(2.0, (note - 60) / 12.0); }

TEST(AilOplNotes, PercussionPlaysTheTimbreOfItsKeyAtTheTimbresNote) {
    Rig rig(OplMode::Opl3);
    rig.install(127, 36, fx::OplTimbre{72}.bytes());  // byte 2: the note to play
    rig.program(9, 0, 5);                             // the channel's program does not matter
    rig.loud(9);
    rig.take();
    rig.on(9, 36);
    auto log = rig.take();
    ASSERT_EQ(log.size(), 13u);
    EXPECT_NEAR(soundingFrequency(log), midiFrequency(72), midiFrequency(72) * 0.002);
    rig.on(9, 38);  // no timbre (127, 38)
    EXPECT_TRUE(rig.take().empty());
    rig.off(9, 36);
    EXPECT_EQ(rig.take().size(), 1u);
    EXPECT_EQ(rig.synth.activeVoices(), 0);
}

TEST(AilOplNotes, SustainPedalHoldsNotesUntilReleased) {
    Rig rig(OplMode::Opl3);
    rig.ready(1);
    rig.cc(1, 64, 64);
    rig.on(1, 60);
    rig.on(1, 67);
    rig.take();
    rig.off(1, 60);
    rig.off(1, 67);
    EXPECT_TRUE(rig.take().empty());
    EXPECT_EQ(rig.synth.activeVoices(), 2);
    EXPECT_TRUE(rig.synth.slot(0).sustained);
    rig.cc(1, 64, 63);
    auto log = rig.take();
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(rig.synth.activeVoices(), 0);
}

TEST(AilOplNotes, SustainedPercussionIsReleasedByThePedal) {
    // The drum sounds another note than its key; the pedal must still find it.
    Rig rig(OplMode::Opl3);
    rig.install(127, 36, fx::OplTimbre{72}.bytes());
    rig.loud(9);
    rig.cc(9, 64, 127);
    rig.on(9, 36);
    rig.off(9, 36);
    EXPECT_EQ(rig.synth.activeVoices(), 1);
    rig.cc(9, 64, 0);
    EXPECT_EQ(rig.synth.activeVoices(), 0);
    rig.cc(9, 64, 127);
    rig.on(9, 36);
    rig.cc(9, 123, 0);  // all notes off with the pedal down: only marked
    EXPECT_EQ(rig.synth.activeVoices(), 1);
    rig.cc(9, 121, 0);  // reset controllers lifts the pedal
    EXPECT_EQ(rig.synth.activeVoices(), 0);
}

TEST(AilOplNotes, AllNotesOffReleasesTheChannelOnly) {
    Rig rig(OplMode::Opl3);
    rig.ready(1);
    rig.ready(2);
    rig.on(1, 60);
    rig.on(1, 62);
    rig.on(2, 64);
    rig.cc(1, 123, 0);
    EXPECT_EQ(rig.synth.activeVoices(), 1);
    EXPECT_EQ(rig.synth.channel(1).voices, 0);
    EXPECT_EQ(rig.synth.channel(2).voices, 1);
}

TEST(AilOplNotes, ResetControllersRestoresBendExpressionAndModulation) {
    Rig rig(OplMode::Opl3);
    rig.ready(1);
    rig.send(0xE1, 0, 0);
    rig.cc(1, 1, 127);
    rig.cc(1, 11, 10);
    rig.on(1, 60);
    rig.take();
    rig.cc(1, 121, 0);
    const std::vector<Write> expected = {{0, 0x20, 0x21}, {0, 0x23, 0x21}, {0, 0x40, 0x3F},
                                         {0, 0x43, 0x00}, {0, 0xA0, 0xB2}, {0, 0xB0, 0x2E}};
    EXPECT_EQ(rig.take(), expected);
}

TEST(AilOplNotes, PitchFollowsNoteTransposeAndBend) {
    const struct {
        int note;
        int8_t transpose;
        int bendLow, bendHigh;
        double expectedNote;
    } cases[] = {
        {60, 0, 0, 64, 60},
        {69, 0, 0, 64, 69},
        {60, -12, 0, 64, 48},
        {60, 7, 0, 64, 67},
        {60, 0, 127, 127, 60 + 191 / 16.0},  // the highest bend: 191 sixteenths up
        {60, 0, 0, 0, 48},                   // the lowest: an octave down
        {60, 0, 0, 96, 66},
        {12, 0, 0, 64, 12},  // octave 0: block 0 with half the F-number
        {107, 0, 0, 64, 107},
        {5, 0, 0, 64, 17},    // below the range: raised by octaves
        {120, 0, 0, 64, 96},  // above it: lowered by octaves
    };
    for (const auto& c : cases) {
        Rig rig(OplMode::Opl3);
        fx::OplTimbre t;
        t.transpose = c.transpose;
        rig.install(0, 0, t.bytes());
        rig.program(1, 0, 0);
        rig.loud(1);
        rig.send(0xE1, c.bendLow, c.bendHigh);
        rig.on(1, c.note);
        const double want = midiFrequency(c.expectedNote);
        EXPECT_NEAR(soundingFrequency(rig.take()), want, want * 0.003) << c.note << " " << int(c.transpose);
    }
}

TEST(AilOplNotes, MiddleCIsFNumber690AtBlock3AndBendMovesOnlyThePitch) {
    Rig rig(OplMode::Opl3);
    rig.ready(1);
    rig.take();
    rig.on(1, 60);
    auto log = rig.take();
    EXPECT_EQ(log[11], (Write{0, 0xA0, 690 & 0xFF}));
    EXPECT_EQ(log[12], (Write{0, 0xB0, 0x20 | (3 << 2) | (690 >> 8)}));
    rig.send(0xE1, 0, 64);  // centre: same registers again
    EXPECT_EQ(rig.take(), (std::vector<Write>{log[11], log[12]}));
    rig.send(0xE1, 127, 127);
    log = rig.take();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].reg, 0xA0);
    EXPECT_EQ(log[1].reg, 0xB0);
}

}  // namespace
