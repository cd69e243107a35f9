// The whole game end to end, once in each preset: the start menu's road into
// the main loop in process, then a private copy of the real program on one
// written synthetic Game folder plays a new campaign from the title through
// every screen and a mission to a saved slot, and a second run continues the
// saved campaign. Each check catches a broken hand-over between screens,
// files or runs. The keys run on wall-clock time, each timed from the anchor
// of the screen it is meant for; a key due early waits for its anchor.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "campaign/campaign.h"
#include "campaign/campaign_file.h"
#include "campaign/config.h"
#include "campaign/config_files.h"
#include "campaign/game_state.h"
#include "campaign/loadout.h"
#include "campaign/tables.h"
#include "fixtures/area_files.h"
#include "fixtures/bmp_reader.h"
#include "fixtures/campaign_screen_files.h"
#include "fixtures/exe_builder.h"
#include "fixtures/narrated_screens.h"
#include "fixtures/run_program.h"
#include "fixtures/soldier_files.h"
#include "fixtures/synthetic_game.h"
#include "fixtures/temp_dir.h"
#include "front/game.h"
#include "launcher_rig.h"
#include "platform/base/error.h"
#include "platform/files/exeimage.h"
#include "platform/files/gamefs.h"
#include "platform/files/krlib.h"
#include "platform/gfx/gfx.h"
#include "platform/input/key_script.h"
#include "synthetic_next_weapon.h"

namespace {

namespace fs = std::filesystem;
namespace g = mt::game;
namespace f = mt::game::front;

// The new campaign's road. The leader is the first year's second candidate;
// on the marching order the pointer goes from the leave hotspot (295, 146)
// onto the leader's first weapon (95, 43), where the first Enter selects the
// field and the second steps the weapon on. On the campaign screen it goes
// from the "n" button onto slot 2's save button. Keys typed into a prompt
// each wait until it takes them: an Enter read in the pass that redraws a
// typed character is taken as text.
constexpr const char* kWgNewCampaign =
    "Enter@title+1,s@menu+1,"
    "n@recruit+1,s@recruit+1.5,N@prompt+0,a@prompt+0,m@prompt+0,e@prompt+0,Enter@prompt+0,"
    "n@intel+1.5,"
    "m@briefing+1.5,Move-100_-52@briefing+2,Move-100_-51@briefing+2.2,Enter@briefing+2.6,Enter@briefing+3.4,"
    "e@briefing+4.2,n@briefing+5,"
    "n@bull+1.5,Esc@insertion+1.5,"
    "Esc@mission+2,Left@mission+3,Up@mission+3.5,Enter@mission+4.5,m@mission+5.5,m@mission+7,Esc@mission+8.5,"
    "y@mission+9.5,"
    "Esc@extraction+1.5,n@debrief+1.5,"
    "Move-100_-100@campaign+1.5,Move-43_-55@campaign+1.7,Enter@campaign+2.1,"
    "N@prompt+0,e@prompt+0,w@prompt+0,Enter@prompt+0,AltX@campaign+5";
constexpr int kWgLeader = 2;  // fx::candidateSoldier(1)
constexpr const char* kWgCampaignName = "Name";
constexpr const char* kWgSlotName = "New";
constexpr int kWgSlot = 2;
// The restart: the saved campaign continued up to the intelligence screen.
constexpr const char* kWgContinue = "Enter@title+1,c@menu+1,n@campaign+1.5";

// Limits, not timings: the late shot only ends a run that lost its way.
constexpr int kWgLateShot = 300;
constexpr int kWgIntelShot = 40;
constexpr int kWgRoadSteps = 100000;  // idle steps of the in-process road

// The start menu's keys before the script, timed from the script's start
// (the start menu sets no anchor: it is the first screen): Original plays at
// once; Enhanced turns modern gameplay on in the Setup page first.
const char* wgLauncherKeys(bool enhanced) { return enhanced ? "s@0.3,m@setup+0.3,Esc@setup+0.6,e@setup+1," : "o@0.3,"; }

std::string wgPresetName(bool enhanced) { return enhanced ? "Enhanced" : "Original"; }

// The last log line of the flow and the script, for replaying a run by hand.
std::string wgWhereItStopped(const fx::ProgramRun& r, const std::string& keys) {
    std::string last = "(no flow step)";
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);)
        if (line.find("main loop:") != std::string::npos || line.find("mission loop:") != std::string::npos)
            last = line;
    return "reached: " + last + "\nscript: " + keys + "\nstdout:\n" + r.out + "\nstderr:\n" + r.err;
}

bool wgParse(const fs::path& file, g::CampaignHeader& h, std::vector<g::RosterEntry>& entries) {
    if (!fs::is_regular_file(file)) return false;
    const std::vector<uint8_t> bytes = fx::readAll(file);
    return g::parseCampaign(bytes.data(), bytes.size(), h, entries);
}

