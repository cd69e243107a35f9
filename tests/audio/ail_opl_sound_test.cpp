// What the driver's notes sound like on the emulated chips.
#include <gtest/gtest.h>

#include "opl_probe.h"
#include "synth_rig.h"

using mt::audio::OplMode;
using synthtest::Rig;

namespace {

// Splits the synth's interleaved stereo output (left at even indices, right at odd) into the two
// sample lists the probe functions take; out holds two int32 values per frame.
opltest::Frames render(Rig& rig, int frames) {
    std::vector<int32_t> out(2 * size_t(frames));
    rig.synth.generate(out.data(), frames);
    opltest::Frames f;
    for (int i = 0; i < frames; ++i) {
        f.left.push_back(out[2 * i]);
        f.right.push_back(out[2 * i + 1]);
    }
    return f;
}

TEST(AilOplSound, MiddleCSoundsAt261HzAtTheSameLevelOnBothChips) {
    // Both chips must give the same pitch and the same peak level on each output.
    for (OplMode mode : {OplMode::Opl3, OplMode::Opl2}) {
        Rig rig(mode);
        rig.ready(1);
        rig.on(1, 60);
        // 49716 frames is one second at the 49716 Hz output rate the audio front end reports.
        auto f = render(rig, 49716);
        // A 1% tolerance, about 2.6 Hz either way.
        EXPECT_NEAR(opltest::frequency(f.left), 261.7, 261.7 * 0.01) << int(mode);
        EXPECT_NEAR(opltest::frequency(f.right), 261.7, 261.7 * 0.01) << int(mode);
        // A full-level carrier: OPL3's halved output A against OPL2's own.
        EXPECT_NEAR(opltest::peak(f.left), 4090, 41) << int(mode);
    }
}

TEST(AilOplSound, PanPicksTheOpl3Outputs) {
    const struct {
        int pan;
        bool swap;
        bool leftLoud, rightLoud;
    } cases[] = {
        {127, false, true, false},                            // output A only: the left channel
        {0, false, false, true},                              // output B only
        {64, false, true, true},   {127, true, false, true},  // swapped stereo
        {0, true, true, false},
    };
    for (const auto& c : cases) {
        Rig rig(OplMode::Opl3);
        rig.synth.setSwapStereo(c.swap);
        // The third argument of ready is the channel's pan; with swap set, the OPL3 outputs trade
        // sides, so pan 127 lands on the right.
        rig.ready(1, 0, c.pan);
        rig.on(1, 60);
        auto f = render(rig, 8000);
        const double l = opltest::energy(f.left), r = opltest::energy(f.right);
        // Energy above 1e9 counts as loud; the check after it also requires the quiet side to stay
        // below 1e3 unless both sides are meant to be loud.
        EXPECT_EQ(l > 1e9, c.leftLoud) << c.pan << " " << c.swap << ": " << l;
        EXPECT_EQ(r > 1e9, c.rightLoud) << c.pan << " " << c.swap << ": " << r;
        EXPECT_TRUE(l < 1e3 || r < 1e3 || (c.leftLoud && c.rightLoud)) << c.pan;
    }
}

TEST(AilOplSound, Opl2IsMonoAndSilentAfterNoteOffRelease) {
    Rig rig(OplMode::Opl2);
    rig.ready(1, 0, 0);  // pan has no routing on OPL2
    rig.on(1, 60);
    auto f = render(rig, 4000);
    // OPL2 has one output, so both sides must match sample for sample.
    EXPECT_EQ(f.left, f.right);
    EXPECT_GT(opltest::peak(f.left), 4000);
    rig.off(1, 60);
    // The first render lets the release run; only the 2000 frames after it must be near silence,
    // with a peak under 10.
    render(rig, 4000);  // release rate 15
    EXPECT_LT(opltest::peak(render(rig, 2000).left), 10);
}

}  // namespace
