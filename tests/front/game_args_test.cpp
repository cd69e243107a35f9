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
        // The mission is the number a word writes, whichever word holds it
        // and whatever letters stand before it (the original's digit
        // positions made dt 5 mission 50, d5 and -5 mission 4, t 12 mission
        // 1, and -12 the menu).
        {{"mt", "dt", "5"}, 0, kMission, 4, kNone, true, true, false, false},
        {{"mt", "d5"}, 0, kMission, 4, kNone, true, false, false, false},
        {{"mt", "t", "12"}, 0, kMission, 11, kNone, false, true, false, false},
        {{"mt", "-5"}, 0, kMission, 4, kNone, false, false, false, false},
        {{"mt", "/5"}, 0, kMission, 4, kNone, false, false, false, false},
        {{"mt", "T5"}, 0, kMission, 4, kNone, false, true, false, false},
        {{"mt", "-12"}, 0, kMission, 11, kNone, false, false, false, false},
        {{"mt", "-05"}, 0, kMission, 4, kNone, false, false, false, false},
        {{"mt", "05"}, 0, kMission, 4, kNone, false, false, false, false},
        {{"mt", "/dt80"}, 0, kMission, 79, kNone, true, true, false, false},
        {{"mt", "d", "7", "t"}, 0, kMission, 6, kNone, true, true, false, false},
        {{"mt", "123"}, 0, kMenu, 0, kNone, false, false, false, false},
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
        // The switches as DOS players wrote them, behind a - or a /.
        {{"mt", "-d", "/T", "--main-loop"}, 3, kMenu, 0, kNone, true, true, false, false},
        {{"mt", "-Dt", "12"}, 0, kMission, 11, kNone, true, true, false, false},
        {{"mt", "-?"}, 0, kMenu, 0, kNone, false, false, true, false},
        {{"mt", "-H", "--screen", "x"}, 2, kMenu, 0, kNone, false, false, true, false},
        {{"mt", "/?"}, 0, kMenu, 0, kNone, false, false, true, false},
        {{"mt", "/d", "/T", "-7", "--main-loop"}, 4, kMission, 6, kNone, true, true, false, false},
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
// save folder given before the command would write the Game folder's own
// saves.
TEST(GameArgs, WordsNeitherTheGameNorTheCommandReadsAreRefused) {
    const std::string beforeTheCommand = " before the command: a command's options go after it: zuveride ";
    const std::string listed = " (README.md lists them)";
    const std::string noSwitch = " is no switch of the game (its switches are d, t, h, ? and a mission number)";
    const std::string noNumber =
        " is no mission number: a mission is written as its number, 1..80, alone or after the switch letters (5, t5)";
    const struct {
        std::vector<std::string> args;
        size_t commandAt;
        std::string error;
    } cases[] = {
        {{"mt", "--save-dir", "S", "--screen", "campaign"},
         3,
         "--save-dir" + beforeTheCommand + "--screen campaign --save-dir S"},
        {{"mt", "--original", "--keys", "Esc", "--main-loop"},
         4,
         "--keys" + beforeTheCommand + "--original --main-loop --keys Esc"},
        // The line holds no other word out of place: the number as --screen reads a mission.
        {{"mt", "5", "--slot", "2", "--screen", "intel"},
         4,
         "--slot" + beforeTheCommand + "--screen intel --mission 4 --slot 2"},
        // Without a command: the game's own save folder has a name of its own.
        {{"mt", "--save-dir", "/home/dt"},
         0,
         "--save-dir is an option of the developer commands: the game's save folder is named by ZUVERIDE_SAVE_DIR"},
        // --help prints the original's text, which lists neither.
        {{"mt", "--orignal"}, 0, "--orignal is no option of the program or the game" + listed},
        {{"mt", "7", "--keys", "Esc"},
         0,
         "--keys is no option of the game: it is a developer command's, written after the command" + listed},
        {{"mt", "--x\n\x1b"}, 0, "--x\\x0a\\x1b is no option of the program or the game" + listed},
        // The first word refused is named, before the help switch is read.
        {{"mt", "--a", "--b", "h"}, 0, "--a is no option of the program or the game" + listed},
        // Before a command, only the named command's own options are told to go after it.
        {{"mt", "--keys", "Esc", "--play-mission", "1"}, 3, "--keys" + beforeTheCommand + "--play-mission 1 --keys Esc"},
        {{"mt", "--savedir", "S", "--screen", "campaign"},
         3,
         "--savedir is no option of the program, the game or any developer command" + listed},
        {{"mt", "--ticks", "9", "--screen", "intel"},
         3,
         "--ticks before the command: --screen takes no such option" + listed},
        // --mission counts from 0: the hint plays the mission it names.
        {{"mt", "--mission", "4", "--main-loop"},
         3,
         "--mission before the command: --main-loop takes no such option: the flow starts at the title; mission 5 "
         "(--mission 4) plays alone with its number before the command: zuveride 5 --main-loop"},
        {{"mt", "--slot", "2", "--main-loop"},
         3,
         "--slot before the command: --main-loop takes no such option: the flow starts at the title; a mission "
         "number (1..80) before the command plays that mission alone; without --slot 2: zuveride --main-loop"},
        // A command's own words that are no option words, as its reader
        // takes them: not scanned for switch letters ("enhanced" would ask
        // for the help) nor the number after them taken for a mission.
        {{"mt", "enhanced", "2", "80%", "--view-world", "1"},
         4,
         "enhanced before the command: a command's own words go after it: zuveride --view-world 1 enhanced 2 80%"},
        {{"mt", "crawl", "--view-model", "0"},
         2,
         "crawl before the command: a command's own words go after it: zuveride --view-model 0 crawl"},
        {{"mt", "intel", "--screen"},
         2,
         "intel before the command: a command's own words go after it: zuveride --screen intel"},
        // A word of one dash that is more than the original's switches: its
        // letters must not be taken as switches (-window: d) and the word
        // dropped.
        {{"mt", "-save-dir", "S", "--screen", "campaign"},
         3,
         "\"-save-dir\"" + noSwitch + ": --save-dir goes after the command: zuveride --screen campaign --save-dir S"},
        {{"mt", "-keys", "Esc", "--setup-screen"},
         3,
         "\"-keys\"" + noSwitch + ": --keys goes after the command: zuveride --setup-screen --keys Esc"},
        {{"mt", "-slot", "2", "--main-loop"}, 3, "\"-slot\"" + noSwitch},
        {{"mt", "-x", "--play-mission", "1"}, 2, "\"-x\"" + noSwitch},
        // The program's own options written so are pointed to their -- form, as the game's are.
        {{"mt", "-window", "800x600"}, 0, "\"-window\"" + noSwitch + ": the option is --window"},
        {{"mt", "-data", "G", "--main-loop"}, 3, "\"-data\"" + noSwitch + ": the option is --data"},
        {{"mt", "/no-aspect"}, 0, "\"/no-aspect\"" + noSwitch + ": the option is --no-aspect"},
        {{"mt", "5", "-d-t"}, 0, "\"-d-t\"" + noSwitch},
        {{"mt", "-"}, 0, "\"-\"" + noSwitch},
        {{"mt", "-original"}, 0, "\"-original\"" + noSwitch + ": the option is --original"},
        {{"mt", "-help"}, 0, "\"-help\"" + noSwitch + ": the option is --help"},
        {{"mt", "-t\x1b"}, 0, "\"-t\\x1b\"" + noSwitch},
        // The same words behind a slash, as DOS players wrote switches.
        {{"mt", "/save-dir", "S", "--screen", "campaign"},
         3,
         "\"/save-dir\"" + noSwitch + ": --save-dir goes after the command: zuveride --screen campaign --save-dir S"},
        {{"mt", "/window", "800x600"}, 0, "\"/window\"" + noSwitch + ": the option is --window"},
        {{"mt", "/Enhanced"}, 0, "\"/Enhanced\"" + noSwitch},
        {{"mt", "/enhanced"}, 0, "\"/enhanced\"" + noSwitch + ": the option is --enhanced"},
        {{"mt", "/home/user/Game"}, 0, "\"/home/user/Game\"" + noSwitch},
        {{"mt", "/"}, 0, "\"/\"" + noSwitch},
        // Digits that are no number, and two numbers: the original made a
        // mission of them (5x and 5d mission 50, 1d2 mission 12, 5 12
        // mission 5).
        {{"mt", "5x"}, 0, "\"5x\"" + noNumber},
        {{"mt", "5d"}, 0, "\"5d\"" + noNumber},
        {{"mt", "1d2"}, 0, "\"1d2\"" + noNumber},
        {{"mt", "x5", "--main-loop"}, 2, "\"x5\"" + noNumber},
        {{"mt", "-5-"}, 0, "\"-5-\"" + noSwitch},
        {{"mt", "5", "12"}, 0, "\"5\" and \"12\" are two mission numbers: write one, 1..80"},
        {{"mt", "t5", "d", "-5", "--main-loop"}, 4, "\"t5\" and \"-5\" are two mission numbers: write one, 1..80"},
        // 0 names no mission: both words are numbers, not both missions.
        {{"mt", "0", "5"}, 0, "\"0\" and \"5\" are two mission numbers: write one, 1..80"},
        {{"mt", "5x", "h"}, 0, "\"5x\"" + noNumber},  // refused before the help is read
        // Only --main-loop plays the mission the original's number names.
        {{"mt", "5", "--screen", "briefing"},
         2,
         "\"5\" before --screen: a mission number before a command plays only with --main-loop (zuveride 5 "
         "--main-loop)"},
        {{"mt", "d", "12", "--play-mission", "3"},
         3,
         "\"12\" before --play-mission: a mission number before a command plays only with --main-loop (zuveride d 12 "
         "--main-loop)"},
        // The hint writes the mission as a plain number: zuveride -5
        // --main-loop played mission 4.
        {{"mt", "-5", "--screen", "intel"},
         2,
         "\"-5\" before --screen: a mission number before a command plays only with --main-loop (zuveride 5 "
         "--main-loop)"},
        {{"mt", "Dt12", "--screen", "intel"},
         2,
         "\"Dt12\" before --screen: a mission number before a command plays only with --main-loop (zuveride dt 12 "
         "--main-loop)"},
        // A number that names no mission is refused before any command.
        {{"mt", "0", "--screen", "intel"},
         2,
         "\"0\" before --screen names no mission (missions are 1..80), and a mission number before a command plays "
         "only with --main-loop"},
        {{"mt", "81", "--screen", "intel"},
         2,
         "\"81\" before --screen names no mission (missions are 1..80), and a mission number before a command plays "
         "only with --main-loop"},
        {{"mt", "t", "0", "--main-loop"}, 3, "\"0\" before --main-loop names no mission: missions are 1..80"},
        {{"mt", "-081", "--main-loop"}, 2, "\"-081\" before --main-loop names no mission: missions are 1..80"},
        // Taken: the game's switches before any command, and what follows a command.
        {{"mt", "5", "d", "t", "--main-loop", "--save-dir", "S"}, 4, ""},
        {{"mt", "--enhanced", "--launcher", "dt", "--screen", "x", "--zz"}, 4, ""},
        {{"mt", "0"}, 0, ""},  // no command: 0 and 81 start the menu, with a warning
        {{"mt", "h", "--screen", "x"}, 2, ""},
        {{"mt", "--original", "5", "t"}, 0, ""},
        {{"mt", "-d", "/t", "-5", "--main-loop"}, 4, ""},
        {{"mt", "/D", "/?", "--screen", "x"}, 3, ""},
        {{"mt", "t", "12", "--main-loop"}, 3, ""},
    };
    for (const auto& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name);
        EXPECT_EQ(mt::game::scanGameArgs(c.args, c.commandAt).error, c.error);
    }
}

