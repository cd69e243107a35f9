// The mission clock stands still while the player is away from the
// mission: behind a question answered no, and in the frozen map, where time
// compression, with nothing to compress, is refused, so the map's frames
// stay paced and its clock held.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "fixtures/save_files.h"
#include "mission/loop/loop_state.h"
#include "mission/loop/mission_run_rig.h"

namespace runtest {

namespace {

constexpr int kClockMission = fx::SyntheticGame::kQuietMission;
constexpr int kMapView = 1;
// The frame limit: 256 ticks a second, five ticks a frame.
constexpr double kPacedFramesPerSecond = 256.0 / 5;

// What one present of the mission showed of its clock.
struct ClockPresent {
    double seconds = 0;
    int32_t clock = 0;
    int32_t fullRepaint = 0;
    int view = 0;
    int compression = 0;
};

class MissionClock : public MissionRun {
   protected:
    // The mission played with `keys` until `until`, every present recorded;
    // the mission is unloaded afterwards, so a test may play again.
    void record(const std::string& keys, double until) {
        presents.clear();
        onPresent = [this] {
            const m::MissionState& s = *m::ms();
            presents.push_back(
                {fx::VirtualClock::seconds(), s.clock, m::loop::ls().fullRepaint, s.viewMode, s.timeCompression});
        };
        EXPECT_EQ(play(kClockMission, keys, until), -1) << out;
        finalClock = m::ms()->clock;
        finalCompression = m::ms()->timeCompression;
        ended = m::ms()->done || m::ms()->quit;
        m::unload();
        mt::engine::sound().shutdown();
    }

    std::vector<ClockPresent> presents;
    int32_t finalClock = 0;
    int finalCompression = 0;
    bool ended = false;
};

// Esc has ended the fly-in; the question then stays open ten seconds, 2560 ticks.
TEST_F(MissionClock, AQuestionAnsweredNoLeavesTheClockWhereItWas) {
    struct Case {
        const char* question;
        const char* key;
    };
    const Case cases[] = {
        {"end the mission", "Esc"},
        {"quit the game", "AltX"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.question);
        record(std::string("Esc@mission+0.5,") + c.key + "@mission+2,n@mission+12", 16.0);
        EXPECT_FALSE(ended);
        // The question's own present is the last before the ten seconds.
        const size_t k = presentBeforeWait(presents);
        ASSERT_GT(k, 0u);
        ASSERT_LT(k + 2, presents.size());
        EXPECT_GE(presents[k + 1].seconds - presents[k].seconds, 9.5);
        // Two frames of mission time passed, not the question's 2560 ticks.
        EXPECT_LT(presents[k + 2].clock - presents[k - 1].clock, 32);
        // The page under the question is redrawn whole, both pages of it.
        EXPECT_EQ(presents[k + 1].fullRepaint, 2);
    }
}

// The map entered two seconds in and left at eight, the second time with
// Alt+T pressed in it. Compressed frames cost 1 ms, as on a fast machine.
TEST_F(MissionClock, AltTInTheFrozenMapLeavesItsClockAndFrameRate) {
    std::array<int16_t, 8> words = fx::SyntheticGame::kDifficulty;
    words[7] = 0;
    game.files()["mt1.dfr"] = fx::difficultyFile(words);
    compressedPresentMs = 1;
    struct Run {
        int mapFrames = 0;
        double mapSeconds = 0;
        int32_t mapClock = 0;  // the highest clock shown in the map
        int32_t afterMap = 0;  // the first clock shown after it
        int32_t finalClock = 0;
        int compression = 0;  // the most any present showed
        int finalCompression = 0;
    };
    std::array<Run, 2> runs;
    for (int altT = 0; altT < 2; ++altT) {
        SCOPED_TRACE(altT ? "with Alt+T" : "the frozen map alone");
        record(std::string("Esc@mission+0.5,m@mission+2,") + (altT ? "AltT@mission+3," : "") + "m@mission+8", 14.0);
        Run& r = runs[size_t(altT)];
        double first = -1, last = -1;
        bool left = false;
        for (const ClockPresent& p : presents) {
            r.compression = std::max(r.compression, p.compression);
            if (p.view == kMapView) {
                if (first < 0) first = p.seconds;
                last = p.seconds;
                ++r.mapFrames;
                r.mapClock = std::max(r.mapClock, p.clock);
            } else if (first >= 0 && !left) {
                left = true;
                r.afterMap = p.clock;
            }
        }
        ASSERT_TRUE(left) << out;
        r.mapSeconds = last - first;
        r.finalClock = finalClock;
        r.finalCompression = finalCompression;
        ASSERT_GT(r.mapSeconds, 5.0);
        EXPECT_LE(r.mapFrames / r.mapSeconds, kPacedFramesPerSecond + 1);
    }
    const Run& alone = runs[0];
    const Run& withT = runs[1];
    EXPECT_NEAR(withT.mapFrames, alone.mapFrames, 2);
    EXPECT_NEAR(withT.mapClock, alone.mapClock, 16);
    EXPECT_NEAR(withT.afterMap, alone.afterMap, 16);
    EXPECT_NEAR(withT.finalClock, alone.finalClock, 16);
    EXPECT_EQ(withT.compression, 0);
    EXPECT_EQ(withT.finalCompression, 0);
    EXPECT_EQ(alone.compression, 0);
}

}  // namespace

}  // namespace runtest
