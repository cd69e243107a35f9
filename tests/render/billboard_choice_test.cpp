// Which set and frame a soldier billboard shows, through renderView: by
// pose, sequence, gait, clock and transition, and for friendly soldiers.
#include <gtest/gtest.h>

#include <climits>

#include "fixtures/render_soldier.h"
#include "render/billboard.h"

namespace r = mt::render;

namespace {

// One table row: values written into the scene's mover, animation and mind, plus the set and frame
// expected. Zero defaults mean a standing soldier with a settled sequence and no step.
struct Pose {
    const char* what;
    uint8_t mode = 0, posture = 0, flags = 0;
    int16_t gait = 0, seq = 0, target = 0;
    int32_t clock = 0;
    bool friendly = false;
    const char* set = "";  // "" : nothing is drawn
    int frame = 0;
    // The step fields only matter while a sequence change runs. Left at 0, they leave the offset
    // check with nothing to compare against.
    int32_t stepStart = 0;
    int16_t stepLength = 0;
};

// A running sequence change: O = clock - step start, below the step length.
Pose change(const char* what, int16_t seq, int32_t offset, const char* set, int frame, bool friendly = false) {
    // Offset 70 gives clock 1070 against a step from 1000 of length 800, so 70 is below 800 and
    // the change from seq toward target 0 is still running.
    return {.what = what,
            .seq = seq,
            .target = 0,
            .clock = 1000 + offset,
            .friendly = friendly,
            .set = set,
            .frame = frame,
            .stepStart = 1000,
            .stepLength = 800};
}

class BillboardChoice : public testing::Test {
   protected:
    fx::SoldierScene s;

