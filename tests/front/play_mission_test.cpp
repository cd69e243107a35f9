// A mission played in process through the game entry's --play-mission, on
// the synthetic Game folder and one virtual clock: every present is watched
// (the page shown, the loop's repaint and present counts), the key script
// runs on the same clock as the mission, and the test ends the run where it
// wants by throwing as a closed window would.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "campaign/game_state.h"
#include "campaign/save_dir.h"
#include "campaign/ui/key_card.h"
#include "fixtures/exe_builder.h"
#include "fixtures/sdl_events.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "fixtures/virtual_clock.h"
#include "front/game.h"
#include "mission/loop/loop.h"
#include "mission/loop/loop_state.h"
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

namespace {

namespace m = mt::game::mission;

// What one present of the mission showed.
struct PlayPresent {
    double seconds = 0;
    bool black = false;
    int32_t fullRepaint = 0;
    int32_t clock = 0;
    int viewMode = 0;
};

class PlayMissionInProcess : public testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(sdl_.ok());
        savedRoot_ = mt::gameFS().root();
        savedSettings_ = mt::settings();
        const std::string path = mt::settingsPath();
        savedSettingsDir_ = path.substr(0, path.size() - std::string("zuveride.cfg").size());
        mt::setSettingsDir(cfg_.str());
        savedFrameWait_ = mt::gfx().frameWait;
        savedPresent_ = mt::videoMemory().presentHook;
        mt::engine::sound().digitalSoundAllowed = nullptr;
    }
    void TearDown() override {
        mt::engine::sound().shutdown();
        mt::engine::sound().digitalSoundAllowed = nullptr;
        mt::videoMemory().presentHook = savedPresent_;
        mt::gfx().frameWait = savedFrameWait_;
        mt::sys().installTickService(0, nullptr);
        mt::sys().video.manualPresent = false;
        mt::game::front::setKeyScript("");
        mt::game::uiSetOverlayHooks({});
        mt::engine::input() = mt::engine::InputLayer{};
        mt::game::g() = {};
        mt::game::setSaveDir("");
        m::unload();
        m::resetMission();
        mt::resources().clear();
        mt::gameFS().setRoot(savedRoot_);
        mt::setSettingsDir(savedSettingsDir_);
        mt::settings() = savedSettings_;
    }

    // --play-mission 1 with `keys`; `until` (virtual seconds) ends the run
    // when the mission has not ended by then. The exit code, -1 when ended.
    int play(const std::string& keys, double until) {
        game.writeTo(data_.path());
        mt::resources().clear();
        mt::gameFS().setRoot(data_.str());
        EXPECT_TRUE(mt::exe().load("mt.exe"));
        fx::VirtualClock clock;
        mt::videoMemory().presentHook = [this](bool) { watchPresent(); };
        clock.onSleep = [&](double s) {
            if (onSleep) onSleep(s);
            if (s >= until) throw mt::QuitRequested{};
        };
        std::vector<std::string> args{"mt", "--play-mission", "1"};
        if (!keys.empty()) args.insert(args.end(), {"--keys", keys});
        testing::internal::CaptureStdout();
        int code = -1;
        try {
            code = mt::game::run(args);
        } catch (const mt::QuitRequested&) {
            code = -1;
        }
        out = testing::internal::GetCapturedStdout();
        return code;
    }

    // The presents while the mission loop ran (the manual-present flag set).
    void watchPresent() {
        if (!mt::sys().video.manualPresent) return;
        const mt::Gfx& g = mt::gfx();
        const mt::Bitmap& shown = g.pages[g.displayPage];
        PlayPresent p;
        p.seconds = fx::VirtualClock::seconds();
        p.black = true;
        for (int y = 0; y < mt::Gfx::kPageH && p.black; ++y)
            p.black = std::all_of(shown.row(y), shown.row(y) + mt::Gfx::kPageW, [](uint8_t c) { return c == 0; });
        p.fullRepaint = m::loop::ls().fullRepaint;
        p.clock = m::ms()->clock;
        p.viewMode = m::ms()->viewMode;
        presents.push_back(p);
    }

    fx::SyntheticGame game;
    std::vector<PlayPresent> presents;
    std::function<void(double)> onSleep;
    std::string out;

   private:
    fx::EventSession sdl_;
    fx::TempDir data_;
    fx::TempDir cfg_;
    fx::ScopedExe savedExe_;
    std::string savedRoot_;
    mt::Settings savedSettings_;
    std::string savedSettingsDir_;
    std::function<void()> savedFrameWait_;
    std::function<void(bool)> savedPresent_;
};

TEST_F(PlayMissionInProcess, FourBlackFramesThenTwoFullRepaints) {
    EXPECT_EQ(play("", 6.0), -1);
    ASSERT_GE(presents.size(), 8u) << out;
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

}  // namespace
