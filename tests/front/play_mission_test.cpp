// A mission played in process through the game entry's --play-mission, on
// the synthetic Game folder and one virtual clock: every present is watched
// (the page shown, the loop's repaint and present counts), the key script
// runs on the same clock as the mission, and the test ends the run where it
// wants by throwing as a closed window would.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "campaign/game_state.h"
#include "campaign/save_dir.h"
#include "campaign/ui/key_card.h"
#include "fixtures/exe_builder.h"
#include "fixtures/save_files.h"
#include "fixtures/sdl_events.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "fixtures/virtual_clock.h"
#include "front/game.h"
#include "mission/loop/loop.h"
#include "mission/loop/loop_state.h"
#include "mission/loop/mission_run_rig.h"
#include "mission/world/state.h"
#include "platform/base/error.h"
#include "platform/base/settings.h"
#include "platform/files/gamefs.h"
#include "platform/files/krlib.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/video_memory.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/system.h"
#include "platform/ticker.h"
#include "render/model_store.h"
#include "render/world.h"

namespace {

namespace m = mt::game::mission;

// What one present of the mission showed.
struct PlayPresent {
    double seconds = 0;
    bool black = false;
    int32_t fullRepaint = 0;
    int32_t clock = 0;
    int viewMode = 0;
    int32_t shotStamp = 0;
    int second = 0;  // of the time of day, which the animation step keeps
};

class PlayMissionInProcess : public runtest::InProcessRun {
   protected:
    // --play-mission of the folder's quiet mission with `keys`; `until`
    // (virtual seconds) ends the run (of the clock, whose first three
    // seconds go before the mission) when the mission has not ended by
    // then. The exit code, -1 when ended.
    int play(const std::string& keys, double until) {
        useGameFolder();
        fx::VirtualClock clock;
        auto step = [this, until](double s) {
            if (onSleep) onSleep(s);
            if (s >= until) throw mt::QuitRequested{};
        };
        // Compressed frames never wait: each present of one costs 20 ms.
        mt::videoMemory().presentHook = [this, step](bool) {
            watchPresent();
            if (!mt::sys().video.manualPresent || m::ms()->timeCompression == 0) return;
            fx::VirtualClock::advanceMs(20);
            step(fx::VirtualClock::seconds());
        };
        clock.onSleep = step;
        std::vector<std::string> args{"mt", "--play-mission", std::to_string(fx::SyntheticGame::kQuietMission + 1)};
        if (!keys.empty()) args.insert(args.end(), {"--keys", keys});
        return captured([&] { return mt::game::run(args); });
    }

    // The presents while the mission loop ran (the manual-present flag set).
    void watchPresent() {
        const mt::Gfx& g = mt::gfx();
        const mt::Bitmap& shown = g.pages[g.displayPage];
        if (!mt::sys().video.manualPresent) {
            // The last page the front end showed before the mission's first frame.
            if (presents.empty()) {
                beforeMission.assign(size_t(mt::Gfx::kPageW) * mt::Gfx::kPageH, 0);
                for (int y = 0; y < mt::Gfx::kPageH; ++y)
                    std::copy(shown.row(y), shown.row(y) + mt::Gfx::kPageW,
                              beforeMission.begin() + ptrdiff_t(y) * mt::Gfx::kPageW);
            }
            return;
        }
        PlayPresent p;
        p.seconds = fx::VirtualClock::seconds();
        p.black = true;
        for (int y = 0; y < mt::Gfx::kPageH && p.black; ++y)
            p.black = std::all_of(shown.row(y), shown.row(y) + mt::Gfx::kPageW, [](uint8_t c) { return c == 0; });
        p.fullRepaint = m::loop::ls().fullRepaint;
        p.clock = m::ms()->clock;
        p.viewMode = m::ms()->viewMode;
        p.shotStamp = m::ms()->shotStamp;
        p.second = m::ms()->second;
        presents.push_back(p);
    }

