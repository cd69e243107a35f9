// --play-mission: skips the title, the menus and the briefing and plays one
// mission directly, as a practice mission would be played, so a developer
// (or a test) reaches the mission window in one step. Its log is the
// squad's loadout, every message the mission shows and the result.
#include "mission/loop/loop_cmd.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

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

constexpr const char* kPlayCommand = "--play-mission";
constexpr const char* kPlayUsage = "usage: --play-mission <1..80> [--keys SPEC] [--save-dir DIR]";
constexpr int kMissions = 80;
constexpr uint8_t kEmpty = 255;
constexpr ValueOption kPlayOptions[] = {kKeysOption, kSaveDirOption};

struct PlayOptions {
    int mission = 0;  // 0..79
    std::string keys;
    std::optional<std::string> saveDir;  // none: the environment's, if any
};

std::function<void()>& pleaseWaitPanel() {
    static std::function<void()> panel;
    return panel;
}

// A later option wins. What to say of the first word the command cannot
// take (an option as the last word, an empty save folder, a word that is no
// option); "" when it takes them all.
std::string readPlayOptions(const std::vector<std::string>& args, PlayOptions& o) {
    for (size_t i = 1; i < args.size(); ++i) {
        const ValueOption* option = findValueOption(kPlayOptions, args[i]);
        if (!option) return strayWord(kPlayCommand, args[i], presetHint(kPlayCommand, args, i));
        const auto value = optionValue(args, i);
        if (!value) return missingValue(*option);
        if (option->name == kKeysOption.name) {
            o.keys = *value;
        } else if (value->empty()) {
            // No folder: "no save folder" would write the Game folder's own files.
            return notAValue(*option, *value);
        } else {
            o.saveDir = *value;
        }
    }
    return {};
}

// The save folder of the run: the one named on the command line, else the
// environment's, each made when missing; false (logged) when it cannot be
// one. A folder named on the command line wins: the environment's is then
// neither checked nor used.
bool useSaveFolder(const std::optional<std::string>& dir) {
    if (!dir) {
        const std::string error = environmentSaveDirError();
        if (error.empty()) return true;
        logError("play-mission: %s", error.c_str());
        return false;
    }
    if (const std::string told = saveDirRefusal(*dir); !told.empty()) {
        logError("play-mission: %s", told.c_str());
        return false;
    }
    setSaveDir(*dir);
    return true;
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
            text += " " + campaign::loadoutWeapon(int(j), int(k)).name + " x" +
                    std::to_string(int(uint8_t(e.magazines[k])));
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
    if (!useSaveFolder(o.saveDir)) return 1;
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

namespace {

// The mission and the options; what to say of the first word the command
// cannot take, "" when it takes them all.
std::string readPlayWords(const std::vector<std::string>& args, PlayOptions& o) {
    if (args.empty()) return kPlayUsage;
    // A word that is no number ("5x") is no mission either.
    const int64_t mission = int64_t(mt::numberWord(args[0]).value_or(0)) - 1;
    if (mission < 0 || mission >= kMissions) return "mission must be 1..80";
    o.mission = int(mission);
    return readPlayOptions(args, o);
}

}  // namespace

// A refusal is an error line on standard error, as every error of the log.
int playMissionCommand(const std::vector<std::string>& args) {
    PlayOptions o;
    if (const std::string refused = readPlayWords(args, o); !refused.empty()) return refuseWords(refused, kUsageExit);
    return playMission(o);
}

void setPleaseWaitPanel(std::function<void()> panel) { pleaseWaitPanel() = std::move(panel); }

namespace {

const DevCommand kPlayMission(kPlayCommand,
                              "<1..80> [--keys SPEC] [--save-dir DIR]: play a practice-style mission directly",
                              playMissionCommand, optionWords(kPlayOptions), [](const std::vector<std::string>& args) {
                                  PlayOptions o;
                                  return readPlayWords(args, o);
                              },
                              kUsageExit);

}  // namespace

}  // namespace mt::game::mission
