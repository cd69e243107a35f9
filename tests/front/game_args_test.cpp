#include <gtest/gtest.h>

#include "front/game.h"

namespace {

using mt::game::GameMode;
constexpr GameMode kMenu = GameMode::NewCampaign, kMission = GameMode::CommandLineMission;
const std::optional<mt::Preset> kNone, kEnhanced = mt::Preset::Enhanced, kOriginal = mt::Preset::Original;

struct ScanCase {
    std::vector<std::string> args;
    size_t commandAt;  // 0: no developer command
    GameMode mode;
    uint32_t missionIndex;
    std::optional<mt::Preset> preset;
    bool noDigital, noTitle, help, launcher;
};

TEST(GameArgs, OriginalSwitchesAndMissionNumbers) {
    const ScanCase cases[] = {
        {{"mt"}, 0, kMenu, 0, kNone, false, false, false, false},
        {{"mt", "5"}, 0, kMission, 4, kNone, false, false, false, false},
        {{"mt", "12"}, 0, kMission, 11, kNone, false, false, false, false},
        {{"mt", "80"}, 0, kMission, 79, kNone, false, false, false, false},
        {{"mt", "0"}, 0, kMenu, 0, kNone, false, false, false, false},
        {{"mt", "81"}, 0, kMenu, 0, kNone, false, false, false, false},
        {{"mt", "5", "d", "t"}, 0, kMission, 4, kNone, true, true, false, false},
        {{"mt", "d", "5"}, 0, kMission, 4, kNone, true, false, false, false},
        {{"mt", "dt", "5"}, 0, kMission, 49, kNone, true, true, false, false},
        {{"mt", "d5"}, 0, kMission, 3, kNone, true, false, false, false},
        {{"mt", "T"}, 0, kMenu, 0, kNone, false, true, false, false},
        {{"mt", "h"}, 0, kMenu, 0, kNone, false, false, true, false},
        {{"mt", "5", "?"}, 0, kMenu, 0, kNone, false, false, true, false},
        {{"mt", "--enhanced"}, 0, kMenu, 0, kEnhanced, false, false, false, false},
        {{"mt", "--original", "--enhanced"}, 0, kMenu, 0, kEnhanced, false, false, false, false},
        {{"mt", "--enhanced", "--launcher", "7"}, 0, kMission, 6, kEnhanced, false, false, false, true},
        // Developer mode: what stands before the command counts, every word of
        // it; the words after it are the command's own.
        {{"mt", "5", "--main-loop"}, 2, kMission, 4, kNone, false, false, false, false},
        {{"mt", "--main-loop", "5"}, 1, kMenu, 0, kNone, false, false, false, false},
        {{"mt", "--enhanced", "--screen", "title"}, 2, kMenu, 0, kEnhanced, false, false, false, false},
        {{"mt", "--screen", "title", "--enhanced"}, 1, kMenu, 0, kNone, false, false, false, false},
        {{"mt", "--original", "12", "t", "--main-loop"}, 4, kMission, 11, kOriginal, false, true, false, false},
        {{"mt", "--launcher", "d", "--enhanced", "--screen", "x"}, 4, kMenu, 0, kEnhanced, true, false, false, true},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name);
        mt::game::GameArgs a = mt::game::scanGameArgs(c.args, c.commandAt);
        EXPECT_EQ(a.error, "");
        EXPECT_EQ(a.devMode, c.commandAt != 0);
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

// A word the game would drop runs something else than what was asked: a
// save folder given before the command wrote the Game folder's own saves.
TEST(GameArgs, WordsNeitherTheGameNorTheCommandReadsAreRefused) {
    const std::string beforeTheCommand = " before the command: a command's options go after it: zuveride ";
    const struct {
        std::vector<std::string> args;
        size_t commandAt;
        std::string error;
    } cases[] = {
        {{"mt", "--save-dir", "S", "--screen", "campaign"},
         3,
         "--save-dir" + beforeTheCommand + "--screen ... --save-dir"},
        {{"mt", "--original", "--keys", "Esc", "--main-loop"},
         4,
         "--keys" + beforeTheCommand + "--main-loop ... --keys"},
        {{"mt", "5", "--slot", "2", "--screen", "intel"}, 4, "--slot" + beforeTheCommand + "--screen ... --slot"},
        // Without a command: the game's own save folder has a name of its own.
        {{"mt", "--save-dir", "/home/dt"},
         0,
         "--save-dir is an option of the developer commands: the game's save folder is named by ZUVERIDE_SAVE_DIR"},
        {{"mt", "--orignal"}, 0, "--orignal is no option of the game (zuveride --help lists them)"},
        {{"mt", "7", "--keys", "Esc"}, 0, "--keys is no option of the game (zuveride --help lists them)"},
        {{"mt", "--x\n\x1b"}, 0, "--x\\x0a\\x1b is no option of the game (zuveride --help lists them)"},
        // The first word refused is named, before the help switch is read.
        {{"mt", "--a", "--b", "h"}, 0, "--a is no option of the game (zuveride --help lists them)"},
        // Only --main-loop plays the mission the original's number names.
        {{"mt", "5", "--screen", "briefing"},
         2,
         "\"5\" before --screen: a mission number before a command plays only with --main-loop (zuveride 5 "
         "--main-loop)"},
        {{"mt", "d", "12", "--play-mission", "3"},
         3,
         "\"12\" before --play-mission: a mission number before a command plays only with --main-loop (zuveride 12 "
         "--main-loop)"},
        // Taken: the game's switches before any command, and what follows a command.
        {{"mt", "5", "d", "t", "--main-loop", "--save-dir", "S"}, 4, ""},
        {{"mt", "--enhanced", "--launcher", "dt", "--screen", "x", "--zz"}, 4, ""},
        {{"mt", "0", "--screen", "x"}, 2, ""},  // no mission: 0 and 81 are the menu's
        {{"mt", "h", "--screen", "x"}, 2, ""},
        {{"mt", "--original", "5", "t"}, 0, ""},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name);
        EXPECT_EQ(mt::game::scanGameArgs(c.args, c.commandAt).error, c.error);
    }
}

TEST(GameArgs, TheStartMenuComesFirstUnlessSkipped) {
    const struct {
        std::vector<std::string> args;
        size_t commandAt;
        bool skipLauncher, screenshotRun, shown;
    } cases[] = {
        {{"mt"}, 0, false, false, true},
        {{"mt", "5"}, 0, false, false, true},
        {{"mt", "--enhanced"}, 0, false, false, false},
        {{"mt", "--original"}, 0, false, false, false},
        {{"mt", "--enhanced", "--launcher"}, 0, false, false, true},
        {{"mt"}, 0, true, false, false},
        {{"mt", "--launcher"}, 0, true, false, true},
        {{"mt"}, 0, false, true, false},
        {{"mt", "--launcher"}, 0, false, true, true},
        {{"mt", "--launcher", "--screen", "title"}, 2, false, false, false},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name + (c.skipLauncher ? "(skip_launcher)" : "") + (c.screenshotRun ? "(--shot)" : ""));
        mt::Settings s;
        s.skip_launcher = c.skipLauncher;
        s.screenshot_run = c.screenshotRun;
        EXPECT_EQ(mt::game::startMenuWanted(mt::game::scanGameArgs(c.args, c.commandAt), s), c.shown);
    }
}

}  // namespace