    // The first present at or after `seconds` of the mission (from its first frame), or null.
    const PlayPresent* at(double seconds) const {
        if (presents.empty()) return nullptr;
        for (const PlayPresent& p : presents)
            if (p.seconds >= presents.front().seconds + seconds) return &p;
        return nullptr;
    }
    // The point man's posture now (0 standing, 1 crouching, 2 prone).
    static int posture() {
        const mt::game::Team* t = m::ms()->teams[0];
        const mt::game::Unit* u = t ? t->members[0] : nullptr;
        return u && u->mover ? u->mover->posture : -1;
    }

    std::vector<PlayPresent> presents;
    std::vector<uint8_t> beforeMission;
    std::function<void(double)> onSleep;
};

TEST_F(PlayMissionInProcess, FourBlackFramesThenTwoFullRepaints) {
    EXPECT_EQ(play("", 6.0), -1);
    ASSERT_GE(presents.size(), 8u) << out;
    // Before them the please-wait panel: its bevelled frame around (100, 90,
    // 104, 16), filled, the text in it.
    ASSERT_FALSE(beforeMission.empty());
    auto front = [&](int x, int y) { return beforeMission[size_t(y) * mt::Gfx::kPageW + size_t(x)]; };
    EXPECT_EQ(front(96, 87), 0x10);
    EXPECT_EQ(front(96, 100), 0x18);
    EXPECT_EQ(front(205, 104), 0x14);
    int ink = 0;
    for (int y = 94; y < 106; ++y)
        for (int x = 106; x < 200; ++x) ink += front(x, y) == 15;
    EXPECT_GT(ink, 0);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(presents[size_t(i)].black) << i;
    // The fifth frame drew the whole page and left one more to do; the sixth the other.
    EXPECT_FALSE(presents[4].black);
    EXPECT_EQ(presents[3].fullRepaint, 0);
    EXPECT_EQ(presents[4].fullRepaint, 1);
    EXPECT_EQ(presents[5].fullRepaint, 0);
    // Left by a throw: the front end presents by itself again, no overlay hook reaches the mission.
    EXPECT_FALSE(mt::sys().video.manualPresent);
    EXPECT_EQ(mt::engine::input().mode, mt::engine::InputMode::Menu);
}

// Esc ends the fly-in at once; the field view follows.
constexpr const char* kLeaveInsertion = "Esc@mission+0.5";

TEST_F(PlayMissionInProcess, TheKeyCardStopsTheMissionClock) {
    EXPECT_EQ(play(std::string(kLeaveInsertion) + ",CtrlH@mission+2,x@mission+12", 20.0), -1);
    // The card's own present is followed by the mission's ten seconds later.
    const size_t k = runtest::presentBeforeWait(presents);
    ASSERT_GT(k, 0u);
    ASSERT_LT(k + 1, presents.size());
    EXPECT_GE(presents[k + 1].seconds - presents[k].seconds, 9.5);
    // No mission time passed behind the card: two frames, not 2560 ticks.
    EXPECT_LT(presents[k + 1].clock - presents[k - 1].clock, 32);
    // The frame the card closed in presented nothing (it would have shown
    // two repaints still to do); the next two redrew the whole page.
    EXPECT_EQ(presents[k + 1].fullRepaint, 1);
    ASSERT_LT(k + 2, presents.size());
    EXPECT_EQ(presents[k + 2].fullRepaint, 0);
    EXPECT_FALSE(presents[k + 1].black);
}

TEST_F(PlayMissionInProcess, UnderTimeCompressionViewKeysWaitAndTheClockGoesOn) {
    // After the mission's opening messages, which would end compression.
    bool pressedCompressed = false;
    int compressedPosture = -1;
    int32_t compressedClock = 0;
    onSleep = [&](double s) {
        if (presents.empty() || m::ms()->timeCompression != 1) return;
        const double t = s - presents.front().seconds;
        if (t > 11.3 && t < 11.55) {
            pressedCompressed = true;
            compressedPosture = posture();
        }
        compressedClock = std::max(compressedClock, m::ms()->clock);
    };
    const std::string keys =
        std::string(kLeaveInsertion) + ",AltT@mission+11,1@mission+11.2,AltT@mission+11.6,1@mission+12";
    EXPECT_EQ(play(keys, 17.0), -1);
    // The prone key waited for the end of compression; Alt+T, an order key, ended it.
    ASSERT_TRUE(pressedCompressed);
    EXPECT_NE(compressedPosture, 2);
    EXPECT_EQ(posture(), 2);
    // Compression moved the clock on by far more than its time, and the
    // clock went on from there, not from the raw tick count.
    const PlayPresent* after = at(12.5);
    ASSERT_TRUE(after);
    EXPECT_GT(compressedClock, 12 * 256 + 1024);
    EXPECT_GE(after->clock, compressedClock);
    EXPECT_LT(after->clock, compressedClock + 512);
    int32_t last = 0;
    for (const PlayPresent& p : presents) {
        EXPECT_GE(p.clock, last) << p.seconds;
        last = p.clock;
    }
}

TEST_F(PlayMissionInProcess, TheMapStandsStillUnlessDifficultyWordSevenLetsItRun) {
    for (int16_t live : {0, 1}) {
        SCOPED_TRACE(live);
        presents.clear();
        std::array<int16_t, 8> words = fx::SyntheticGame::kDifficulty;
        words[7] = live;
        game.files()["mt1.dfr"] = fx::difficultyFile(words);
        EXPECT_EQ(play(std::string(kLeaveInsertion) + ",m@mission+2", 7.0), -1);
        std::vector<const PlayPresent*> map;
        for (const PlayPresent& p : presents)
            if (p.viewMode == 1) map.push_back(&p);
        ASSERT_GT(map.size(), 50u);
        // The shot job runs every 64 ticks of an update.
        const bool updated = map.back()->shotStamp != map.front()->shotStamp;
        EXPECT_EQ(updated, live != 0);
        // The clock runs on either way; the time of day's seconds only with the animation.
        EXPECT_GT(map.back()->clock - map.front()->clock, 256);
        const bool animated = map.back()->second != map.front()->second;
        EXPECT_EQ(animated, live != 0);
        mt::engine::sound().shutdown();
        m::unload();
    }
}

TEST_F(PlayMissionInProcess, QuitAndNormalEnd) {
    struct Case {
        const char* keys;
        const char* result;
        const char* exit;
    };
    const Case cases[] = {
        {"AltX@mission+1,y@mission+1.5", "play-mission: quit, minutes 0,", "done 0 quit 1"},
        {"Esc@mission+0.5,Esc@mission+1,y@mission+1.5", "play-mission: done, minutes 0,", "done 1 quit 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        EXPECT_EQ(play(c.keys, 30.0), 0);
        EXPECT_NE(out.find(c.result), std::string::npos) << out;
        EXPECT_NE(out.find(c.exit), std::string::npos) << out;
        EXPECT_TRUE(m::lastRunStarted());
        EXPECT_FALSE(mt::sys().video.manualPresent);
        // Either way the mission's world is gone once the command is done,
        // and a further unload finds nothing to shut down.
        EXPECT_FALSE(mt::render::world().open);
        m::unload();
        EXPECT_FALSE(mt::render::world().open);
        mt::engine::sound().shutdown();
    }
}

TEST_F(PlayMissionInProcess, PerformanceLinesEveryTwoSeconds) {
    ::setenv("MT_PERFLOG", "1", 1);
    const int code = play(kLeaveInsertion, 8.5);
    ::unsetenv("MT_PERFLOG");
    EXPECT_EQ(code, -1);
    // The mission clock of each line: the first at the first frame two
    // seconds on (512 ticks and one frame), the next two seconds later.
    std::vector<int> times;
    const std::string mark = "[info] perf: time ";
    for (size_t at = out.find(mark); at != std::string::npos; at = out.find(mark, at + 1))
        times.push_back(std::atoi(out.c_str() + at + mark.size()));
    ASSERT_GE(times.size(), 2u) << out;
    EXPECT_GE(times[0], 512);
    EXPECT_LT(times[0], 512 + 16);
    EXPECT_GE(times[1] - times[0], 512);
    EXPECT_LT(times[1] - times[0], 512 + 16);
    // At the frame limit's 51.2 frames a second, the 103rd frame is the
    // first to end two seconds on.
    EXPECT_NE(out.find("  103 frames 51.2 fps  "), std::string::npos) << out;
}

}  // namespace
