// --play-mission: skips the title, the menus and the briefing and plays one
// mission directly, as a practice mission would be played, so a developer
// (or a test) reaches the mission window in one step. Its log is the
// squad's loadout, every message the mission shows and the result.
#include "mission/loop/loop_cmd.h"

#include <cstdint>
#include <cstdio>

#include "campaign/campaign.h"
#include "campaign/config.h"
#include "campaign/config_files.h"
#include "campaign/flow.h"
#include "campaign/game_state.h"
#include "campaign/loadout.h"
#include "campaign/mission_data.h"
#include "campaign/roster.h"
#include "campaign/save_dir.h"
#include "campaign/screens/screens.h"
#include "campaign/tables.h"
#include "mission/loop/loop.h"
#include "mission/world/msg.h"
#include "mission/world/state.h"
#include "platform/base/devtools.h"
#include "platform/base/leading_number.h"
#include "platform/base/log.h"
#include "platform/input/key_script.h"
#include "platform/rng.h"

namespace mt::game::mission {

namespace {

constexpr const char* kPlayUsage = "usage: --play-mission <1..80> [--keys SPEC] [--save-dir DIR]\n";
constexpr int kMissions = 80;
constexpr uint8_t kEmpty = 255;

struct PlayOptions {
    int mission = 0;  // 0..79
    std::string keys;
    std::string saveDir;
};

std::function<void()>& pleaseWaitPanel() {
    static std::function<void()> panel;
    return panel;
}

void playPrint(const char* text) {
    std::fputs(text, stdout);
    std::fflush(stdout);
}

// A later option wins. An option as the last word has no value: what to
// say of it, "" when every option has its value.
std::string readPlayOptions(const std::vector<std::string>& args, PlayOptions& o) {
    constexpr ValueOption kOptions[] = {kKeysOption, kSaveDirOption};
    for (size_t i = 1; i < args.size(); ++i) {
        const ValueOption* option = findValueOption(kOptions, args[i]);
        if (!option) continue;
        const auto value = optionValue(args, i);
        if (!value) return missingValue(*option);
        (option->name == kKeysOption.name ? o.keys : o.saveDir) = *value;
    }
    return {};
}

bool makeSaveFolder(const std::string& dir) {
    const std::string why = saveDirProblem(dir);
    if (why.empty()) return true;
    logError("play-mission: cannot create the save folder %s: %s", dir.c_str(), why.c_str());
    return false;
}

void startPractice(int m) {
    GameState& g = mt::game::g();
    g.titlePending = 0;
    g.mode = GameMode::Practice;
    campaign::stateResetForMode();
    CampaignHeader& h = campaign::header();
    const int campaignNumber = m / 20;
    h.campaign = uint8_t(campaignNumber);
    h.mission = uint8_t(m % 20);
    g.missionIndex = uint32_t(m);
    const bool odd = (campaignNumber & 1) != 0;
    h.leaderId = int16_t(engine::rng().range(8) + (odd ? 34 : 10));
    campaign::rosterNew(odd ? 25 : 0);
    campaign::missionLoad();
    campaign::loadoutBuildTeam();
}

void logSquad() {
    const SquadLoadout& squad = campaign::loadout().members;
    for (size_t j = 0; j < squad.size(); ++j) {
        const LoadoutEntry& e = squad[j];
        if (uint8_t(e.soldierId) == kEmpty) continue;
        std::string text;
        for (size_t k = 0; k < e.weapons.size(); ++k) {
            if (uint8_t(e.weapons[k]) == kEmpty) continue;
            text += " " + campaign::weapon(uint8_t(e.weapons[k])).name + " x" + std::to_string(int(e.magazines[k]));
        }
        logInfo("play-mission: member %d SE %d loadout%s", int(j), int(uint8_t(e.soldierId)), text.c_str());
    }
}

void observeMessage(const Message& msg) {
    if (msg.kind == int16_t(MsgKind::HandSignal)) return;
    if (msg.text.empty() || msg.text == " ") return;
    logInfo("play-mission: message \"%s\"", msg.text.c_str());
}

// No observer outlives the run, whichever way it leaves.
struct ObserverScope {
    ObserverScope() { setMessageObserver(observeMessage); }
    ~ObserverScope() { setMessageObserver({}); }
    ObserverScope(const ObserverScope&) = delete;
    ObserverScope& operator=(const ObserverScope&) = delete;
};

int playMission(const PlayOptions& o) {
    if (!o.saveDir.empty()) {
        if (!makeSaveFolder(o.saveDir)) return 1;
        setSaveDir(o.saveDir);
    }
    cfgLoadSCnf(slotConfig());
    cfgLoadDifficulty();
    startPractice(o.mission);
    logSquad();
    if (!o.keys.empty()) front::setKeyScript(o.keys);
    bool quit = false;
    {
        ObserverScope observer;
        screenTransition(0, true);
        if (pleaseWaitPanel()) pleaseWaitPanel()();
        quit = run();
    }
    // A mission whose simulation did not start was not played: no result.
    if (!quit && !lastRunStarted()) {
        logError("play-mission: mission %d did not start", o.mission + 1);
        campaign::rosterFree();
        return 1;
    }
    if (!quit) unload();
    const MissionState& m = *ms();
    logInfo("play-mission: %s, minutes %d, enemy KIA %d, MORV KIA %d WIA %d, rounds %d/%d, score %d",
            quit ? "quit" : "done", m.tally.minutes, m.tally.enemiesKilled, m.tally.squadKilled,
            m.tally.squadWounded, m.counters.roundsFired, m.counters.roundsHit, m.score);
    campaign::rosterFree();
    return 0;
}

}  // namespace

int playMissionCommand(const std::vector<std::string>& args) {
    if (args.empty()) {
        playPrint(kPlayUsage);
        return 2;
    }
    // A word that is no number ("5x") is no mission either.
    const int64_t mission = int64_t(mt::numberWord(args[0]).value_or(0)) - 1;
    if (mission < 0 || mission >= kMissions) {
        playPrint("mission must be 1..80\n");
        return 2;
    }
    PlayOptions o;
    o.mission = int(mission);
    if (const std::string missing = readPlayOptions(args, o); !missing.empty()) {
        playPrint((missing + "\n").c_str());
        return 2;
    }
    return playMission(o);
}

void setPleaseWaitPanel(std::function<void()> panel) { pleaseWaitPanel() = std::move(panel); }

namespace {

const DevCommand kPlayMission("--play-mission",
                              "<1..80> [--keys SPEC] [--save-dir DIR]: play a practice-style mission directly",
                              playMissionCommand);

}  // namespace

}  // namespace mt::game::mission