class WholeGame : public launchertest::LauncherTest {
   protected:
    void SetUp() override {
        LauncherTest::SetUp();
        game_.files().erase("s.cnf");  // no slot used yet
        game_.writeTo(inProcess_.path());
        mt::resources().clear();
        mt::gameFS().setRoot(inProcess_.str());
        ASSERT_TRUE(mt::exe().load("mt.exe"));
        savedFrameWait_ = mt::gfx().frameWait;
        mt::engine::tickerHooks().installTickService = nullptr;
        mt::engine::sound().digitalSoundAllowed = nullptr;
    }
    void TearDown() override {
        f::setKeyScript("");
        mt::engine::sound().shutdown();
        mt::engine::sound().digitalSoundAllowed = nullptr;
        mt::gfx().frameWait = savedFrameWait_;
        LauncherTest::TearDown();
    }

    // The start menu's road in process: `mt --launcher` with the start
    // menu's keys and then the game's script; the window is closed as soon
    // as the menu's key of the script is taken and the flow has gone on.
    std::string startMenuRoad(bool enhanced) {
        const std::string script = std::string(wgLauncherKeys(enhanced)) + kWgNewCampaign;
        f::setKeyScript(script);
        size_t menuKey = 0;
        while (menuKey < f::keyScript().size() && f::keyScript()[menuKey].anchor != "menu") ++menuKey;
        int takenAt = -1;
        fronttest::StepClock::onStep = [&](int step) {
            if (step > kWgRoadSteps) throw mt::QuitRequested{};  // lost its way: the checks tell
            if (f::keyScriptPos() <= menuKey) return;
            if (takenAt < 0) takenAt = step;
            if (step - takenAt >= 200) throw mt::QuitRequested{};
        };
        g::g().titlePending = 1;
        testing::internal::CaptureStdout();
        try {
            mt::game::run({"mt", "--launcher"});
        } catch (const mt::QuitRequested&) {
        } catch (...) {
            testing::internal::GetCapturedStdout();
            throw;
        }
        return testing::internal::GetCapturedStdout();
    }

    fx::ProgramRun runCopy(const fx::ProgramCopy& copy, const std::vector<std::string>& args, int timeout) {
        return fx::runProgram(copy.program().string(), args, copy.folder(), {"ZUVERIDE_SAVE_DIR"}, timeout);
    }

    void playBothRuns(bool enhanced);

    fx::SyntheticGame game_;
    fx::TempDir inProcess_;

   private:
    std::function<void()> savedFrameWait_;
};

// The steps logged in order: campaign steps 0..8 of a new campaign, the
// mission loop between steps 6 and 7, then step 1 of the continued one.
void wgExpectNewCampaignSteps(const std::string& out) {
    size_t last = 0;
    for (const char* step :
         {"campaign step 0 (mode 2", "campaign step 1 (mode 2", "campaign step 2 (mode 2", "campaign step 3 (mode 2",
          "campaign step 4 (mode 2", "campaign step 5 (mode 2", "campaign step 6 (mode 2", "mission loop: start",
          "campaign step 7 (mode 2", "campaign step 8 (mode 2", "campaign step 1 (mode 1"}) {
        SCOPED_TRACE(step);
        const size_t at = out.find(step, last);
        ASSERT_NE(at, std::string::npos);
        last = at;
    }
    EXPECT_EQ(out.find("campaign step 2 (mode 1"), std::string::npos);
}

