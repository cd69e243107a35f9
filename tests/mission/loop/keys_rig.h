#pragma once
// The map rig with the mission keys' texts and the confirmations in the
// executable, the message ring open and watched, and a step clock under the
// dialogs: each of their idle steps moves the key-script clock by 10 ms and
// the Ticker by three ticks, so a scripted answer comes on cue and time
// passes while a dialog is up.
#include <chrono>
#include <string>
#include <vector>

#include "campaign/ui/buttons.h"
#include "campaign/ui/key_card.h"
#include "fixtures/ds_texts.h"
#include "fixtures/front_texts.h"
#include "fixtures/loop_keys.h"
#include "fixtures/sdl_events.h"
#include "mission/loop/clock.h"
#include "mission/loop/hud_rig.h"
#include "mission/loop/input.h"
#include "mission/loop/map_state.h"
#include "mission/world/msg.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/system.h"
#include "platform/ticker.h"

namespace viewtest {

struct KeysClock {
    static inline std::chrono::steady_clock::time_point now{};
    static inline int steps = 0;
    static std::chrono::steady_clock::time_point read() { return now; }
    static void sleep(unsigned) {
        now += std::chrono::milliseconds(10);
        for (int i = 0; i < 3; ++i) mt::engine::ticker().onTick();
        if (++steps > 20000) throw std::runtime_error("a dialog waited for ever");
    }
};

class KeysRig : public HudRig {
   protected:
    void moreExe() override {
        HudRig::moreExe();
        fx::putLoopKeyTexts(w.exe);
        fx::putDialogTexts(w.exe);
    }
    void SetUp() override {
        HudRig::SetUp();
        ASSERT_TRUE(sdl_.ok());
        savedSleep_ = mt::sys().sleepMs;
        mt::sys().sleepMs = KeysClock::sleep;
        KeysClock::now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1);
        KeysClock::steps = 0;
        mt::game::front::setKeyScriptClock(KeysClock::read);
        mt::game::front::setKeyScript("");
        mt::engine::ticker().resetClock();
        mt::engine::input() = mt::engine::InputLayer{};
        mt::engine::input().mouseEnabled = false;
        mt::game::uiSetOverlayHooks({});
        m::msgQueueReset();
        m::setMessageObserver([this](const m::Message& msg) { shown.push_back(msg.text); });
        lp::loadButtons();
        lp::clkReset();
    }
    void TearDown() override {
        m::setMessageObserver(nullptr);
        mt::game::front::setKeyScript("");
        mt::game::front::setKeyScriptClock(nullptr);
        mt::sys().sleepMs = savedSleep_;
        mt::engine::input() = mt::engine::InputLayer{};
        mt::engine::ticker().resetClock();
        HudRig::TearDown();
    }
    // Answers for the next dialogs, 0.1 s apart from now on.
    void answer(const std::vector<std::string>& keys) {
        std::string spec;
        for (size_t k = 0; k < keys.size(); ++k)
            spec += (k ? "," : "") + keys[k] + "@" + std::to_string(0.1 * double(k + 1));
        mt::game::front::setKeyScript(spec);
    }
    // Runs `ticks` of mission time as the run loop's clock step does.
    void runTicks(int ticks) {
        for (int i = 0; i < ticks; ++i) mt::engine::ticker().onTick();
        s().clock = lp::clkRawTicks();
    }
    lp::MapButton& button(int i) { return lp::mapState().buttons[size_t(i)]; }
    void pointAt(int x, int y) {
        mt::game::ui().x = x;
        mt::game::ui().y = y;
    }

    std::vector<std::string> shown;

   private:
    fx::EventSession sdl_;
    void (*savedSleep_)(unsigned) = nullptr;
};

}  // namespace viewtest
