#pragma once
// The title, the menu and the difficulty screen in process: the front rig
// (tests/campaign/front_rig.h) with the flow's tables and files of the
// synthetic Game folder, a save directory of the test's own, and an idle
// step that moves the key-script clock (10 ms) and the game clock (3 ticks),
// so key scripts drive the screens' loops.
#include <gtest/gtest.h>

#include "campaign/config.h"
#include "campaign/front_rig.h"
#include "campaign/save_dir.h"
#include "fixtures/front_flow.h"
#include "fixtures/temp_dir.h"
#include "front/button_lists.h"
#include "platform/input/key_script.h"
#include "platform/ticker.h"

namespace flowscreens {

class FlowScreenTest : public fronttest::FrontTest {
   protected:
    void SetUp() override {
        FrontTest::SetUp();
        fx::putFlowTables(exe_);
        installExe();
        installArchive([](fx::KrlibWriter& lib) { fx::addFlowFiles(lib); });
        mt::game::menuReset();
        mt::game::front::difficultyReset();
        mt::engine::tickerHooks().idle = [] { fronttest::StepClock::sleep(1); };
        mt::game::setSaveDir(saves_.str());
    }
    void TearDown() override {
        mt::game::menuReset();
        mt::game::front::difficultyReset();
        FrontTest::TearDown();
    }

    fx::TempDir saves_;
};

}  // namespace flowscreens