// Without a command a number that names no mission starts the menu, as in
// the original, and the player is told why no mission plays.
TEST(GameArgs, ANumberThatNamesNoMissionIsToldAndLeadsToTheMenu) {
    const struct {
        std::vector<std::string> args;
        std::string warning;  // "": none
    } cases[] = {
        {{"mt", "0"},
         "\"0\" names no mission (missions are 1..80): the game starts as it does without a mission number"},
        {{"mt", "t", "81"},
         "\"81\" names no mission (missions are 1..80): the game starts as it does without a mission number"},
        {{"mt", "-00"},
         "\"-00\" names no mission (missions are 1..80): the game starts as it does without a mission number"},
        {{"mt", "99999999999999999999"},
         "\"99999999999999999999\" names no mission (missions are 1..80): the game starts as it does without a mission "
         "number"},
        {{"mt", "80"}, ""},
        {{"mt", "1"}, ""},
        {{"mt", "d"}, ""},
        {{"mt", "0", "h"}, ""},  // the help, and nothing else
    };
    for (const auto& c : cases) {
        std::string name;
        for (const auto& a : c.args) name += a + " ";
        SCOPED_TRACE(name);
        const mt::game::GameArgs a = mt::game::scanGameArgs(c.args, 0);
        EXPECT_EQ(a.error, "");
        EXPECT_EQ(a.warnings, c.warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning});
        if (!c.warning.empty()) {
            EXPECT_EQ(a.mode, kMenu);
        }
    }
}

