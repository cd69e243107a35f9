#pragma once
// The front end's overlays, narration queue, voice clips and soldier panels
// on synthetic files: the screen rig's executable with the texts and word
// tables of the dialogs, queue, voice and panels, the game data and the
// campaign tables; block fonts (every drawn text a measurable run); an
// archive with the screen files, the portrait and medal sets and whatever a
// test adds; SDL's event queue; and one clock for the overlays' idle steps:
// each system sleep moves the key-script clock by 10 ms and the game clock
// by 3 ticks, then runs the test's step callback. A loop that never ends
// fails the test instead of hanging it.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "campaign/campaign.h"
#include "campaign/common/msg_queue.h"
#include "campaign/common/voice.h"
#include "campaign/config.h"
#include "campaign/game_state.h"
#include "campaign/save_dir.h"
#include "campaign/tables.h"
#include "campaign/ui/key_card.h"
#include "campaign/ui/save_notice.h"
#include "fixtures/block_font.h"
#include "fixtures/campaign_tables.h"
#include "fixtures/front_texts.h"
#include "fixtures/game_data.h"
#include "fixtures/message_texts.h"
#include "fixtures/sdl_events.h"
#include "fixtures/sprite_set_files.h"
#include "platform/input/controller.h"
#include "platform/input/input_layer.h"
#include "platform/input/key_script.h"
#include "platform/system.h"
#include "screen_rig.h"

namespace fronttest {

namespace g = mt::game;
namespace f = mt::game::front;

struct StepClock {
    static constexpr int kMaxSteps = 20000;
    static inline std::chrono::steady_clock::time_point now{};
    static inline int steps = 0;
    static inline std::function<void(int step)> onStep;

    static std::chrono::steady_clock::time_point read() { return now; }
    static void at(double seconds) {
        now = std::chrono::steady_clock::time_point{} + std::chrono::hours(1) +
              std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(seconds));
    }
    static void sleep(unsigned) {
        now += std::chrono::milliseconds(10);
        for (int i = 0; i < 3; ++i) mt::engine::ticker().onTick();
        ++steps;
        if (onStep) onStep(steps);
        if (steps > kMaxSteps) throw std::runtime_error("an overlay waited for ever");
    }
};

// Font k's width of a text (0 memo, 1 propbold, 2 prop).
inline int width(int k, const std::string& text) { return fx::blockTextWidth(k, text); }

// The run of colour c on row y of page `page` that starts at x: its length,
// 0 when (x, y) is not c or the pixel before it is c too.
inline int runAt(int x, int y, uint8_t c, int page = -1) {
    using screentest::pixelAt;
    if (x < 0 || x >= 320 || pixelAt(x, y, page) != c || (x > 0 && pixelAt(x - 1, y, page) == c)) return 0;
    int n = 0;
    while (x + n < 320 && pixelAt(x + n, y, page) == c) ++n;
    return n;
}

// The save-failure notice of `text` on the displayed page: the port's own
// panel, centred on the screen at row 60.
inline bool saveNoticeShown(const std::string& text) {
    const int x = std::max(0, 160 - (width(2, text) + 8) / 2);
    return runAt(x + 6, 64, 15, mt::gfx().displayPage) == width(2, text);
}

// Which of `texts` were shown as save notices, in the order they appeared:
// call look() at every step of the clock. Each opening of a dialog counts
// what its last look saw: until the dialog presents itself the page may
// still show an older notice (a synthetic picture need not cover it).
class NoticeWatch {
   public:
    std::vector<std::string> texts;

    void look() {
        const bool open = mt::engine::controller().dialog == mt::engine::Controller::kEnterEscDialog;
        if (open) {
            shown_.clear();
            for (const std::string& t : texts)
                if (saveNoticeShown(t)) shown_ = t;
        } else if (open_) {
            if (!shown_.empty()) seen_.push_back(shown_);
            shown_.clear();
        }
        open_ = open;
    }
    // The notices shown, one still open included.
    std::vector<std::string> seen() const {
        std::vector<std::string> all = seen_;
        if (open_ && !shown_.empty()) all.push_back(shown_);
        return all;
    }
    bool showing(const std::string& text) const { return open_ && shown_ == text; }

   private:
    std::vector<std::string> seen_;
    std::string shown_;  // in the open dialog, at the last look
    bool open_ = false;
};

class FrontTest : public screentest::ScreenTest {
   protected:
    void SetUp() override {
        ScreenTest::SetUp();
        ASSERT_TRUE(sdl_.ok());
        fx::putMessageTexts(exe_);
        fx::putDialogTexts(exe_);
        fx::putPanelTexts(exe_);
        fx::putVoiceTexts(exe_);
        fx::putGameData(exe_);
        fx::putCampaignTables(exe_);
        installExe();
        for (const auto& [name, bytes] : fx::blockFontFiles()) dir_.write(name, bytes);
        g::loadFonts();
        installArchive();
        resetState();
        mt::gfx().clear(0);
        mt::gfx().copyPage(mt::gfx().drawPage, mt::gfx().drawPage ^ 1);
        savedSleep_ = mt::sys().sleepMs;
        mt::sys().sleepMs = StepClock::sleep;
        f::setKeyScriptClock(StepClock::read);
        StepClock::at(0);
        StepClock::steps = 0;
        StepClock::onStep = nullptr;
        f::setKeyScript("");
    }

    void TearDown() override {
        StepClock::onStep = nullptr;
        f::setKeyScript("");
        f::setKeyScriptClock(nullptr);
        mt::sys().sleepMs = savedSleep_;
        resetState();
        ScreenTest::TearDown();
    }

    // The screen files, the portrait and medal sets, and what `extra` adds.
    void installArchive(const std::function<void(fx::KrlibWriter&)>& extra = {}) {
        fx::KrlibWriter lib;
        fx::addScreenFiles(lib);
        fx::addPortraitSet(lib);
        fx::addMedalSet(lib);
        if (extra) extra(lib);
        fx::installArchive("FRONT.LIB", lib);
    }

   private:
    static void resetState() {
        g::campaign::campaignState() = g::campaign::CampaignState{};
        g::campaign::tablesReset();
        g::slotConfig() = {};
        g::difficultyRead() = {};
        g::g() = {};
        g::setSaveDir("");
        g::uiSaveNoticesReset();
        f::msg::state() = f::msg::QueueState{};
        f::voice::state() = f::voice::VoiceState{};
        g::uiSetOverlayHooks({});
        mt::sys().input.clearKeys();
        int dx = 0, dy = 0;
        mt::sys().input.takeMotion(dx, dy);
        mt::engine::input() = mt::engine::InputLayer{};
        mt::engine::controller().dialog = mt::engine::Controller::kNoDialog;
        mt::engine::input().keyRefHook = nullptr;
        mt::gfx().target = nullptr;
    }

    fx::EventSession sdl_;
    void (*savedSleep_)(unsigned) = nullptr;
};

}  // namespace fronttest
