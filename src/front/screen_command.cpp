// The developer commands that open one front-end screen (--screen) or run
// the whole game flow (--main-loop) on a prepared campaign, with scripted
// keys and a save directory of their own.
#include <cstdio>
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
    if (const std::string error = optionsError(o); !error.empty()) {
        logError("%s", error.c_str());
        return 1;
    }
    if (!applySaveDir(o)) return 1;
    cfgLoadSCnf(slotConfig());
    if (readDifficulty) cfgLoadDifficulty();
    if (!o.keys.empty()) setKeyScript(o.keys);
    return 0;
}

// The screens past the intelligence screen need the mission's files: one
// missing or damaged stops the command with the file, its archive and what
// is wrong, as nothing here leads back.
void prepareMission(const Options& o) {
    prepareState(o);
    campaign::missionLoad();
    campaign::loadoutBuildTeam();
}

struct ScreenEntry {
    const char* name;
    int (*open)(const Options& o);
};

const ScreenEntry kScreenEntries[] = {
    {"difficulty",
     [](const Options&) {
         screenTransition(kScreenPaletteDifficulty, false);
         return difficultyScreen();
     }},
    {"recruit",
     [](const Options&) {
         g().mode = GameMode::NewCampaign;
         campaign::stateResetForMode();
         return recruitScreen();
     }},
    {"campaign",
     [](const Options& o) {
         prepareState(o);
         campaign::save(kAutosaveSlot);
         return campaignScreen();
     }},
    {"intel",
     [](const Options& o) {
         prepareState(o);
         // The screen itself gets by without the files (in the game the
         // flow tells of them when the player goes on); the command opens
         // this one mission's screen and stops as the others do.
         campaign::missionLoad();
         return intelScreen();
     }},
    {"briefing", [](const Options& o) { return prepareMission(o), briefingScreen(); }},
    {"patrol", [](const Options& o) { return prepareMission(o), briefingScreen(); }},
    {"marching", [](const Options& o) { return prepareMission(o), briefingScreen(); }},
    {"bull", [](const Options& o) { return prepareMission(o), bullScreen(); }},
    {"insertion", [](const Options& o) { return prepareMission(o), insertionScreen(); }},
    {"extraction", [](const Options& o) { return prepareMission(o), extractionScreen(); }},
    {"debrief", [](const Options& o) { return prepareMission(o), debriefScreen(true); }},
    {"report",
     [](const Options& o) {
         prepareMission(o);
         if (o.keys.empty()) setKeyScript(kReportScript);
         return debriefScreen(true);
     }},
    {"historic",
     [](const Options& o) {
         prepareMission(o);
         if (o.keys.empty()) setKeyScript(kHistoricScript);
         return debriefScreen(true);
     }},
    {"speech",
     [](const Options& o) {
         prepareState(o);
         return speechScreen(o.kind);
     }},
};

int runScreen(const std::vector<std::string>& args) {
    if (args.empty()) {
        std::printf(
            "screens: difficulty recruit campaign intel briefing patrol marching bull insertion extraction debrief "
            "report historic speech\n");
        std::fflush(stdout);
        return 1;
    }
    const std::string& name = args[0];
    const ScreenEntry* entry = nullptr;
    for (const ScreenEntry& e : kScreenEntries)
        if (name == e.name) entry = &e;
    if (!entry) {
        // Before anything is prepared: an unknown name changes nothing.
        std::fputs((escapeForLog("unknown screen " + name) + "\n").c_str(), stdout);
        std::fflush(stdout);
        return 1;
    }
    const Options o = parseOptions(args, 1, "--screen");
    if (const int failed = commonSetUp(o, true)) return failed;
    g().titlePending = 0;
    const int answer = entry->open(o);
    logInfo("screen %s returned %d", name.c_str(), answer);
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
    runScreen, screenOptionWords());
const DevCommand kMainLoopCommand(kMainLoopName,
                                  "run main_game_loop (title, menu, campaign flow) [--save-dir DIR] [--keys SPEC]",
                                  runMainLoop, mainLoopOptionWords());

}  // namespace
}  // namespace mt::game::front
