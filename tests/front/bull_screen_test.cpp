// The bulletin screen on the virtual clock: the talk's lines and speakers,
// each visit's chatter line, the figure group and the scene.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front/bull_state.h"
#include "narrated_rig.h"
#include "platform/ticker.h"

namespace narratedtest {
namespace {

// Member numbers for the talk: the expected speaker names are "Last" plus these numbers (Last7,
// Last9), and the chatter file and its lines (chat7-…) are keyed by the second member's number.
constexpr int kBullLeader = 12, kBullSecond = 7, kBullThird = 9;

class BullScreen : public NarratedTest {
   protected:
    // The talk driven by Space every third frame until `lines` messages.
    int talk(size_t lines) {
        restartRecording();
        // Space only once the last line was seen: two lines in one frame
        // would show only the second.
        size_t seen = 0;
        // `seen` is captured by value into a mutable lambda, so each talk() call starts from zero
        // while the count survives from frame to frame. Once `lines` messages exist, "n" is typed
        // on every frame until the screen leaves, which answers 2.
        onFrame = [this, lines, seen]() mutable {
            if (spoken.size() >= lines) {
                type("n");
            } else if (spoken.size() > seen) {
                seen = spoken.size();
                type("Space");
            }
        };
        return f::bullScreen();
    }
    void withChatter(const std::vector<uint8_t>& file) {
        // Setting `extraFiles` alone is not enough: reinstallArchive() rebuilds the archive so the
        // screen can find the chatter file.
        extraFiles = [file](fx::KrlibWriter& lib) { lib.add(fx::chatterFileName(kBullSecond), file); };
        reinstallArchive();
    }
};

TEST_F(BullScreen, TalkStepsAndSpeakers) {
    g::g().mode = g::GameMode::ContinueCampaign;
    campaignAt(1, 5, kBullLeader, 4, true, kBullSecond, kBullThird);
    withChatter(fx::chatterFile(fx::chatterLines(kBullSecond, 7)));
    // talk(8) stops after eight lines, and only the first seven are compared below.
    EXPECT_EQ(talk(8), 2);
    const std::string second = "Last" + std::to_string(kBullSecond), third = "Last" + std::to_string(kBullThird);
    struct Said {
        const char* line;
        std::string speaker;
    } expected[] = {
        {"n25-9", third},  {"n25-11", third},  {"n25-12", second},  {"n25-13", third},
        {"[9640]", std::string(fx::kBullVoiceSpeaker)}, {"chat7-0", second}, {"n25-9", third},
    };
    ASSERT_GE(spoken.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_TRUE(saidAt(i, expected[i].line)) << i << ": " << spoken[i];
        EXPECT_TRUE(saidAt(i, expected[i].speaker)) << i << ": " << spoken[i];
    }
}

TEST_F(BullScreen, WithoutThirdMemberTheSpeakerIsEmpty) {
    g::g().mode = g::GameMode::ContinueCampaign;
    // A third member of -1 leaves the first line with no speaker name, so no "Last" appears in it.
    campaignAt(1, 5, kBullLeader, 4, true, kBullSecond, -1);
    EXPECT_EQ(talk(1), 2);
    ASSERT_FALSE(spoken.empty());
    EXPECT_TRUE(saidAt(0, "n25-9"));
    EXPECT_EQ(spoken[0].find("Last"), std::string::npos) << spoken[0];
}

TEST_F(BullScreen, ChatterLinePerVisit) {
    struct Case {
        const char* name;
        std::vector<uint8_t> file;  // empty: no file
        std::vector<const char*> perVisit;
    } cases[] = {
        {"seven lines: the visit's line", fx::chatterFile(fx::chatterLines(kBullSecond, 7)),
         {"chat7-0", "chat7-1", "chat7-2"}},
        {"two lines: the visit's line modulo two", fx::chatterFile(fx::chatterLines(kBullSecond, 2)),
         {"chat7-0", "chat7-1", "chat7-0"}},
        {"no file: text line 15", {}, {"n25-15", "n25-15"}},
        {"50 bytes, no whole line: text line 15", fx::chatterFile({}, 50), {"n25-15", "n25-15"}},
    };
    g::g().mode = g::GameMode::ContinueCampaign;
    campaignAt(1, 5, kBullLeader, 4, true, kBullSecond, kBullThird);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting per case restarts the visit count, so each case's first talk is visit 0.
        f::bullReset();
        if (c.file.empty()) {
            // Clearing `extraFiles` and rebuilding drops the chatter file left by the previous
            // case.
            extraFiles = nullptr;
            reinstallArchive();
        } else {
            withChatter(c.file);
        }
        for (const char* line : c.perVisit) {
            EXPECT_EQ(talk(6), 2);
            ASSERT_EQ(spoken.size(), 6u);
            EXPECT_TRUE(saidAt(5, line)) << spoken[5];
        }
    }
}

TEST_F(BullScreen, FourMissionsShowGroupOneSixtyHigher) {
    g::g().mode = g::GameMode::ContinueCampaign;
    campaignAt(1, 5, kBullLeader, 4, true, kBullSecond, kBullThird);
    int checked = 0, lastStep = -1, lastChange = 0;
    onFrame = [&] {
        const f::BullState& s = f::bullState();
        // Checks start from the fifth frame.
        if (frames < 4) return;
        EXPECT_EQ(s.variant, 1);
        EXPECT_EQ(s.scrollY, -60);
        // Odd figures show frame n + 4 and even figures show frame n. For example, animStep 7
        // gives 7 % 12 % 2 = 1, so figure 1 uses frame 5 and figure 2 uses frame 1. The group
        // passed to bullColour is i >> 1, so figures 1..4 use groups 0, 1, 1, 2. The screen
        // offsets are 40 in x and scrollY (-60) in y.
        const int n = s.animStep % 12 % 2;
        for (int i = 1; i <= 4; ++i) {
            const int frame = i % 2 == 1 ? n + 4 : n;
            EXPECT_EQ(shown(40 + fx::bullFigureX(i) + 1, fx::bullFigureY(i) - 60 + 1), fx::bullColour(i >> 1, frame))
                << "figure " << i;
        }
        // Figure 0 belongs to group 0 only.
        EXPECT_EQ(shown(40 + fx::bullFigureX(0) + 1, fx::bullFigureY(0) - 60 + 1), fx::kBullTopColour);
        // The first background frame, cut at its own width; the second below it.
        EXPECT_EQ(shown(100, 100), fx::kBullTopColour);
        EXPECT_EQ(shown(fx::kBullTopW + 5, 100), 0);
        EXPECT_EQ(shown(100, 150), fx::kBullBottomColour);
        EXPECT_EQ(shown(100, 180), 0);  // the subtitle strip
        // The figures step every 128 ticks.
        const int now = mt::engine::ticker().now;
        if (lastStep >= 0 && s.animStep != lastStep) {
            EXPECT_EQ(s.animStep, lastStep + 1);
            // The first steps are not timed: only steps seen after ten checked frames must be
            // exactly 128 ticks apart.
            if (checked > 10) {
                EXPECT_EQ(now - lastChange, 128);
            }
            lastChange = now;
        }
        lastStep = s.animStep;
        if (++checked == 40) type("n");
    };
    EXPECT_EQ(f::bullScreen(), 2);
    // One more frame is checked after "n" is typed, so 40 becomes 41.
    EXPECT_EQ(checked, 41);
    EXPECT_GE(lastStep, 4);
}

TEST_F(BullScreen, MissingFirstBackgroundFrameNarrowsNothing) {
    g::g().mode = g::GameMode::ContinueCampaign;
    campaignAt(1, 5, kBullLeader, 4, true, kBullSecond, kBullThird);
    // The archive is rebuilt with the narrated files minus the first background frame. The
    // expected result is a black top and a bottom frame that still reaches past the top frame's
    // width.
    installArchive([this](fx::KrlibWriter& lib) {
        addNarratedFiles(lib);
        lib.remove(fx::spriteFrameName(fx::kBullSet, 1, 2));
    });
    bool seen = false;
    onFrame = [&] {
        if (frames < 4) return;
        EXPECT_EQ(shown(100, 100), 0);
        EXPECT_EQ(shown(fx::kBullTopW + 30, 150), fx::kBullBottomColour);
        seen = true;
        type("Esc");
    };
    EXPECT_EQ(f::bullScreen(), 1);
    EXPECT_TRUE(seen);
}

TEST_F(BullScreen, KeysLeaveWithTheirAnswers) {
    struct Case {
        const char* key;
        int answer;
    } cases[] = {{"Esc", 1}, {"n", 2}, {"Enter", 2}, {"AltX", 0}};
    g::g().mode = g::GameMode::ContinueCampaign;
    campaignAt(1, 5, kBullLeader, 0, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        restartRecording();
        // The key is typed on every frame, so the screen leaves on its first frame that reads
        // input, and no message may be left behind.
        onFrame = [&] { type(c.key); };
        EXPECT_EQ(f::bullScreen(), c.answer);
        EXPECT_EQ(f::msg::count(), 0);
    }
}

}  // namespace
}  // namespace narratedtest
