#pragma once
// The mission loop's own run, in process: the synthetic Game folder written,
// the services started as the game entry starts them (archives, generator,
// clock, pages, palette, fonts, pointers, input, sound) and one mission
// played through --play-mission on one virtual clock, so every hook in the
// game is the one the loop's set-up installed. The test sees each present
// of the mission; the run ends at a virtual second by throwing as a closed
// window would, and the mission stays loaded for the test until TearDown.
//
//   play("Esc@mission+0.5", 3.0);     // -1: ended by the clock
//   m::ms()->viewMode ...             // the mission as the run left it
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "campaign/game_state.h"
#include "campaign/roster.h"
#include "campaign/save_dir.h"
#include "campaign/screens/screens.h"
#include "campaign/ui/cursor.h"
#include "campaign/ui/key_card.h"
#include "fixtures/exe_builder.h"
#include "fixtures/sdl_events.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "fixtures/virtual_clock.h"
#include "mission/behaviour/craft.h"
#include "mission/behaviour/sim.h"
#include "mission/loop/loop.h"
#include "mission/loop/loop_cmd.h"
#include "mission/world/movement.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "platform/base/error.h"
#include "platform/base/settings.h"
#include "platform/files/exeimage.h"
#include "platform/files/gamefs.h"
#include "platform/files/krlib.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/palette_fade.h"
#include "platform/gfx/video_memory.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/rng.h"
#include "platform/system.h"
#include "platform/ticker.h"
#include "render/billboard.h"
#include "render/impactfx_state.h"
#include "render/model_draw.h"
#include "render/model_store.h"
#include "render/r3dhires.h"
#include "render/sky.h"
#include "render/sprites.h"
#include "render/veg.h"

namespace runtest {

namespace m = mt::game::mission;

// The last present before the first wait of at least `gap` seconds (a
// dialog's or the key card's; the presents hold their virtual `seconds`),
// or the last present when there is none.
template <class Present>
size_t presentBeforeWait(const std::vector<Present>& presents, double gap = 5.0) {
    size_t k = 0;
    while (k + 1 < presents.size() && presents[k + 1].seconds - presents[k].seconds < gap) ++k;
    return k;
}

// What a mission run in process changes of the process, saved before and
// put back after, and the run itself with its standard output captured.
// The mission loop's tests start the run through --play-mission, the front
// end's through the game entry.
class InProcessRun : public testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(sdl_.ok());
        savedRoot_ = mt::gameFS().root();
        savedSettings_ = mt::settings();
        const std::string path = mt::settingsPath();
        savedSettingsDir_ = path.substr(0, path.size() - std::string("zuveride.cfg").size());
        mt::setSettingsDir(cfg_.str());
        mt::settings().preset = mt::Preset::Original;
        savedRng_ = mt::engine::rng();
        savedFrameWait_ = mt::gfx().frameWait;
        savedPresent_ = mt::videoMemory().presentHook;
        mt::engine::sound().digitalSoundAllowed = nullptr;
        // The frame limit's waits are where the virtual clock moves on.
        savedFrameLimit_ = mt::engine::ticker().frameLimit;
        mt::engine::ticker().frameLimit = true;
        // The system's own tick service and idle, whatever stepped clock a
        // test before left: only the system's idle sleeps on the virtual clock.
        savedHooks_ = mt::engine::tickerHooks();
        mt::engine::tickerHooks() = {
            [](unsigned divisor, std::function<void()> service) {
                mt::sys().installTickService(divisor, std::move(service));
            },
            [] { mt::sys().idle(); },
        };
        mt::engine::ticker() = mt::engine::Ticker{};
    }
    void TearDown() override {
        m::unload();
        mt::game::campaign::rosterFree();
        m::resetMission();
        mt::engine::sound().shutdown();
        mt::engine::sound().digitalSoundAllowed = nullptr;
        mt::videoMemory().presentHook = savedPresent_;
        mt::engine::ticker().frameLimit = savedFrameLimit_;
        mt::engine::tickerHooks() = savedHooks_;
        mt::gfx().frameWait = savedFrameWait_;
        mt::sys().installTickService(0, nullptr);
        mt::sys().video.manualPresent = false;
        mt::game::front::setKeyScript("");
        mt::game::uiSetOverlayHooks({});
        mt::engine::input() = mt::engine::InputLayer{};
        mt::game::g() = {};
        mt::game::setSaveDir("");
        // What the run installed reaches into this test's mission: gone with it.
        m::setSimHooks({});
        m::setVegetationHook({});
        m::setVegetationResetHook({});
        m::setGroundFxCameraHook({});
        m::craftSetViewerPos(nullptr);
        m::setViewHeadingTurnHook(nullptr);
        m::setTimeCompressionHooks({});
        mt::render::billboardReset();
        mt::render::setBlockerProbe(nullptr);
        // The run's renderer data, read from this test's folder.
        mt::render::spritesFree();
        mt::render::setBillboardCallback(nullptr);
        mt::render::skyReset();
        mt::render::modelStore() = {};
        mt::render::impactState() = {};
        mt::render::setLayerActivator(nullptr);
        mt::gfx().video().dropLayers();
        mt::resources().clear();
        mt::gameFS().setRoot(savedRoot_);
        mt::setSettingsDir(savedSettingsDir_);
        mt::settings() = savedSettings_;
        mt::engine::rng() = savedRng_;
    }

    // The synthetic folder written and made the Game folder, its mt.exe
    // loaded and the model store emptied: the models are loaded once per
    // process, and a test before may have loaded another executable's.
    void useGameFolder() {
        game.writeTo(data_.path());
        mt::resources().clear();
        mt::gameFS().setRoot(data_.str());
        EXPECT_TRUE(mt::exe().load("mt.exe"));
        mt::render::modelStore() = {};
    }

    // `run` with standard output captured into `out`: the exit code, -1 when
    // the run ended as a closed window does, -2 (a failure) when it threw.
    // Whatever leaves the run, stdout is released: a capture left open would
    // swallow every later test's report.
    int captured(const std::function<int()>& run) {
        testing::internal::CaptureStdout();
        int code = -1;
        try {
            code = run();
        } catch (const mt::QuitRequested&) {
            code = -1;
        } catch (const std::exception& e) {
            out = testing::internal::GetCapturedStdout();
            ADD_FAILURE() << "run threw: " << e.what() << "\n" << out;
            return -2;
        }
        out = testing::internal::GetCapturedStdout();
        return code;
    }

    fx::SyntheticGame game;
    std::string out;

   private:
    fx::EventSession sdl_;
    fx::TempDir data_;
    fx::TempDir cfg_;
    fx::ScopedExe savedExe_;
    std::string savedRoot_;
    mt::Settings savedSettings_;
    std::string savedSettingsDir_;
    mt::engine::Rng savedRng_;
    std::function<void()> savedFrameWait_;
    std::function<void(bool)> savedPresent_;
    bool savedFrameLimit_ = true;
    mt::engine::TickerHooks savedHooks_;
};

