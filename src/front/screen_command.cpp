// The developer commands that open one front-end screen (--screen) or run
// the whole game flow (--main-loop) on a prepared campaign, with scripted
// keys and a save directory of their own.
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "campaign/config.h"
#include "campaign/config_files.h"
#include "campaign/flow.h"
#include "campaign/game_state.h"
#include "campaign/loadout.h"
#include "campaign/mission_data.h"
#include "campaign/save_slots.h"
#include "campaign/screens/screens.h"
#include "front/main_loop.h"
#include "front/screen_options.h"
#include "front/screens.h"
#include "platform/base/devtools.h"
#include "platform/base/log.h"
#include "platform/input/key_script.h"

namespace mt::game::front {
namespace {

constexpr int kScreenPaletteDifficulty = 5;

// The debrief's sub-pages open by a key 4.5 seconds in, unless a script is given.
constexpr const char* kReportScript = "p@4.5";
constexpr const char* kHistoricScript = "h@4.5";

// What every screen command does before its screen: the save directory, the
// slot configuration, the difficulty and the key script. The main loop reads
// the difficulty itself when it starts: read here too, a file that cannot
// be read would be told twice.
int commonSetUp(const Options& o, bool readDifficulty) {
    if (const std::string error = optionsError(o); !error.empty()) return refuseWords(error);
    if (!applySaveDir(o)) return 1;
    cfgLoadSCnf(slotConfig());
    if (readDifficulty) cfgLoadDifficulty();
    if (!o.keys.empty()) setKeyScript(o.keys);
    return 0;
}

// The screens past the intelligence screen need the mission's files: one
// missing or damaged stops the command with the file, its archive and what
// is wrong, as nothing here leads back.
void loadMission() {
    campaign::missionLoad();
    campaign::loadoutBuildTeam();
}

void prepareMission(const Options& o) {
    prepareState(o);
    loadMission();
}

// The debrief records the mission into the campaign and writes the
// autosave: on a slot that could not be loaded the command stops there, the
// load's line said why. (It recorded the mission into the reset state and
// wrote that over the autosave.)
std::optional<int> debriefOf(const Options& o, const char* defaultKeys) {
    if (!prepareState(o)) return std::nullopt;
    loadMission();
    if (defaultKeys && o.keys.empty()) setKeyScript(defaultKeys);
    return debriefScreen(true);
}

// A screen's answer, or none when the command stops before it (exit 1).
struct ScreenEntry {
    const char* name;
    std::optional<int> (*open)(const Options& o);
};

const ScreenEntry kScreenEntries[] = {
    {"difficulty",
     [](const Options&) -> std::optional<int> {
         screenTransition(kScreenPaletteDifficulty, false);
         return difficultyScreen();
     }},
    {"recruit",
     [](const Options&) -> std::optional<int> {
         g().mode = GameMode::NewCampaign;
         campaign::stateResetForMode();
         return recruitScreen();
     }},
    {"campaign",
     [](const Options& o) -> std::optional<int> {
         // The screen reads the slot itself, as Continue does: one it cannot
         // read is told on it and leaves nothing to go on with or save, and
         // the autosave is written only from a campaign read. (The command
         // read the slot and wrote the autosave first: a slot that could not
         // be read put the reset state over the autosave.)
         prepareState(o, false);
         return campaignScreen();
     }},
    {"intel",
     [](const Options& o) -> std::optional<int> {
         prepareState(o);
         // The screen itself gets by without the files (in the game the
         // flow tells of them when the player goes on); the command opens
         // this one mission's screen and stops as the others do.
         campaign::missionLoad();
         return intelScreen();
     }},
    {"briefing", [](const Options& o) -> std::optional<int> { return prepareMission(o), briefingScreen(); }},
    {"patrol", [](const Options& o) -> std::optional<int> { return prepareMission(o), briefingScreen(); }},
    {"marching", [](const Options& o) -> std::optional<int> { return prepareMission(o), briefingScreen(); }},
    {"bull", [](const Options& o) -> std::optional<int> { return prepareMission(o), bullScreen(); }},
    {"insertion", [](const Options& o) -> std::optional<int> { return prepareMission(o), insertionScreen(); }},
    {"extraction", [](const Options& o) -> std::optional<int> { return prepareMission(o), extractionScreen(); }},
    {"debrief", [](const Options& o) { return debriefOf(o, nullptr); }},
    {"report", [](const Options& o) { return debriefOf(o, kReportScript); }},
    {"historic", [](const Options& o) { return debriefOf(o, kHistoricScript); }},
    {"speech",
     [](const Options& o) -> std::optional<int> {
         prepareState(o);
         return speechScreen(o.kind);
     }},
};

const ScreenEntry* screenNamed(const std::string& name) {
    for (const ScreenEntry& e : kScreenEntries)
        if (name == e.name) return &e;
    return nullptr;
}

// What --screen and --main-loop would refuse in a hint's line, as they read it.
constexpr ValueOption kScreenName{"--screen", "a screen's name", "NAME"};
std::string screenWordsRefusal(const std::vector<std::string>& args) {
    // Without a word the command lists the screens (and ends as refused).
    if (args.empty()) return {};
    // An option where the name goes is a line whose name was left out, not a screen's name.
    if (args[0].rfind("--", 0) == 0) return missingValue(kScreenName);
    if (!screenNamed(args[0])) return "unknown screen " + args[0];
    return optionsError(parseOptions(args, 1, "--screen"));
}
std::string flowWordsRefusal(const std::vector<std::string>& args) {
    return optionsError(parseOptions(args, 0, kMainLoopName));
}

int runScreen(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::printf(
            "screens: difficulty recruit campaign intel briefing patrol marching bull insertion extraction debrief "
            "report historic speech\n");
        std::fflush(stdout);
        return kRefusedWordsExit;
    }
    // Before anything is prepared: an unknown name changes nothing.
    if (const std::string refused = screenWordsRefusal(args); !refused.empty()) return refuseWords(refused);
    const std::string& name = args[0];
    const ScreenEntry* entry = screenNamed(name);
    const Options o = parseOptions(args, 1, "--screen");
    if (const int failed = commonSetUp(o, true)) return failed;
    g().titlePending = 0;
    const std::optional<int> answer = entry->open(o);
    if (!answer) return 1;
    logInfo("screen %s returned %d", name.c_str(), *answer);
    return 0;
}

int runMainLoop(const std::vector<std::string>& args) {
    const Options o = parseOptions(args, 0, kMainLoopName);
    if (const int failed = commonSetUp(o, false)) return failed;
    return int(mainLoop());
}

const DevCommand kScreenCommand(
    "--screen",
    "open one front-end screen: --screen NAME [--slot N] [--mission N] [--practice] [--save-dir DIR] [--keys SPEC]",
    runScreen, screenOptionWords(), screenWordsRefusal);
const DevCommand kMainLoopCommand(kMainLoopName,
                                  "run main_game_loop (title, menu, campaign flow) [--save-dir DIR] [--keys SPEC]",
                                  runMainLoop, mainLoopOptionWords(), flowWordsRefusal);

}  // namespace
}  // namespace mt::game::front
