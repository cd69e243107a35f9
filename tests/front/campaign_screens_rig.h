#pragma once
// The recruit and campaign screens in process: the front end's rig (block
// fonts, the overlays' clock, the panels' texts) with both screens' tables,
// texts and sprite sets, the soldier files, a Game folder with save files
// and a save directory beside it. Every idle step of the game clock is a
// step of the overlays' clock too, so a screen's frames move the key
// script on: 20 ms a frame, a scripted key every 20 frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "../campaign/front_rig.h"
#include "campaign/campaign_file.h"
#include "campaign/roster.h"
#include "campaign/save_dir.h"
#include "fixtures/campaign_screen_files.h"
#include "fixtures/save_files.h"
#include "fixtures/screen_files.h"
#include "fixtures/soldier_files.h"
#include "front/button_lists.h"
#include "platform/files/gamefs.h"
#include "platform/ticker.h"

namespace campaignscreentest {

namespace fs = std::filesystem;
namespace g = mt::game;
namespace c = mt::game::campaign;
namespace f = mt::game::front;
using fronttest::NoticeWatch;
using fronttest::StepClock;

class CampaignScreensTest : public fronttest::FrontTest {
   protected:
    static constexpr int kCampaignPicture = 9;

    void SetUp() override {
        FrontTest::SetUp();
        fx::putCampaignScreens(exe_);
        fx::putSoldierNames(exe_);
        fx::putSlotFileName(exe_);
        installExe();
        installSoldiers();
        mt::engine::tickerHooks().idle = [] { StepClock::sleep(0); };
        // Made as the program makes it at start: a save folder that is
        // missing during a run fails every read.
        fs::create_directories(saves());
        g::setSaveDir(saves().string());
        f::recruitReset();
        f::campaignScreenReset();
    }

    void TearDown() override {
        f::recruitReset();
        f::campaignScreenReset();
        g::setSaveDir("");
        FrontTest::TearDown();
    }

    // The soldier files (fx::seRecord of each id but those of
    // fx::kSoldiersWithoutFile), changed by `edit` where it says; with
    // `fullPicture` the campaign screen's background fills the page.
    void installSoldiers(const std::function<void(int id, fx::SeFixture&)>& edit = {}, bool fullPicture = false) {
        installArchive([&](fx::KrlibWriter& lib) {
            if (fullPicture) {
                const std::string name = fx::pictureName(kCampaignPicture) + ".pic";
                lib.remove(name);
                lib.add(name, fx::fullScreenPicture(kCampaignPicture));
            }
            fx::addCampaignScreenFiles(lib);
            for (int id = 0; id < 48; ++id) {
                const auto& missing = fx::kSoldiersWithoutFile;
                if (std::find(missing.begin(), missing.end(), id) != missing.end()) continue;
                fx::SeFixture s = fx::seRecord(id);
                if (edit) edit(id, s);
                lib.add(fx::soldierFileName(id), fx::seFile(s));
            }
        });
    }

    fs::path game() const { return dir_.path(); }
    fs::path saves() const { return dir_.path() / "saves"; }
    // The save folder as a run starts with it: there and empty, and named
    // anew (nothing found or written there yet).
    void emptySaves() const {
        fs::remove_all(saves());
        fs::create_directories(saves());
        g::setSaveDir(saves().string());
    }

    // The campaign a slot's file holds; false when it is missing or short.
    bool parseSlot(const fs::path& file, g::CampaignHeader& h, std::vector<g::RosterEntry>* entries = nullptr) {
        if (!fs::is_regular_file(file)) return false;
        const std::vector<uint8_t> bytes = fx::readAll(file);
        std::vector<g::RosterEntry> e;
        if (!g::parseCampaign(bytes.data(), bytes.size(), h, e)) return false;
        if (entries) *entries = std::move(e);
        return true;
    }

    // Runs `screen` with the key script; the steps of the script's clock run
    // `onStep` with the number of script keys taken so far.
    int run(int (*screen)(), const std::string& keys, const std::function<void(size_t taken)>& onStep = {}) {
        f::setKeyScript(keys);
        StepClock::onStep = [onStep](int) {
            if (onStep) onStep(f::keyScriptPos());
        };
        const int answer = screen();
        StepClock::onStep = nullptr;
        return answer;
    }
};

// The run of the black label drawn on an unpressed button: its length when
// it starts where a label of `text` starts (propbold, centred).
inline int labelRun(const fx::ButtonRecord& b, const std::string& text) {
    const int w = fx::blockTextWidth(1, text);
    const int d = std::max(0, (b.w - w) >> 1);
    return fronttest::runAt(b.x + d + 2, b.y + 3, 0);
}

}  // namespace campaignscreentest
