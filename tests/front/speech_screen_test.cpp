// The speech screen on the virtual clock, and the button tables the three
// narrated screens name by number.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/screen_files.h"
#include "narrated_rig.h"
#include "platform/ticker.h"

namespace narratedtest {
namespace {

// Runs the real speech screen inside NarratedTest, which drives frames through onFrame and records
// each spoken line in spoken.
class SpeechScreen : public NarratedTest {
   protected:
    // Clears the recording, then types "n" on the first frame on which at least `lines` lines have
    // been spoken, and returns the speech screen's answer for that exit.
    int speak(int kind, size_t lines) {
        restartRecording();
        onFrame = [this, lines] {
            if (spoken.size() >= lines) type("n");
        };
        return f::speechScreen(kind);
    }
};

TEST_F(SpeechScreen, ElevenLinesAtMostThenOver) {
    g::g().mode = g::GameMode::ContinueCampaign;
    EXPECT_EQ(speak(3, 13), 2);
    ASSERT_EQ(spoken.size(), 13u);
    for (int i = 0; i <= 10; ++i) EXPECT_TRUE(saidAt(size_t(i), fx::speechLine(3, i))) << spoken[size_t(i)];
    EXPECT_TRUE(saidAt(11, fx::speechLine(3, 0))) << spoken[11];
    EXPECT_TRUE(saidAt(12, fx::speechLine(3, 1))) << spoken[12];
}

// times holds the virtual ticker's value on the frame each new line appears. Kind 1 has three
// lines, so the fourth line is s1-0 again.
TEST_F(SpeechScreen, ShortSpeechRepeatsOnceTheQueueDrains) {
    g::g().mode = g::GameMode::ContinueCampaign;
    std::vector<int> times;
    restartRecording();
    onFrame = [&] {
        if (times.size() < spoken.size()) times.push_back(mt::engine::ticker().now);
        if (spoken.size() >= 5) type("n");
    };
    EXPECT_EQ(f::speechScreen(1), 2);
    ASSERT_EQ(times.size(), 5u);
    const char* expected[] = {"s1-0", "s1-1", "s1-2", "s1-0", "s1-1"};
    for (size_t i = 0; i < 5; ++i) EXPECT_TRUE(saidAt(i, expected[i])) << spoken[i];
    // Consecutive lines are 2048 ticks apart. Only the gap at the wrap is doubled, to 4096.
    EXPECT_EQ(times[1] - times[0], 2048);
    EXPECT_EQ(times[2] - times[1], 2048);
    EXPECT_EQ(times[3] - times[2], 2 * 2048);  // one step of rest
    EXPECT_EQ(times[4] - times[3], 2048);
}

// For kinds 0 to 5, the checks start only from the third frame. "n" is typed only once a line has
// been spoken and the music sequence has started, so both are recorded before the screen is left.
TEST_F(SpeechScreen, PictureSpeakerAndMusicByKind) {
    g::g().mode = g::GameMode::ContinueCampaign;
    auto& snd = mt::engine::sound();
    for (int kind = 0; kind < 6; ++kind) {
        SCOPED_TRACE(kind);
        restartRecording();
        int musicFile = -1, sequence = -1;
        onFrame = [&] {
            if (frames < 3) return;
            musicFile = snd.musicFileNumber;
            if (snd.startedOnce) sequence = snd.sequence;
            // Each kind shows its own picture, numbered kind + 14: kind 0 shows picture 14, and
            // kind 5 shows picture 19.
            EXPECT_EQ(shown(0, 0), fx::picturePixel(kind + 14, 0, 0));
            if (!spoken.empty() && sequence >= 0) type("n");
        };
        EXPECT_EQ(f::speechScreen(kind), 2);
        ASSERT_FALSE(spoken.empty());
        EXPECT_TRUE(saidAt(0, fx::speechLine(kind, 0)));
        EXPECT_TRUE(saidAt(0, fx::dsTextOf(kind == 0 ? fx::kSpeechFirstSpeaker : fx::kSpeechOtherSpeaker)));
        EXPECT_EQ(musicFile, 13);
        EXPECT_EQ(sequence, fx::speechSequence(kind));
        EXPECT_EQ(snd.musicFileNumber, -1);  // unloaded on leaving
    }
}

TEST_F(SpeechScreen, CommandLineMissionShowsNothing) {
    g::g().mode = g::GameMode::CommandLineMission;
    auto& snd = mt::engine::sound();
    snd.musicFileNumber = 5;
    EXPECT_EQ(f::speechScreen(2), 1);
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(snd.musicFileNumber, 5);
    snd.musicFileNumber = -1;
    EXPECT_EQ(f::speechScreen(9), 1);  // no such speech
}

// Esc and "n" both answer 2, and Alt-X answers 0. In both campaign and practice modes, Enter also
// ends at 2.
TEST_F(SpeechScreen, KeysByMode) {
    struct Case {
        const char* name;
        g::GameMode mode;
        const char* key;
        int answer;
    } cases[] = {
        {"Esc", g::GameMode::ContinueCampaign, "Esc", 2},
        {"n", g::GameMode::ContinueCampaign, "n", 2},
        {"Alt-X", g::GameMode::ContinueCampaign, "AltX", 0},
        {"Enter goes on in a campaign", g::GameMode::NewCampaign, "Enter", 2},
        {"Enter presses the focused button in practice", g::GameMode::Practice, "Enter", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g::g().mode = c.mode;
        restartRecording();
        // Once: a held Enter would start the button's press again each frame.
        onFrame = [&] {
            if (frames == 3) type(c.key);
        };
        EXPECT_EQ(f::speechScreen(0), c.answer);
    }
}

// Buttons the screens name by number: a table with fewer stops the program
// naming it, instead of reaching past the list.
TEST_F(SpeechScreen, ShortButtonTablesStopTheProgram) {
    // segment locates the screen's button table in the synthetic executable, and endRecord is the
    // record at which the table is cut. message is the exact text the screen must stop with.
    struct Case {
        const char* name;
        uint16_t segment;
        int endRecord;  // the terminating record written here
        std::function<int()> screen;
        const char* message;
    } cases[] = {
        {"intel", fx::kIntelButtonSegment, 3, [] { return f::intelScreen(); }, "button table 51b7 missing from mt.exe"},
        {"bulletin", fx::kBullButtonSegment, 2, [] { return f::bullScreen(); }, "button table 51f1 missing from mt.exe"},
        {"speech", fx::kSpeechButtonSegment, 1, [] { return f::speechScreen(0); },
         "button table 520a missing from mt.exe"},
    };
    g::g().mode = g::GameMode::ContinueCampaign;
    campaignAt(1, 5, 12, 3, true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes a 16-bit zero at byte 16 × endRecord + 8 of the table's segment. That is byte 56
        // for intel, 40 for bulletin and 24 for speech.
        exe_.put16(c.segment, uint16_t(16 * c.endRecord + 8), 0);
        // Installs the edited image, so the screen reads the shortened table.
        installExe();
        EXPECT_EQ(screentest::fatalOf(c.screen), c.message);
    }
}

}  // namespace
}  // namespace narratedtest