    // Each call resets mover and animation to value-initialised state, so no field from the
    // previous pose carries over. The heading divided by 8 lands in firing degrees, the ratio that
    // pairs heading 1440 with 180 elsewhere.
    fx::SpriteName shown(const Pose& p) {
        s.mover = {};
        s.mover.firingHeading = int16_t(fx::headingFacingOrigin(0, 96) / 8);
        s.mover.moveMode = p.mode;
        s.mover.posture = p.posture;
        s.mover.flags = p.flags;
        s.anim = {};
        s.anim.gait = p.gait;
        s.anim.sequence = p.seq;
        s.anim.targetSequence = p.target;
        s.anim.clock = p.clock;
        s.anim.stepStart = p.stepStart;
        s.anim.stepLength = p.stepLength;
        // Friendliness reaches the scene only through the captive byte.
        s.mind.captive = p.friendly ? 1 : 0;
        // A render error is reported here, but the body sprite is still returned, so the set and
        // frame checks also run.
        EXPECT_EQ(s.frame(), 0);
        return s.bodyShown();
    }
    void check(const Pose& p) {
        SCOPED_TRACE(p.what);
        const fx::SpriteName n = shown(p);
        EXPECT_EQ(n.set, p.set);
        // An empty set means nothing was drawn, so there is no frame to compare.
        if (*p.set) {
            EXPECT_EQ(n.frame, p.frame);
        }
    }
};

// Walking at clock 0 gives frame 0 and at 1535 gives frame 7. Running gives frame 5 at 255 and
// wraps to frame 0 at 256. Backing off and creeping back count frames from the other end.
TEST_F(BillboardChoice, SettledByMovementGaitAndClock) {
    const Pose poses[] = {
        {.what = "standing", .set = "u"},
        {.what = "crouched", .seq = 1, .set = "c"},
        {.what = "prone", .seq = 2, .set = "p"},
        {.what = "dead", .seq = 3, .set = "pi"},
        {.what = "another sequence, settled", .seq = 9, .target = 9, .set = "u"},
        {.what = "walking", .mode = 1, .clock = 0, .set = "us", .frame = 0},
        {.what = "walking late in the cycle", .mode = 1, .clock = 767 + 768, .set = "us", .frame = 7},
        {.what = "backing off", .mode = 3, .clock = 0, .set = "us", .frame = 7},
        {.what = "wading deep",
         .mode = 1,
         .flags = mt::game::kMoverDeepWater | mt::game::kMoverWet,
         .clock = 100,
         .set = "uw",
         .frame = 1},
        {.what = "creeping", .mode = 1, .gait = 1, .clock = 130, .set = "cs", .frame = 1},
        {.what = "creeping back", .mode = 3, .gait = 1, .clock = 130, .set = "cs", .frame = 4},
        {.what = "crawling", .mode = 1, .gait = 2, .clock = 200, .set = "ps", .frame = 1},
        {.what = "crawling back", .mode = 3, .gait = 2, .clock = 200, .set = "ps", .frame = 2},
        {.what = "running", .mode = 2, .clock = 255, .set = "uq", .frame = 5},
        {.what = "running, next cycle", .mode = 2, .clock = 256, .set = "uq", .frame = 0},
        {.what = "running crouched", .mode = 2, .posture = 1, .gait = 1, .clock = 300, .set = "cs", .frame = 2},
        {.what = "a negative clock shows nothing", .mode = 1, .clock = -100, .set = ""},
    };
    for (const Pose& p : poses) check(p);
}

// Friendly soldiers keep the dead set "pi". Creeping and running share "ds", and crawling uses
// "dp".
TEST_F(BillboardChoice, FriendlySoldiersUseTheirOwnSets) {
    const Pose poses[] = {
        {.what = "standing", .friendly = true, .set = "d"},
        // The original asked for frame 1 of the one-frame set and drew nothing.
        {.what = "crouched", .seq = 1, .friendly = true, .set = "d", .frame = 0},
        {.what = "prone", .seq = 2, .friendly = true, .set = "dp"},
        {.what = "dead", .seq = 3, .friendly = true, .set = "pi"},
        {.what = "walking", .mode = 1, .clock = 300, .friendly = true, .set = "ds", .frame = 3},
        {.what = "wading deep",
         .mode = 1,
         .flags = mt::game::kMoverDeepWater,
         .clock = 100,
         .friendly = true,
         .set = "ds",
         .frame = 1},
        {.what = "creeping", .mode = 1, .gait = 1, .clock = 700, .friendly = true, .set = "ds", .frame = 1},
        {.what = "crawling", .mode = 1, .gait = 2, .clock = 600, .friendly = true, .set = "dp", .frame = 1},
        {.what = "running", .mode = 2, .clock = 200, .friendly = true, .set = "ds", .frame = 0},
        change("changing sequence: settled frames", 4, 70, "d", 0, true),
    };
    for (const Pose& p : poses) check(p);

    // Without the marker callback nobody is friendly.
    r::setFriendlyMarker(nullptr);
    // With the marker cleared, the captive byte alone no longer changes the set, so the standing
    // set "u" comes back.
    check({.what = "no marker callback", .friendly = true, .set = "u"});
}

// Clock 1800 makes the offset equal the step length of 800, which ends the change and shows
// settled "u". Equal seq and target mean no change. The last row wraps INT32_MIN + 60 minus
// INT32_MAX - 9 to 70, the same offset as "kneel".
TEST_F(BillboardChoice, SequenceChanges) {
    const Pose poses[] = {
        change("kneel", 4, 70, "uc", 1),
        change("rise", 5, 70, "uc", 0),
        change("rise, early", 5, 10, "uc", 1),
        change("lie down", 6, 130, "up", 1),
        change("crouch to prone", 7, 64, "cp", 1),
        change("prone to crouch", 8, 64, "cp", 0),
        change("fall", 9, 300, "uf", 1),
        change("aim", 11, 300, "ua", 0),
        change("fire standing", 12, 128, "ua", 1),
        change("crouched fall", 13, 0, "cf", 0),
        change("crouched aim", 14, 0, "ca", 0),
        change("crouched fire", 15, 128, "ca", 1),
        change("crouched roll", 16, 300, "cr", 1),
        change("crouched roll, third step", 16, 600, "cr", 0),
        change("crouched walk", 17, 280, "cw", 1),
        change("prone aim", 18, 0, "pa", 0),
        change("prone fire", 19, 200, "pa", 1),
        change("a sequence without frames", 10, 50, "", 0),
        {.what = "step over", .seq = 4, .target = 0, .clock = 1800, .set = "u", .stepStart = 1000, .stepLength = 800},
        {.what = "same sequence",
         .seq = 4,
         .target = 4,
         .clock = 1070,
         .set = "u",
         .stepStart = 1000,
         .stepLength = 800},
        // The clock difference wraps in 32 bits.
        {.what = "across the clock's wrap",
         .seq = 4,
         .clock = INT32_MIN + 60,
         .set = "uc",
         .frame = 1,
         .stepStart = INT32_MAX - 9,
         .stepLength = 800},
    };
    for (const Pose& p : poses) check(p);
}

// Static state shared by every test in this program, so the test resets calls itself. update moves
// the unit's clock forward before returning its fixed answer.
struct AnimProbe {
    static inline int calls = 0;
    static inline int result = 0;
    static inline int32_t advance = 0;
    static int update(mt::game::Unit* u) {
        ++calls;
        u->anim->clock += advance;
        return result;
    }
};

// With the animation callback the transition runs while it answers
// nonzero, whatever the sequences say; the offset is read after it advanced.
TEST_F(BillboardChoice, TheAnimationCallbackDecides) {
    r::setAnimUpdate(&AnimProbe::update);
    AnimProbe::calls = 0;
    AnimProbe::result = 1;
    AnimProbe::advance = 64;
    // The callback adds 64 to offset 66, making 130. That gives the "lie down" answer "up" 1 while
    // the callback keeps answering nonzero.
    check(change("same sequences, callback running", 6, 66, "up", 1));
    EXPECT_EQ(AnimProbe::calls, 1);
    Pose same = change("equal sequences", 6, 66, "up", 1);
    // Equal sequences would normally settle, but the callback's nonzero answer keeps the
    // transition running.
    same.target = 6;
    check(same);

    // Answering 0 ends the change although sequence 4 still differs from target 0, so the settled
    // "u" frame 0 is shown.
    AnimProbe::result = 0;
    AnimProbe::advance = 0;
    check(change("sequences differ, callback done", 4, 70, "u", 0));
    // One call per check: two above and this one.
    EXPECT_EQ(AnimProbe::calls, 3);
}

}  // namespace
