#include <gtest/gtest.h>

#include "front/game.h"

namespace {

using mt::game::GameMode;
constexpr GameMode kMenu = GameMode::NewCampaign, kMission = GameMode::CommandLineMission;
const std::optional<mt::Preset> kNone, kEnhanced = mt::Preset::Enhanced;

struct ScanCase {
    std::vector<std::string> args;
    bool devMode;
    GameMode mode;
    uint32_t missionIndex;
    std::optional<mt::Preset> preset;
    bool noDigital, noTitle, help, launcher;
};

TEST(GameArgs, OriginalSwitchesAndMissionNumbers) {
    const ScanCase cases[] = {
        {{"mt"}, false, kMenu, 0, kNone, false, false, false, false},
        {{"mt", "5"}, false, kMission, 4, kNone, false, false, false, false},
        {{"mt", "12"}, false, kMission, 11, kNone, false, false, false, false},
        {{"mt", "80"}, false, kMission, 79, kNone, false, false, false, false},
        {{"mt", "0"}, false, kMenu, 0, kNone, false, false, false, false},
        {{"mt", "81"}, false, kMenu, 0, kNone, false, false, false, false},
        {{"mt", "5", "d", "t"}, false, kMission, 4, kNone, true, true, false, false},
        {{"mt", "d", "5"}, false, kMission, 4, kNone, true, false, false, false},
        {{"mt", "dt", "5"}, false, kMission, 49, kNone, true, true, false, false},
        {{"mt", "d5"}, false, kMission, 3, kNone, true, false, false, false},
        {{"mt", "T"}, false, kMenu, 0, kNone, false, true, false, false},
        {{"mt", "h"}, false, kMenu, 0, kNone, false, false, true, false},
        {{"mt", "5", "?"}, false, kMenu, 0, kNone, false, false, true, false},
        {{"mt", "--enhanced"}, false, kMenu, 0, kEnhanced, false, false, false, false},
        {{"mt", "--original", "--enhanced"}, false, kMenu, 0, kEnhanced, false, false, false, false},
        {{"mt", "--enhanced", "--launcher", "7"}, false, kMission, 6, kEnhanced, false, false, false, true},
        // Developer mode: only what stands before the first "--" word counts,
        // that word's own preset included.
        {{"mt", "5", "--main-loop"}, true, kMission, 4, kNone, false, false, false, false},
        {{"mt", "--main-loop", "5"}, true, kMenu, 0, kNone, false, false, false, false},
        {{"mt", "--enhanced", "--screen", "title"}, true, kMenu, 0, kEnhanced, false, false, false, false},
        {{"mt", "--screen", "title", "--enhanced"}, true, kMenu, 0, kNone, false, false, false, false},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name);
        mt::game::GameArgs a = mt::game::scanGameArgs(c.args, c.devMode);
        EXPECT_EQ(a.help, c.help);
        if (c.help) continue;
        EXPECT_EQ(a.mode, c.mode);
        EXPECT_EQ(a.missionIndex, c.missionIndex);
        EXPECT_EQ(a.preset, c.preset);
        EXPECT_EQ(a.noDigital, c.noDigital);
        EXPECT_EQ(a.noTitle, c.noTitle);
        EXPECT_EQ(a.launcher, c.launcher);
    }
}

TEST(GameArgs, TheStartMenuComesFirstUnlessSkipped) {
    const struct {
        std::vector<std::string> args;
        bool devMode, skipLauncher, screenshotRun, shown;
    } cases[] = {
        {{"mt"}, false, false, false, true},
        {{"mt", "5"}, false, false, false, true},
        {{"mt", "--enhanced"}, false, false, false, false},
        {{"mt", "--original"}, false, false, false, false},
        {{"mt", "--enhanced", "--launcher"}, false, false, false, true},
        {{"mt"}, false, true, false, false},
        {{"mt", "--launcher"}, false, true, false, true},
        {{"mt"}, false, false, true, false},
        {{"mt", "--launcher"}, false, false, true, true},
        {{"mt", "--launcher", "--screen", "title"}, true, false, false, false},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name + (c.skipLauncher ? "(skip_launcher)" : "") + (c.screenshotRun ? "(--shot)" : ""));
        mt::Settings s;
        s.skip_launcher = c.skipLauncher;
        s.screenshot_run = c.screenshotRun;
        EXPECT_EQ(mt::game::startMenuWanted(mt::game::scanGameArgs(c.args, c.devMode), s), c.shown);
    }
}

}  // namespace
