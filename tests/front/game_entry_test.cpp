// The game entry in process, called as the program calls it, on a synthetic
// Game folder, with the player's keys given as a key script by the test
// (the game road itself takes none). Once the script is used up the test
// ends the game as a closed window would.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/sound.h"
#include "fixtures/synthetic_game.h"
#include "front/game.h"
#include "launcher_rig.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/files/gamefs.h"
#include "platform/files/krlib.h"
#include "platform/gfx/gfx.h"
#include "platform/input/key_script.h"

namespace {

namespace f = mt::game::front;
using launchertest::StepClock;

class GameEntryTest : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        fx::SyntheticGame().writeTo(game_.path());
        mt::resources().clear();
        mt::gameFS().setRoot(game_.str());
        ASSERT_TRUE(mt::exe().load("mt.exe"));
        savedFrameWait_ = mt::gfx().frameWait;
        // The game clock stays the test's: no tick service of the system.
        mt::engine::tickerHooks().installTickService = nullptr;
        mt::engine::sound().digitalSoundAllowed = nullptr;
    }
    void TearDown() override {
        mt::engine::sound().shutdown();
        mt::engine::sound().digitalSoundAllowed = nullptr;
        mt::gfx().frameWait = savedFrameWait_;
        LauncherTest::TearDown();
    }

    // run({"mt", args...}) with the key script; `quitAfter` steps after the
    // script is used up the window is closed. The exit code, -1 for a quit.
    int runGame(const std::vector<std::string>& args, const std::string& script) {
        f::setKeyScript(script);
        int usedUpAt = -1;
        StepClock::onStep = [&](int step) {
            if (f::keyScriptPos() < f::keyScript().size()) return;
            if (usedUpAt < 0) usedUpAt = step;
            if (step - usedUpAt >= 50) throw mt::QuitRequested{};
        };
        std::vector<std::string> all{"mt"};
        all.insert(all.end(), args.begin(), args.end());
        testing::internal::CaptureStdout();
        int code = -1;
        try {
            code = mt::game::run(all);
        } catch (const mt::QuitRequested&) {
            code = -1;
        }
        out_ = testing::internal::GetCapturedStdout();
        return code;
    }

    fx::TempDir game_;
    std::string out_;

   private:
    std::function<void()> savedFrameWait_;
};

TEST_F(GameEntryTest, ThePresetChosenIsWrittenBeforeTheGameStarts) {
    EXPECT_EQ(runGame({"--launcher"}, "s,m,Esc,e"), -1);
    EXPECT_TRUE(cfgHas("preset = enhanced")) << cfgText();
    EXPECT_TRUE(cfgHas("modern_gameplay = 1")) << cfgText();
    EXPECT_NE(out_.find("[info] preset: Enhanced\n"), std::string::npos) << out_;
    EXPECT_TRUE(mt::engine::sound().digitalSoundAllowed);  // the sound service came up for the game
}

TEST_F(GameEntryTest, QuittingTheStartMenuEndsTheProgram) {
    // "h" on the start menu is a key like any other, not the original's help switch.
    for (const char* script : {"q", "h,q", "Esc"}) {
        SCOPED_TRACE(script);
        EXPECT_EQ(runGame({}, script), 0);
        EXPECT_EQ(out_.find("preset:"), std::string::npos) << out_;
        EXPECT_EQ(out_.find(fx::SyntheticGame::helpText(370)), std::string::npos) << out_;
        EXPECT_FALSE(cfgWritten());
        EXPECT_FALSE(mt::engine::sound().digitalSoundAllowed);  // no sound service was started
    }
}

TEST_F(GameEntryTest, ANamedPresetSkipsTheStartMenu) {
    EXPECT_EQ(runGame({"--enhanced"}, ""), -1);
    EXPECT_NE(out_.find("[info] preset: Enhanced\n"), std::string::npos) << out_;
    EXPECT_FALSE(cfgWritten());  // the switch lasts for this run only
}

}  // namespace
