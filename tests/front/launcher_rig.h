#pragma once
// The start menu and its pages in process, frame by frame: the front rig's
// files, block fonts and clock, the pointer shapes loaded, the settings file
// in a folder of the test's own, and a frame clock: every idle step of the
// frame limiter moves the key-script clock by 10 ms and the game clock by 3
// ticks, then runs the test's step callback. The Controller page reads no
// scripted keys, so its tests feed SDL events: `every(n, actions)` runs one
// action each n steps (a typed key, a pad press, the pointer put on a button).
#include <gtest/gtest.h>

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "../campaign/front_rig.h"
#include "campaign/ui/buttons.h"
#include "campaign/ui/cursor.h"
#include "fixtures/sdl_events.h"
#include "fixtures/temp_dir.h"
#include "platform/base/settings.h"
#include "platform/input/controller.h"
#include "platform/system.h"
#include "platform/ticker.h"

namespace launchertest {

using fronttest::StepClock;

// A key typed on the keyboard, as SDL reports it.
inline void typeKey(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    fx::push(fx::keyEvent(sc, sym, mod, true));
    fx::push(fx::keyEvent(sc, sym, mod, false));
}
inline void typeEnter() { typeKey(SDL_SCANCODE_RETURN, SDLK_RETURN); }
inline void typeEsc() { typeKey(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE); }
inline void typeDel() { typeKey(SDL_SCANCODE_DELETE, SDLK_DELETE); }
inline void typeAltX() { typeKey(SDL_SCANCODE_X, SDLK_x, KMOD_LALT); }

// The pointer put on button b: placed 8 pixels right of its middle, then
// moved there with the Left arrow, which refocuses like any pointer motion.
inline void pointAt(const mt::game::Button& b) {
    mt::game::ui().x = b.x + b.w / 2 + 8;
    mt::game::ui().y = b.y + 4;
    typeKey(SDL_SCANCODE_LEFT, SDLK_LEFT);
}

class LauncherTest : public fronttest::FrontTest {
   protected:
    void SetUp() override {
        FrontTest::SetUp();
        savedSettings_ = mt::settings();
        const std::string path = mt::settingsPath();
        savedSettingsDir_ = path.substr(0, path.size() - std::string("zuveride.cfg").size());
        mt::settings() = mt::Settings{};
        mt::setSettingsDir(cfg_.str());
        savedBindings_ = mt::engine::controller().actionBindings;
        mt::engine::controller().resetDefaults();
        mt::sys().pad.synthetic = false;
        savedFullscreen_ = mt::sys().video.fullscreen;
        mt::game::cursorLoadAll();
        // Each idle step of a frame: 10 ms of script time, 3 game ticks.
        mt::engine::tickerHooks().idle = [] { StepClock::sleep(1); };
    }

    void TearDown() override {
        mt::game::cursorReset();
        mt::engine::Controller& c = mt::engine::controller();
        if (c.capturing) c.endCapture();
        c.actionBindings = savedBindings_;
        mt::sys().pad.synthetic = false;
        fx::releasePad(mt::sys().pad);
        mt::sys().video.fullscreen = savedFullscreen_;
        mt::setSettingsDir(savedSettingsDir_);
        mt::settings() = savedSettings_;
        FrontTest::TearDown();
    }

    // One action each `steps` idle steps, the first after `steps`.
    void every(int steps, std::vector<std::function<void()>> actions) {
        actions_ = std::move(actions);
        StepClock::onStep = [this, steps](int step) {
            if (step % steps != 0) return;
            const size_t k = size_t(step / steps - 1);
            if (k < actions_.size()) actions_[k]();
            if (onFrame_) onFrame_();
        };
    }
    // Called on each action step, also past the last action (for observing).
    void observe(std::function<void()> f) { onFrame_ = std::move(f); }

    // "zuveride.cfg" as written, "" when there is none.
    std::string cfgText() const {
        std::ifstream in(cfg_.path() / "zuveride.cfg", std::ios::binary);
        return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
    }
    bool cfgWritten() const { return std::filesystem::exists(cfg_.path() / "zuveride.cfg"); }
    bool cfgHas(const std::string& line) const { return cfgText().find(line + "\n") != std::string::npos; }

    fx::TempDir cfg_;

   private:
    std::vector<std::function<void()>> actions_;
    std::function<void()> onFrame_;
    mt::Settings savedSettings_;
    std::string savedSettingsDir_;
    std::array<mt::engine::Binding, mt::engine::kActionCount> savedBindings_{};
    bool savedFullscreen_ = false;
};

}  // namespace launchertest