class MissionRun : public InProcessRun {
   protected:
    // --play-mission of `mission` (counted from 0) with `keys`; the run ends
    // `until` virtual seconds after the program's start (the mission starts
    // a little later) when the mission has not ended by then. The exit code,
    // -1 when ended by the clock.
    int play(int mission, const std::string& keys, double until) {
        useGameFolder();
        EXPECT_EQ(fx::SyntheticGame::openLibraries(), "");
        // The clock first: the game clock's tick service counts from it.
        fx::VirtualClock clock;
        startServices();
        auto step = [until](double s) {
            if (s >= until) throw mt::QuitRequested{};
        };
        // Compressed frames never wait: each present of one costs
        // `compressedPresentMs` of the clock.
        mt::videoMemory().presentHook = [this, step](bool) {
            if (!mt::sys().video.manualPresent) return;
            if (onPresent) onPresent();
            if (m::ms()->timeCompression == 0) return;
            fx::VirtualClock::advanceMs(compressedPresentMs);
            step(fx::VirtualClock::seconds());
        };
        clock.onSleep = step;
        std::vector<std::string> args{std::to_string(mission + 1)};
        if (!keys.empty()) args.insert(args.end(), {"--keys", keys});
        return captured([&] { return m::playMissionCommand(args); });
    }

    // The page the present shows.
    static const mt::Bitmap& shown() { return mt::gfx().pages[mt::gfx().displayPage]; }

    std::function<void()> onPresent;  // at every present of the mission
    // What the present of a compressed frame costs: a slow machine's 20 ms,
    // or 1 ms for a fast one, on which an unpaced loop races.
    unsigned compressedPresentMs = 20;

   private:
    // The game entry's start of the services a mission uses.
    static void startServices() {
        mt::engine::rng().init();
        mt::engine::ticker().install();
        mt::Gfx& g = mt::gfx();
        g.init();
        g.clear(0);
        g.initPages();
        mt::game::palLoad(0);
        mt::game::palApply();
        mt::game::loadFonts();
        mt::game::cursorLoadAll();
        mt::engine::paletteFade().setLevel(0);
        mt::engine::input().init();
        mt::engine::sound().init();
    }
};

}  // namespace runtest
