// The mission clock stands still while the player is away from the
// mission: behind a question answered no, and in the frozen map, which time
// compression, with nothing to compress, never reaches, so the map's frames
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

// Whatever the order of Alt+T and m, the frozen map is never shown
// compressed: its frames stay paced, its clock runs no faster than the
// Ticker's, and the mission goes on from the clock the map found. Alt+T in
// the map is refused; m under compression is not taken, as no field key is,
// so the field goes on compressed until Alt+T ends it; after that the map
// opens and the clock goes on from the compressed value. Compressed frames
// cost 1 ms, as on a fast machine.
TEST_F(MissionClock, TheFrozenMapIsNeverCompressed) {
    std::array<int16_t, 8> words = fx::SyntheticGame::kDifficulty;
    words[7] = 0;
    game.files()["mt1.dfr"] = fx::difficultyFile(words);
    compressedPresentMs = 1;
    struct Case {
        const char* name;
        const char* keys;
        double until;
        bool mapOpens;
    };
    const Case cases[] = {
        {"the frozen map alone", "Esc@mission+0.5,m@mission+2,m@mission+8", 14.0, true},
        {"Alt-T in the frozen map", "Esc@mission+0.5,m@mission+2,AltT@mission+3,m@mission+8", 14.0, true},
        {"Alt-T in the field, then m", "Esc@mission+0.5,AltT@mission+1.5,m@mission+2", 4.0, false},
        {"Alt-T twice in the field, then m",
         "Esc@mission+0.5,AltT@mission+1.5,AltT@mission+2,m@mission+2.5,m@mission+8", 14.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        record(c.keys, c.until);
        int mapFrames = 0;
        int compressedMapFrames = 0;
        double first = -1, last = -1;
        int32_t beforeMap = -1;  // the last clock shown before the map
        int32_t mapClock = 0;    // the highest clock shown in it
        int32_t afterMap = -1;   // the first clock shown after it
        int32_t endClock = 0;    // the last one
        double afterSeconds = 0, endSeconds = 0;
        int compressedAfter = 0;  // the most any present after it showed
        for (const ClockPresent& p : presents) {
            if (p.view == kMapView) {
                if (p.compression != 0) ++compressedMapFrames;
                if (first < 0) first = p.seconds;
                last = p.seconds;
                ++mapFrames;
                mapClock = std::max(mapClock, p.clock);
            } else if (first < 0) {
                beforeMap = p.clock;
            } else {
                if (afterMap < 0) {
                    afterMap = p.clock;
                    afterSeconds = p.seconds;
                }
                endClock = p.clock;
                endSeconds = p.seconds;
                compressedAfter = std::max(compressedAfter, p.compression);
            }
        }
        EXPECT_EQ(compressedMapFrames, 0);
        if (!c.mapOpens) {
            // m went by unseen: the field is still compressed at the end.
            EXPECT_EQ(mapFrames, 0);
            EXPECT_NE(finalCompression, 0);
            continue;
        }
        ASSERT_GE(afterMap, 0) << out;
        const double mapSeconds = last - first;
        ASSERT_GT(mapSeconds, 5.0);
        EXPECT_LE(mapFrames / mapSeconds, kPacedFramesPerSecond + 1);
        EXPECT_LE(mapClock - beforeMap, int32_t(mapSeconds * 256) + 32);
        EXPECT_GE(afterMap, beforeMap);
        EXPECT_LT(afterMap - beforeMap, 32);
        // After it the clock goes on at the Ticker's pace, uncompressed.
        EXPECT_NEAR(endClock - afterMap, (endSeconds - afterSeconds) * 256, 32);
        EXPECT_EQ(compressedAfter, 0);
        EXPECT_EQ(finalCompression, 0);
    }
}

}  // namespace

}  // namespace runtest