void WholeGame::playBothRuns(bool enhanced) {
    const std::string preset = wgPresetName(enhanced);

    // The start menu hands over to the game in the preset chosen.
    const std::string road = startMenuRoad(enhanced);
    EXPECT_NE(road.find("[info] preset: " + preset + "\n"), std::string::npos) << road;
    EXPECT_NE(road.find("campaign step 0 (mode 2"), std::string::npos) << road;
    if (enhanced) {
        EXPECT_TRUE(cfgHas("modern_gameplay = 1")) << cfgText();
    }

    fx::ProgramCopy copy(ZV_BINARY);
    const fs::path folder = copy.folder() / "Game";
    game_.writeTo(folder);
    const std::string presetArg = enhanced ? "--enhanced" : "--original";

    // 1. The Setup page, then the new campaign to a saved slot and Alt-X.
    const std::string setupKeys = enhanced ? "m@setup+0.5,Esc@setup+1" : "Esc@setup+0.5";
    const fx::ProgramRun setup = runCopy(copy, {"--setup-screen", "--keys", setupKeys}, 120);
    ASSERT_EQ(setup.exitCode, 0) << setup.err;
    const std::string newCampaign = kWgNewCampaign;
    const fx::ProgramRun first = runCopy(copy,
                                         {presetArg, "--main-loop", "--keys", newCampaign, "--shot", "late.bmp",
                                          "--shot-after", std::to_string(kWgLateShot)},
                                         kWgLateShot + 120);
    const std::string firstWhere = wgWhereItStopped(first, newCampaign);
    ASSERT_EQ(first.exitCode, 0) << firstWhere;
    EXPECT_FALSE(fs::exists(copy.folder() / "late.bmp")) << firstWhere;  // Alt-X ended it, not the limit
    {
        SCOPED_TRACE(firstWhere);
        wgExpectNewCampaignSteps(first.out);
    }
    EXPECT_EQ(first.err.find("[error]"), std::string::npos) << firstWhere;

    const std::vector<uint8_t> cfgBytes = fx::readAll(copy.folder() / "zuveride.cfg");
    const std::string cfg(cfgBytes.begin(), cfgBytes.end());
    EXPECT_FALSE(cfg.empty());
    EXPECT_EQ(cfg.find("modern_gameplay = 1\n") != std::string::npos, enhanced) << cfg;

    g::ConfigFile cnf;
    const std::vector<uint8_t> cnfBytes = fx::readAll(folder / "s.cnf");
    ASSERT_TRUE(g::parseConfig(cnfBytes.data(), cnfBytes.size(), cnf)) << firstWhere;
    EXPECT_EQ(cnf.lastSlot, kWgSlot);
    EXPECT_EQ(cnf.used[kWgSlot], 1);
    EXPECT_EQ(std::string(cnf.names[kWgSlot].data()), kWgSlotName);

    g::CampaignHeader saved;
    std::vector<g::RosterEntry> savedRoster;
    ASSERT_TRUE(wgParse(folder / "c2.cmp", saved, savedRoster)) << firstWhere;
    EXPECT_EQ(g::campaignName(saved), kWgCampaignName);
    EXPECT_EQ(saved.slot, kWgSlot);
    EXPECT_EQ(saved.campaign, 0);
    EXPECT_EQ(saved.leaderId, kWgLeader);
    const auto leader = std::find_if(savedRoster.begin(), savedRoster.end(),
                                     [](const g::RosterEntry& e) { return e.soldierId == kWgLeader; });
    ASSERT_NE(leader, savedRoster.end());
    EXPECT_EQ(leader->missions, 1);
    EXPECT_EQ(saved.missionLog[0].missionNumber, fx::SyntheticGame::kMission);
    EXPECT_EQ(saved.missionLog[0].won, 0);
    EXPECT_EQ(saved.mission, fx::SyntheticGame::kMissionAfterLoss);  // a lost mission moved the campaign on
    const int recruited = int8_t(fx::seRecord(kWgLeader).weapons[0]);
    EXPECT_EQ(int8_t(saved.preferredWeapons[0]), syntheticNextWeapon(game_, recruited, 0));

    // 2. Without the autosave, the saved slot continued from the menu.
    fs::remove(folder / "c8.cmp");
    fx::ProgramRun second;
    std::optional<fx::IndexedBmp> intel;
    for (int limit : {kWgIntelShot, 3 * kWgIntelShot}) {  // once more, later, on a slow machine
        fs::remove(copy.folder() / "intel.bmp");
        second = runCopy(copy,
                         {presetArg, "--main-loop", "--keys", kWgContinue, "--shot", "intel.bmp", "--shot-after",
                          std::to_string(limit)},
                         limit + 120);
        if (second.out.find("campaign step 2 (mode 1") != std::string::npos) break;
    }
    const std::string secondWhere = wgWhereItStopped(second, kWgContinue);
    ASSERT_EQ(second.exitCode, 0) << secondWhere;
    const size_t step1 = second.out.find("campaign step 1 (mode 1");
    ASSERT_NE(step1, std::string::npos) << secondWhere;
    EXPECT_NE(second.out.find("campaign step 2 (mode 1", step1), std::string::npos) << secondWhere;
    intel = fx::readIndexedBmp(copy.folder() / "intel.bmp");
    ASSERT_TRUE(intel) << secondWhere;
    // Mission 1's marker on its area's map, the outer outline in a blink colour.
    const int region = fx::areas()[size_t(fx::narratedWorld(fx::SyntheticGame::kMissionAfterLoss))].region;
    const int x0 = 120 - fx::mapWidth(region) / 2, y0 = 96 - fx::mapHeight(region) / 2;
    const int mx = x0 + fx::intelMarkerX(fx::SyntheticGame::kMissionAfterLoss);
    const int my = y0 + fx::intelMarkerY(fx::SyntheticGame::kMissionAfterLoss);
    EXPECT_EQ(intel->at(mx - 3, my - 2), 0x04) << secondWhere;
    EXPECT_TRUE(intel->at(mx - 4, my - 3) == 0x0C || intel->at(mx - 4, my - 3) == 0x0F)
        << int(intel->at(mx - 4, my - 3));

    // The autosave written on leaving the campaign screen is the slot's
    // campaign but for its slot byte: the slot was loaded.
    g::CampaignHeader continued;
    std::vector<g::RosterEntry> continuedRoster;
    ASSERT_TRUE(wgParse(folder / "c8.cmp", continued, continuedRoster)) << secondWhere;
    EXPECT_EQ(continued.slot, 8);
    continued.slot = saved.slot;
    EXPECT_TRUE(continued == saved);
    EXPECT_TRUE(continuedRoster == savedRoster);
}

TEST_F(WholeGame, Original) { playBothRuns(false); }

TEST_F(WholeGame, Enhanced) { playBothRuns(true); }

}  // namespace