// A word that is more than the switches' letters is scanned for them, as
// the original did, but not without a word: "window" turns digital sound
// off, and says so.
TEST(GameArgs, AWordThatIsMoreThanSwitchLettersIsToldWhatWasTakenFromIt) {
    const std::string noSwitch = " is no switch of the game (its switches are d, t, h, ? and a mission number)";
    const struct {
        std::vector<std::string> args;
        size_t commandAt;
        std::vector<std::string> warnings;
        bool noDigital, noTitle, help;
    } cases[] = {
        {{"mt", "window"},
         0,
         {"\"window\"" + noSwitch + ": as the original did, only its switch letters are taken (d: no digital sound)"},
         true,
         false,
         false},
        {{"mt", "Tested", "--screen", "intel"},
         2,
         {"\"Tested\"" + noSwitch +
          ": as the original did, only its switch letters are taken (t: no title screen, d: no digital sound)"},
         true,
         true,
         false},
        {{"mt", "what?"},
         0,
         {"\"what?\"" + noSwitch +
          ": as the original did, only its switch letters are taken (h: the help, t: no "
          "title screen)"},
         false,
         false,
         true},
        {{"mt", "original"}, 0, {"\"original\"" + noSwitch + ": it is ignored"}, false, false, false},
        // Switch letters alone, behind a - or a / too, and mission numbers are what they say.
        {{"mt", "dt", "-d", "/T", "t5"}, 0, {}, true, true, false},
        {{"mt", "h"}, 0, {}, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args[1]);
        const mt::game::GameArgs a = mt::game::scanGameArgs(c.args, c.commandAt);
        EXPECT_EQ(a.error, "");
        EXPECT_EQ(a.warnings, c.warnings);
        EXPECT_EQ(a.noDigital, c.noDigital);
        EXPECT_EQ(a.noTitle, c.noTitle);
        EXPECT_EQ(a.help, c.help);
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
